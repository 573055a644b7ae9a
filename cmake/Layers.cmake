# Each layer is one library: the engine's folders (engine/core, engine/ui, ...), sdk and
# app. Its sources include each other as "engine/core/Log.h", "app/ads/AdsController.h",
# and so on. To make a wrong include fail the build, a layer's include directory holds
# only a link named after that layer's folder; a target sees a layer's headers only
# when it links that layer, and the dependency arrows between the folders are the
# DEPENDS lists of their CMakeLists.txt.
#
#   ac_add_layer(engine_ui DEPENDS engine_core engine_tween PRIVATE_DEPENDS SDL2::SDL2)
#
# DEPENDS are public (the layer's headers use them); PRIVATE_DEPENDS only its sources.
function(ac_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(include_root "${CMAKE_BINARY_DIR}/include/${name}")
  get_filename_component(link_parent "${include_root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  if(NOT EXISTS "${include_root}/${folder}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${include_root}/${folder}" SYMBOLIC)
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${include_root}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS} ac_warnings)
  else()
    # A layer with no sources yet is still a target others can link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${include_root}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# Third-party headers that a layer must reach only through the engine: a source of that
# layer (or an engine header it includes) that names one of them fails to compile with
# a message saying what to use instead. The directory of stand-in headers comes before
# the system's in the layer's search path.
function(ac_forbid_third_party_headers name)
  target_include_directories(${name} BEFORE PRIVATE "${CMAKE_SOURCE_DIR}/cmake/forbidden-headers")
endfunction()
