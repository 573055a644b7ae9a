# End-to-end tests: each tests/e2e/*.script runs the real program headless on the
# bundled assets (label e2e). A script may say how it must end in its first lines:
#   # expect-exit: 1
#   # expect-output: FAILED: .* is covered
#   # args: --opener true
# and otherwise must pass every command. A script runs with no ads at all (the
# no_ads.json profile) unless its args name an --ads-profile of its own. Screenshots and data go to
# <build>/e2e/<test name>/.
set(ac_e2e_dir "${CMAKE_CURRENT_LIST_DIR}")
set(ac_e2e_env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LANG=C.UTF-8")

function(ac_add_e2e_test name)
  cmake_parse_arguments(ARG "" "EXIT;CLEAN" "ARGS;OUTPUT" ${ARGN})
  if(NOT DEFINED ARG_EXIT)
    set(ARG_EXIT 0)
  endif()
  set(workdir "${CMAKE_BINARY_DIR}/e2e/${name}")
  list(JOIN ARG_ARGS "|" args)
  list(JOIN ARG_OUTPUT "|" output)
  add_test(NAME "e2e.${name}"
    COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:addon-catalogue>" "-DWORKDIR=${workdir}"
            "-DARGS=${args}" "-DEXPECT_EXIT=${ARG_EXIT}" "-DEXPECT_OUTPUT=${output}" "-DCLEAN=${ARG_CLEAN}"
            -P "${ac_e2e_dir}/RunProgram.cmake")
  set_tests_properties("e2e.${name}" PROPERTIES LABELS "e2e" TIMEOUT 120 ENVIRONMENT "${ac_e2e_env}")
endfunction()

file(GLOB ac_e2e_scripts CONFIGURE_DEPENDS "${ac_e2e_dir}/*.script")
foreach(script ${ac_e2e_scripts})
  get_filename_component(name "${script}" NAME_WE)
  file(STRINGS "${script}" exit_lines REGEX "^# expect-exit: ")
  file(STRINGS "${script}" output_lines REGEX "^# expect-output: ")
  file(STRINGS "${script}" args_lines REGEX "^# args: ")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${script}")
  set(expect_exit 0)
  foreach(line ${exit_lines})
    string(REGEX REPLACE "^# expect-exit: *" "" expect_exit "${line}")
  endforeach()
  set(expect_output "")
  foreach(line ${output_lines})
    string(REGEX REPLACE "^# expect-output: *" "" pattern "${line}")
    list(APPEND expect_output "${pattern}")
  endforeach()
  # Scripts named widgets_* drive the engine's widget showcase scene; the others
  # the bundled application.
  set(scene_args "")
  if(name MATCHES "^widgets_")
    set(scene_args --scene widgets_scene.json)
  endif()
  # "# args: --opener true" lines add options to the program's command line.
  set(has_profile FALSE)
  foreach(line ${args_lines})
    if(line MATCHES "--ads-profile")
      set(has_profile TRUE)
    endif()
  endforeach()
  if(NOT has_profile)
    list(APPEND scene_args --ads-profile "${ac_e2e_dir}/no_ads.json")
  endif()
  foreach(line ${args_lines})
    string(REGEX REPLACE "^# args: *" "" extra "${line}")
    string(REPLACE "@E2E_DIR@" "${ac_e2e_dir}" extra "${extra}")
    separate_arguments(extra UNIX_COMMAND "${extra}")
    list(APPEND scene_args ${extra})
  endforeach()
  # Each run starts from an empty data folder, so a stored choice of an earlier
  # run (a language, the sound switch) cannot change what the script sees.
  ac_add_e2e_test(${name} EXIT ${expect_exit} CLEAN "${CMAKE_BINARY_DIR}/e2e/${name}/data"
    ARGS --headless --data "${CMAKE_BINARY_DIR}/e2e/${name}/data" --log-level warning ${scene_args}
         --script "${script}"
    OUTPUT ${expect_output})
endforeach()

# The bundled demo of scripts/run stays runnable.
ac_add_e2e_test(demo CLEAN "${CMAKE_BINARY_DIR}/e2e/demo/data" ARGS --headless --data "${CMAKE_BINARY_DIR}/e2e/demo/data" --log-level warning
  --ads-profile "${ac_e2e_dir}/no_ads.json" --script "${CMAKE_SOURCE_DIR}/assets/demo.script")

# The ads demo of scripts/run, on the bundled profile, stays runnable too.
ac_add_e2e_test(ads_demo CLEAN "${CMAKE_BINARY_DIR}/e2e/ads_demo/data" ARGS --headless --data "${CMAKE_BINARY_DIR}/e2e/ads_demo/data" --log-level warning
  --script "${CMAKE_SOURCE_DIR}/assets/ads/demo.script")

# A bad ads profile stops the start with the file, the JSON path and what was expected.
ac_add_e2e_test(bad_ads_profile EXIT 2
  ARGS --headless --data "${CMAKE_BINARY_DIR}/e2e/bad_ads_profile/data" --ads-profile "${ac_e2e_dir}/bad_profile.json"
  OUTPUT "bad_profile.json: /networkA/interstitial/loads/0: expected")

# A bad scene file is refused with its path, the JSON path of the value and what
# was expected, and status 2.
ac_add_e2e_test(bad_scene EXIT 2
  ARGS --headless --assets "${ac_e2e_dir}/bad_scene" --data "${CMAKE_BINARY_DIR}/e2e/bad_scene/data"
  OUTPUT "scene.json: /objects/0/children/1/components/0/fontSize: expected a number")

# Without a display and without --headless the program says so and exits with 2.
ac_add_e2e_test(no_display EXIT 2 ARGS --data "${CMAKE_BINARY_DIR}/e2e/no_display/data"
  OUTPUT "no display.*--headless")

# A headless run without a script draws one frame and writes the screenshot asked for.
ac_add_e2e_test(screenshot_option
  ARGS --headless --data "${CMAKE_BINARY_DIR}/e2e/screenshot_option/data" --ads-profile "${ac_e2e_dir}/no_ads.json"
       --screenshot first.png
  OUTPUT "wrote the screenshot first.png")

# Choices survive a restart: two runs on one data folder, the second after the first.
set(ac_restart_data "${CMAKE_BINARY_DIR}/e2e/restart/data")
ac_add_e2e_test(restart_choose
  ARGS --headless --data "${ac_restart_data}" --log-level warning --ads-profile "${ac_e2e_dir}/no_ads.json" --script "${ac_e2e_dir}/restart/choose.script")
ac_add_e2e_test(restart_after
  ARGS --headless --data "${ac_restart_data}" --log-level warning --ads-profile "${ac_e2e_dir}/no_ads.json" --script "${ac_e2e_dir}/restart/after_restart.script")
add_test(NAME e2e.restart_clean COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ac_restart_data}")
set_tests_properties(e2e.restart_clean PROPERTIES FIXTURES_SETUP restart_clean LABELS e2e)
set_tests_properties(e2e.restart_choose PROPERTIES FIXTURES_REQUIRED restart_clean FIXTURES_SETUP restart_chosen)
set_tests_properties(e2e.restart_after PROPERTIES FIXTURES_REQUIRED "restart_clean;restart_chosen")

# A served, signed catalogue across three starts: kept, gaining an add-on, tampered with.
add_test(NAME e2e.served_catalogue
  COMMAND bash "${ac_e2e_dir}/served/served_catalogue.sh" "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/bin"
          "${CMAKE_BINARY_DIR}/e2e/served_catalogue")
set_tests_properties(e2e.served_catalogue PROPERTIES LABELS e2e TIMEOUT 120 ENVIRONMENT "${ac_e2e_env}")

# A source added with --add-source against addon-serve, refused with a wrong key, kept
# offline. Three starts of the program against a real server: the default preset only.
if(AC_SANITIZE STREQUAL "")
  add_test(NAME e2e.add_source
    COMMAND bash "${ac_e2e_dir}/served/add_source.sh" "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/bin"
            "${CMAKE_BINARY_DIR}/e2e/add_source")
  set_tests_properties(e2e.add_source PROPERTIES LABELS e2e TIMEOUT 120 ENVIRONMENT "${ac_e2e_env}")
else()
  add_test(NAME e2e.add_source COMMAND sh -c
    "echo 'skipped: three starts against a real server run in the default preset; the sources tests cover the paths'; exit 77")
  set_tests_properties(e2e.add_source PROPERTIES LABELS "e2e" SKIP_RETURN_CODE 77)
endif()

# The fit check of adding a source and of the page of sources, in each language.
foreach(entry "en|10|1080x1920" "ru|30|1080x1920" "id|20|1080x1920" "pt|28|1080x1920" "es|34|1080x1920"
              "en|10|900x600" "ru|30|900x600")
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 lang)
  list(GET fields 1 code)
  list(GET fields 2 size)
  set(name "e2e.fit_sources_${lang}_${size}")
  if(NOT AC_SANITIZE STREQUAL "" AND NOT name STREQUAL "e2e.fit_sources_en_900x600")
    add_test(NAME "${name}" COMMAND sh -c
      "echo 'skipped: the fit check of every language runs in the default preset'; exit 77")
    set_tests_properties("${name}" PROPERTIES LABELS "e2e" SKIP_RETURN_CODE 77)
    continue()
  endif()
  add_test(NAME "${name}"
    COMMAND bash "${ac_e2e_dir}/fit/fit_sources.sh" "${CMAKE_BINARY_DIR}/bin"
            "${CMAKE_BINARY_DIR}/e2e/fit_sources_${lang}_${size}" "${ac_e2e_dir}/no_ads.json" ${lang} ${code} ${size})
  set_tests_properties("${name}" PROPERTIES LABELS e2e TIMEOUT 120 ENVIRONMENT "${ac_e2e_env}")
endforeach()

# The user journeys: the real program against real servers the tests start.
include("${ac_e2e_dir}/journeys/journeys.cmake")

# The fit check: every page and overlay in each interface language, on the tall
# reference screen and in a wide window, at text sizes 100 %, 150 % and 200 %
# (fit/fit.script.in). One program run per
# language and size; the findings name the screen, the language and the object.
set(ac_fit_languages
  "en|10|English|No connection to the server.|All versions|Catalogue order|The add-on is ready."
  "ru|30|Русский|Нет связи с сервером.|Все версии|Как в каталоге|Дополнение готово."
  "id|20|Bahasa Indonesia|Tidak ada koneksi ke server.|Semua versi|Urutan katalog|Add-on siap."
  "pt|28|Português|Sem conexão com o servidor.|Todas as versões|Ordem do catálogo|O complemento está pronto."
  "es|34|Español|No hay conexión con el servidor.|Todas las versiones|Orden del catálogo|El complemento está listo.")
set(ac_catalogue "${CMAKE_SOURCE_DIR}/assets/catalogue.json")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ac_e2e_dir}/fit/fit.script.in")
file(READ "${ac_catalogue}" ac_catalogue_json)
# The name a record of the bundled catalogue shows in a language (English without one).
function(ac_addon_name record code out)
  string(JSON names GET "${ac_catalogue_json}" addons ${record} AddonName)
  string(JSON count LENGTH "${names}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON language GET "${names}" ${i} Language)
    string(JSON item GET "${names}" ${i} Item)
    if(language EQUAL 10 OR i EQUAL 0)
      set(english "${item}")
    endif()
    if(language EQUAL code)
      set(${out} "${item}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "${english}" PARENT_SCOPE)
endfunction()
foreach(entry ${ac_fit_languages})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 LANG)
  list(GET fields 1 code)
  list(GET fields 2 LANGUAGE)
  list(GET fields 3 NO_CONNECTION)
  list(GET fields 4 ALL_VERSIONS)
  list(GET fields 5 CATALOGUE_ORDER)
  list(GET fields 6 READY)
  # A packaged add-on, one behind a video question and a served one.
  ac_addon_name(0 ${code} PACKAGED)
  ac_addon_name(1 ${code} VIDEO)
  ac_addon_name(8 ${code} SERVED)
  # Its first letters (whole two-byte letters in Cyrillic too), for the search field.
  string(SUBSTRING "${SERVED}" 0 4 SERVED_SEARCH)
  set(script "${CMAKE_BINARY_DIR}/e2e/fit/fit_${LANG}.script")
  configure_file("${ac_e2e_dir}/fit/fit.script.in" "${script}" @ONLY)
  # At 100 % on both screens, and at the larger text sizes (150 % on the tall
  # screen, 200 % on both).
  foreach(variant 1080x1920|100 900x600|100 1080x1920|150 1080x1920|200 900x600|200)
    string(REPLACE "|" ";" variant "${variant}")
    list(GET variant 0 size)
    list(GET variant 1 scale)
    if(scale EQUAL 100)
      set(name "fit_${LANG}_${size}")
    else()
      set(name "fit_${LANG}_${size}_${scale}")
    endif()
    # A sanitizer build checks one language in the small window (the check's own
    # code); drawing every screen of every language at full size there takes
    # minutes and finds nothing the default build does not.
    if(NOT AC_SANITIZE STREQUAL "" AND NOT name STREQUAL "fit_en_900x600")
      add_test(NAME "e2e.${name}" COMMAND sh -c
        "echo 'skipped: the fit check of every language and size runs in the default preset; ${AC_SANITIZE} sanitizer builds check English at 900x600'; exit 77")
      set_tests_properties("e2e.${name}" PROPERTIES LABELS "e2e" SKIP_RETURN_CODE 77)
      continue()
    endif()
    ac_add_e2e_test(${name} CLEAN "${CMAKE_BINARY_DIR}/e2e/${name}/data"
      ARGS --headless --size ${size} --text-scale ${scale} --data "${CMAKE_BINARY_DIR}/e2e/${name}/data" --log-level warning
           --ads-profile "${ac_e2e_dir}/no_ads.json" --opener true --script "${script}")
  endforeach()
endforeach()

# A link opened while the program runs: a second real start hands it to the running
# program, and a start after a killed one replaces its stale socket.
add_test(NAME e2e.links_second_start
  COMMAND bash "${ac_e2e_dir}/links/second_start.sh" "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/bin"
          "${CMAKE_BINARY_DIR}/e2e/links_second_start")
set_tests_properties(e2e.links_second_start PROPERTIES LABELS e2e TIMEOUT 180 ENVIRONMENT "${ac_e2e_env}")
