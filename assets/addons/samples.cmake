# Builds the add-on files of the bundled catalogue (assets/catalogue.json) from their
# sample folders, at build time:
#   - a packaged record's file (ModFileName) goes to AC_PACKAGED_ASSETS_DIR, the
#     folder the program copies packaged add-ons from;
#   - a served record's file (the last segment of ServerPathToMod) goes to
#     AC_SERVED_ADDONS_DIR, the folder scripts/serve-samples serves.
# The file NAME.EXT is a zip of the folder assets/addons/NAME/pack/ (NAME is the text
# before the first dot). A packaged record without such a folder whose file lies at
# the root of the assets folder (as addon-author leaves it) is copied as it is.
# Included from the root CMakeLists.txt after the programs, so that addon-catalogue
# depends on the files its bundled catalogue names.

set(ac_assets_dir "${CMAKE_CURRENT_LIST_DIR}/..")
cmake_path(NORMAL_PATH ac_assets_dir)
set(AC_PACKAGED_ASSETS_DIR "${CMAKE_BINARY_DIR}/packaged-assets")
set(AC_SERVED_ADDONS_DIR "${CMAKE_BINARY_DIR}/served-addons")

set(ac_catalogue "${ac_assets_dir}/catalogue.json")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ac_catalogue}")
file(READ "${ac_catalogue}" ac_catalogue_text)
string(JSON ac_record_count ERROR_VARIABLE ac_json_error LENGTH "${ac_catalogue_text}" addons)
if(ac_json_error)
  message(FATAL_ERROR "assets/catalogue.json: ${ac_json_error}")
endif()

set(ac_sample_outputs "")
if(ac_record_count GREATER 0)
  math(EXPR ac_last "${ac_record_count} - 1")
  foreach(index RANGE ${ac_last})
    string(JSON served GET "${ac_catalogue_text}" addons ${index} IsLoadFromServer)
    if(served)
      string(JSON address GET "${ac_catalogue_text}" addons ${index} ServerPathToMod)
      string(REGEX REPLACE "[?#].*$" "" address "${address}")
      string(REGEX REPLACE "^.*/" "" file_name "${address}")
      set(out_dir "${AC_SERVED_ADDONS_DIR}")
    else()
      string(JSON file_name GET "${ac_catalogue_text}" addons ${index} ModFileName)
      set(out_dir "${AC_PACKAGED_ASSETS_DIR}")
    endif()
    if(file_name STREQUAL "" OR file_name MATCHES "[/\\\\]" OR file_name STREQUAL "." OR file_name STREQUAL "..")
      message(FATAL_ERROR "assets/catalogue.json: /addons/${index}: the add-on's file name \"${file_name}\" "
                          "is not one file name")
    endif()
    string(REGEX REPLACE "\\..*$" "" stem "${file_name}")
    set(pack_dir "${ac_assets_dir}/addons/${stem}/pack")
    set(output "${out_dir}/${file_name}")
    if(IS_DIRECTORY "${pack_dir}")
      file(GLOB entries RELATIVE "${pack_dir}" LIST_DIRECTORIES true "${pack_dir}/*")
      file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${pack_dir}/*")
      list(SORT entries)
      add_custom_command(OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
        COMMAND "${CMAKE_COMMAND}" -E tar cf "${output}" --format=zip -- ${entries}
        WORKING_DIRECTORY "${pack_dir}"
        DEPENDS ${inputs} "${ac_catalogue}"
        COMMENT "Packing the sample add-on ${file_name}"
        VERBATIM)
    elseif(NOT served AND EXISTS "${ac_assets_dir}/${file_name}")
      add_custom_command(OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${ac_assets_dir}/${file_name}" "${output}"
        DEPENDS "${ac_assets_dir}/${file_name}"
        COMMENT "Copying the packaged add-on ${file_name}"
        VERBATIM)
    else()
      message(WARNING "assets/catalogue.json: /addons/${index}: no sample folder assets/addons/${stem}/pack "
                      "for ${file_name}; the add-on will fail to load")
      continue()
    endif()
    list(APPEND ac_sample_outputs "${output}")
  endforeach()
endif()

add_custom_target(addon_samples ALL DEPENDS ${ac_sample_outputs})
if(TARGET addon-catalogue)
  add_dependencies(addon-catalogue addon_samples)
endif()
# The program's default packaged-assets folder when it runs on the bundled assets.
if(TARGET addon-catalogue)
  target_compile_definitions(addon-catalogue PRIVATE AC_BUNDLED_PACKAGED="${AC_PACKAGED_ASSETS_DIR}")
endif()
