# Each layer is one library: the engine's folders (engine/core, engine/ui, ...), sdk and
# the app's folders (app/ads, app/addons, ...). Its sources include each other as "engine/core/Log.h", "app/ads/AdsController.h",
# and so on. To make a wrong include fail the build, a layer's include directory holds
# only a link named after that layer's folder; a target sees a layer's headers only
# when it links that layer, and the dependency arrows between the folders are the
# DEPENDS lists of their CMakeLists.txt.
#
#   ac_add_layer(engine_ui DEPENDS engine_core engine_tween PRIVATE_DEPENDS SDL2::SDL2)
#
# DEPENDS are public (the layer's headers use them); PRIVATE_DEPENDS only its sources.
#
# A layer has every source below its folder, new ones included (the glob is checked at
# each build), except those of a subfolder that is a layer of its own (one with a
# CMakeLists.txt, as app/ads is within app): a layer's include directory then links
# only its own files and folders, so that the parent's headers do not open the child's.
function(ac_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  set(here "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${here}/*.cpp" "${here}/*.h")
  file(GLOB_RECURSE child_layers CONFIGURE_DEPENDS "${here}/*/CMakeLists.txt")
  foreach(child ${child_layers})
    get_filename_component(child_dir "${child}" DIRECTORY)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" child_pattern "${child_dir}/")
    list(FILTER sources EXCLUDE REGEX "^${child_pattern}")
  endforeach()
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${here}")
  set(include_root "${CMAKE_BINARY_DIR}/include/${name}")
  set(link "${include_root}/${folder}")
  get_filename_component(link_parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  if(NOT child_layers)
    if(NOT EXISTS "${link}")
      file(CREATE_LINK "${here}" "${link}" SYMBOLIC)
    endif()
  else()
    # A directory of links to the entries of this folder that belong to this layer.
    if(IS_SYMLINK "${link}")
      file(REMOVE "${link}")
    endif()
    file(MAKE_DIRECTORY "${link}")
    file(GLOB stale LIST_DIRECTORIES true "${link}/*")
    foreach(entry ${stale})
      if(NOT EXISTS "${entry}")
        file(REMOVE "${entry}")  # a link to an entry that has gone
      endif()
    endforeach()
    file(GLOB entries LIST_DIRECTORIES true RELATIVE "${here}" "${here}/*")
    foreach(entry ${entries})
      if(NOT EXISTS "${here}/${entry}/CMakeLists.txt" AND NOT entry STREQUAL "CMakeLists.txt"
         AND NOT EXISTS "${link}/${entry}")
        file(CREATE_LINK "${here}/${entry}" "${link}/${entry}" SYMBOLIC)
      endif()
    endforeach()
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
