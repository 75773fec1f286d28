# Runs the configuration's layer cycle check on a small set of layers:
# cmake -DCASE=cycle|self|chain -P LayerCycleCheck.cmake. Prints "no cycle"
# when the check lets the layers through.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/TarvoLayers.cmake)

tarvo_layer(core DEPENDS Qt6::Core)
tarvo_layer(shell DEPENDS core Qt6::Widgets)
if(CASE STREQUAL "cycle")
  # payers built on billing, and billing declared on payers.
  tarvo_layer(billing DEPENDS shell payers)
  tarvo_layer(payers DEPENDS shell billing)
elseif(CASE STREQUAL "self")
  tarvo_layer(billing DEPENDS billing shell)
  tarvo_layer(payers DEPENDS shell billing)
else()
  tarvo_layer(billing DEPENDS shell core)
  tarvo_layer(payers DEPENDS shell billing)
endif()
tarvo_layer(program DEPENDS payers billing)

tarvo_check_layer_cycles()
message(STATUS "no cycle")
