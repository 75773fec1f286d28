# The program's layers. Every library declares the libraries it builds on;
# tarvo_write_layers() writes each library's files and declared dependencies
# to include_layers.txt, which the include test reads, so a source that
# includes a header of a library it does not build on fails a test.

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

# Writes the layers: "layer NAME: DEP DEP ...", "file PATH NAME",
# "tests FOLDER: LAYER LAYER ..." (what tests/FOLDER tests) and
# "generated HEADER NAME" lines, paths relative to the source root.
function(tarvo_write_layers path)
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
