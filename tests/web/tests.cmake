# The web catalogue (addon-author site) in headless Chromium, served by addon-serve on
# loopback (label web). Skipped, with a line saying why, where Chromium, its driver or
# Selenium is missing, and in the sanitizer presets.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND TARGET addon-author AND TARGET addon-serve)
  add_test(NAME web.site
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_LIST_DIR}/site_test.py" run
            --author "$<TARGET_FILE:addon-author>" --serve "$<TARGET_FILE:addon-serve>"
            --source "${CMAKE_SOURCE_DIR}" --build "${CMAKE_BINARY_DIR}" --work "${CMAKE_BINARY_DIR}/web/site")
  set_tests_properties(web.site PROPERTIES LABELS "web" TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "AC_SANITIZE=${AC_SANITIZE}")
endif()
