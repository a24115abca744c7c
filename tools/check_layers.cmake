# The layer check of the build: every include of a program source must point
# to its own layer or to one below it.
#
#   cmake -DSOURCE_DIR=<root> -DLAYERS="base;platform;..." [-DSTAMP=<file>] -P tools/check_layers.cmake
#
# A layer is a folder.  LAYERS lists them bottom to top: each may include
# itself and the folders before it.  design/ (the design generator) stands on
# base and platform alone, and programs/ (the two programs) may include
# every layer.  optimise/ (the optimiser's search engine) stands on base and
# platform alone, and the modes drive it.

cmake_minimum_required(VERSION 3.20)

set(below "")
foreach(layer ${LAYERS})
  list(APPEND below ${layer})
  set(ALLOWED_${layer} ${below})
endforeach()
set(ALLOWED_design base platform design)
set(ALLOWED_optimise base platform optimise)
list(APPEND ALLOWED_modes optimise)
set(ALLOWED_programs ${LAYERS} design optimise programs)
set(all_layers ${LAYERS} design optimise programs)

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
      string(APPEND faults "  ${file} (${own}) includes ${target} (${LAYER})\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that point up the layers:\n${faults}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "layers checked\n")
endif()
