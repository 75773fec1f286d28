# The program's layers. Every library declares the libraries it builds on;
# tarvo_write_layers() writes each library's files and declared dependencies
# to include_layers.txt, which the include test reads, so a source that
# includes a header of a library it does not build on fails a test. A
# dependency against the layer order below, or a cycle among the declared
# dependencies, stops the configuration.

# The layer order, from the bottom up, one line a step: a library builds
# only on libraries of the lines below its own, never on one of its line.
set(TARVO_LAYER_ORDER
  "platform tarvo_versions"
  "tarvolib regista tarvo_schema"
  "tarvo_app"
  "tarvo_shell"
  "tarvo_forms tarvo_billing"
  "tarvo_appusers tarvo_invoices tarvo_masterdata tarvo_users tarvo_payers"
  "tarvo_runs"
  "tarvo_program"
  "tarvo tarvo-makedb")

# Declares target as a layer built on the libraries in DEPENDS.
function(tarvo_layer target)
  cmake_parse_arguments(LAYER "" "" "DEPENDS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TARVO_LAYERS ${target})
  set_property(GLOBAL PROPERTY TARVO_LAYER_DEPENDS_${target} ${LAYER_DEPENDS})
endfunction()

# A generated header (included by its bare name) that belongs to layer.
function(tarvo_layer_generated header layer)
  set_property(GLOBAL APPEND PROPERTY TARVO_LAYER_GENERATED "${header} ${layer}")
endfunction()

# A program folder's library: its sources (by default every .cpp, .h and .qrc
# of the folder) built on DEPENDS, which are linked publicly and declared as
# the layer's dependencies. A folder with no sources yet gets an interface
# library, so others can already declare it.
function(tarvo_program_library target)
  cmake_parse_arguments(LIB "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT LIB_SOURCES)
    file(GLOB LIB_SOURCES CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  endif()
  if(LIB_SOURCES)
    add_library(${target} STATIC ${LIB_SOURCES})
    target_link_libraries(${target} PUBLIC ${LIB_DEPENDS})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${LIB_DEPENDS})
  endif()
  tarvo_layer(${target} DEPENDS ${LIB_DEPENDS})
endfunction()

# Stops the configuration when the declared dependencies close a cycle,
# naming the layers along it: layers that build on each other have no order,
# and the include test could not tell which of them may include which.
# Dependencies that are no layer (Qt, system libraries) are left aside.
function(tarvo_check_layer_cycles)
  get_property(layers GLOBAL PROPERTY TARVO_LAYERS)
  # Take away, round after round, every layer that builds on no layer left;
  # what remains holds a cycle, and every remaining layer builds on another.
  set(remaining ${layers})
  set(removed TRUE)
  while(removed)
    set(removed FALSE)
    foreach(layer IN LISTS remaining)
      get_property(depends GLOBAL PROPERTY TARVO_LAYER_DEPENDS_${layer})
      set(blocked FALSE)
      foreach(dependency IN LISTS depends)
        if(dependency IN_LIST remaining)
          set(blocked TRUE)
          break()
        endif()
      endforeach()
      if(NOT blocked)
        list(REMOVE_ITEM remaining ${layer})
        set(removed TRUE)
      endif()
    endforeach()
  endwhile()
  if(NOT remaining)
    return()
  endif()
  # Follow remaining dependencies until a layer comes round again.
  list(GET remaining 0 layer)
  set(path "")
  while(NOT layer IN_LIST path)
    list(APPEND path ${layer})
    get_property(depends GLOBAL PROPERTY TARVO_LAYER_DEPENDS_${layer})
    foreach(dependency IN LISTS depends)
      if(dependency IN_LIST remaining)
        set(layer ${dependency})
        break()
      endif()
    endforeach()
  endwhile()
  list(FIND path ${layer} start)
  list(SUBLIST path ${start} -1 cycle)
  list(APPEND cycle ${layer})
  list(JOIN cycle " -> " cycle_text)
  message(FATAL_ERROR "The declared layer dependencies form a cycle: ${cycle_text}\n"
    "A library may build only on libraries below it; remove one of these dependencies.")
endfunction()

# The step of layer in TARVO_LAYER_ORDER (0 the bottom) in out_var; -1 when
# no line names it.
function(tarvo_layer_step layer out_var)
  set(step 0)
  foreach(line IN LISTS TARVO_LAYER_ORDER)
    string(REPLACE " " ";" names "${line}")
    if(layer IN_LIST names)
      set(${out_var} ${step} PARENT_SCOPE)
      return()
    endif()
    math(EXPR step "${step} + 1")
  endforeach()
  set(${out_var} -1 PARENT_SCOPE)
endfunction()

# Stops the configuration when a layer is missing from TARVO_LAYER_ORDER or
# builds on a layer that is not below it there, naming both ends.
# Dependencies that are no layer (Qt, system libraries) are left aside.
function(tarvo_check_layer_order)
  get_property(layers GLOBAL PROPERTY TARVO_LAYERS)
  set(faults "")
  foreach(layer IN LISTS layers)
    tarvo_layer_step(${layer} step)
    if(step EQUAL -1)
      string(APPEND faults "  ${layer} is on no line of the layer order\n")
      continue()
    endif()
    get_property(depends GLOBAL PROPERTY TARVO_LAYER_DEPENDS_${layer})
    foreach(dependency IN LISTS depends)
      if(NOT dependency IN_LIST layers)
        continue()
      endif()
      tarvo_layer_step(${dependency} dependency_step)
      if(dependency_step EQUAL step)
        string(APPEND faults "  ${layer} builds on ${dependency}, which shares its line of the layer order\n")
      elseif(dependency_step GREATER step)
        string(APPEND faults "  ${layer} builds on ${dependency}, which is above it in the layer order\n")
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "The declared layer dependencies run against the layer order:\n${faults}"
      "A library may build only on libraries of the lines below its own in TARVO_LAYER_ORDER "
      "(cmake/TarvoLayers.cmake); remove the dependency or move the library.")
  endif()
endfunction()

# Writes the layers: "layer NAME: DEP DEP ...", "file PATH NAME",
# "tests FOLDER: LAYER LAYER ..." (what tests/FOLDER tests),
# "generated HEADER NAME" and "order STEP: LAYER LAYER ..." lines, paths
# relative to the source root.
function(tarvo_write_layers path)
  tarvo_check_layer_order()
  tarvo_check_layer_cycles()
  get_property(layers GLOBAL PROPERTY TARVO_LAYERS)
  set(text "")
  foreach(layer IN LISTS layers)
    get_property(depends GLOBAL PROPERTY TARVO_LAYER_DEPENDS_${layer})
    list(JOIN depends " " depends_text)
    string(APPEND text "layer ${layer}: ${depends_text}\n")
    get_target_property(type ${layer} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${layer} SOURCES)
    get_target_property(source_dir ${layer} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${source_dir}/${source}")
      endif()
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
      if(NOT relative MATCHES "^\\.\\.")
        string(APPEND text "file ${relative} ${layer}\n")
      endif()
    endforeach()
  endforeach()
  get_property(tests GLOBAL PROPERTY TARVO_LAYER_TESTS)
  foreach(entry IN LISTS tests)
    string(APPEND text "tests ${entry}\n")
  endforeach()
  get_property(generated GLOBAL PROPERTY TARVO_LAYER_GENERATED)
  foreach(entry IN LISTS generated)
    string(APPEND text "generated ${entry}\n")
  endforeach()
  set(step 0)
  foreach(line IN LISTS TARVO_LAYER_ORDER)
    string(APPEND text "order ${step}: ${line}\n")
    math(EXPR step "${step} + 1")
  endforeach()
  file(WRITE ${path} "${text}")
endfunction()
