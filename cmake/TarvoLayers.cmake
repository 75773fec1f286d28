# The program's layers. Every library declares the libraries it builds on;
# tarvo_write_layers() writes each library's files and declared dependencies
# to include_layers.txt, which the include test reads, so a source that
# includes a header of a library it does not build on fails a test. A cycle
# among the declared dependencies stops the configuration.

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

# Writes the layers: "layer NAME: DEP DEP ...", "file PATH NAME",
# "tests FOLDER: LAYER LAYER ..." (what tests/FOLDER tests) and
# "generated HEADER NAME" lines, paths relative to the source root.
function(tarvo_write_layers path)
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
  file(WRITE ${path} "${text}")
endfunction()
