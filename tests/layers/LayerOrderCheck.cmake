# Runs the configuration's layer order check on the program's own order and
# a few layers: cmake -DCASE=sibling|upward|unlisted|downward -P
# LayerOrderCheck.cmake. Prints "in order" when the check lets them through.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/TarvoLayers.cmake)

tarvo_layer(platform)
tarvo_layer(tarvo_app DEPENDS platform Qt6::Core)
tarvo_layer(tarvo_shell DEPENDS tarvo_app)
tarvo_layer(tarvo_forms DEPENDS tarvo_shell)
tarvo_layer(tarvo_payers DEPENDS tarvo_shell tarvo_forms tarvo_billing)
if(CASE STREQUAL "sibling")
  # The payers' windows and the billing engine's forms, each on its line.
  tarvo_layer(tarvo_masterdata DEPENDS tarvo_shell tarvo_forms tarvo_payers)
  tarvo_layer(tarvo_billing DEPENDS tarvo_shell tarvo_forms)
elseif(CASE STREQUAL "upward")
  tarvo_layer(tarvo_masterdata DEPENDS tarvo_shell tarvo_forms)
  tarvo_layer(tarvo_billing DEPENDS tarvo_program)
elseif(CASE STREQUAL "unlisted")
  tarvo_layer(tarvo_masterdata DEPENDS tarvo_shell tarvo_forms)
  tarvo_layer(tarvo_billing DEPENDS tarvo_shell)
  tarvo_layer(tarvo_extras DEPENDS tarvo_shell)
else()
  tarvo_layer(tarvo_masterdata DEPENDS tarvo_shell tarvo_forms)
  tarvo_layer(tarvo_billing DEPENDS tarvo_shell)
endif()
tarvo_layer(tarvo_program DEPENDS tarvo_masterdata tarvo_payers tarvo_app)

tarvo_check_layer_order()
message(STATUS "in order")
