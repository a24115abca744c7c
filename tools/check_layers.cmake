# The layer check of the build: every include of a program source must point
# to its own layer or to one below it.
#
#   cmake -DSOURCE_DIR=<root> -DBASE_UNITS="numeric;..." [-DSTAMP=<file>] -P tools/check_layers.cmake
#
# The layers, bottom to top: platform; base (the shared pieces of driver/
# listed in BASE_UNITS); model; patterns; plot; flow (the rest of driver/).
# The design generator stands on base alone; the optimiser's search engine
# (optimise) on platform alone.  driver/main.cpp and
# design/main.cpp are the two programs on top of their stacks.

cmake_minimum_required(VERSION 3.20)

set(ALLOWED_platform platform)
set(ALLOWED_base platform base)
set(ALLOWED_model platform base model)
set(ALLOWED_patterns platform base model patterns)
set(ALLOWED_plot platform base model patterns plot)
set(ALLOWED_flow platform base model patterns plot optimise flow)
set(ALLOWED_optimise platform optimise)
set(ALLOWED_design platform base design)

# Layer of a path relative to the root ("driver/numeric.h"), in LAYER.
function(layer_of path)
  string(REGEX MATCH "^([a-z_]+)/([A-Za-z0-9_]+)\\.(h|cpp)$" hit "${path}")
  if(NOT hit)
    set(LAYER "" PARENT_SCOPE)
    return()
  endif()
  set(folder "${CMAKE_MATCH_1}")
  set(unit "${CMAKE_MATCH_2}")
  if(folder STREQUAL "driver")
    if(unit IN_LIST BASE_UNITS)
      set(LAYER base PARENT_SCOPE)
    else()
      set(LAYER flow PARENT_SCOPE)
    endif()
  elseif(folder MATCHES "^(platform|model|patterns|plot|design|optimise)$")
    set(LAYER "${folder}" PARENT_SCOPE)
  else()
    set(LAYER "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/platform/*" "${SOURCE_DIR}/driver/*" "${SOURCE_DIR}/model/*"
  "${SOURCE_DIR}/patterns/*" "${SOURCE_DIR}/plot/*" "${SOURCE_DIR}/design/*"
  "${SOURCE_DIR}/optimise/*")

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
