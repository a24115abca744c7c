# The layer check of the build: every include of a program source must point
# to its own folder or to a folder its layer is built on.
#
#   cmake -DSOURCE_DIR=<root> -DLAYER_DEPS="base=;platform=base;graphics=platform,base;..."
#         [-DSTAMP=<file>] -P tools/check_layers.cmake
#
# A layer is a folder.  LAYER_DEPS gives, for each layer, the layers it may
# include besides itself: those its library is linked on, directly or
# through others (the build computes them from its arr_layer calls).  Two
# layers neither of which is built on the other stand beside each other and
# may not include each other.  programs/ (the two programs) may include
# every layer.

cmake_minimum_required(VERSION 3.20)

set(all_layers "")
foreach(entry ${LAYER_DEPS})
  if(NOT entry MATCHES "^([a-z_]+)=([a-z_,]*)$")
    message(FATAL_ERROR "LAYER_DEPS entry '${entry}' is not LAYER=DEP,DEP,...")
  endif()
  set(layer "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" deps "${CMAKE_MATCH_2}")
  set(ALLOWED_${layer} ${layer} ${deps})
  list(APPEND all_layers ${layer})
endforeach()
set(ALLOWED_programs ${all_layers} programs)
list(APPEND all_layers programs)

# Layer of a path relative to the root ("base/numeric.h"), in LAYER.
function(layer_of path)
  set(LAYER "" PARENT_SCOPE)
  if(path MATCHES "^([a-z_]+)/[A-Za-z0-9_]+\\.(h|cpp)$" AND CMAKE_MATCH_1 IN_LIST all_layers)
    set(LAYER "${CMAKE_MATCH_1}" PARENT_SCOPE)
  endif()
endfunction()

set(globs "")
foreach(layer ${all_layers})
  list(APPEND globs "${SOURCE_DIR}/${layer}/*")
endforeach()
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" ${globs})

set(faults "")
foreach(file ${files})
  layer_of("${file}")
  if(NOT LAYER)
    continue()
  endif()
  set(own "${LAYER}")
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
    layer_of("${target}")
    if(NOT LAYER)
      string(APPEND faults "  ${file} (${own}) includes ${target}, which is no part of a layer\n")
    elseif(NOT LAYER IN_LIST ALLOWED_${own})
      string(APPEND faults "  ${file} (${own}) includes ${target} (${LAYER}), which ${own}/ is not built on\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that point up the layers or across to a layer beside:\n${faults}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "layers checked\n")
endif()
