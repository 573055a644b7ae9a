# A real AT-SPI client (pyatspi, under Debian's /usr/bin/python3) reads and works
# the program in a window under Xvfb (label accessibility). Skipped, with a line
# saying why, where the display, the session bus or the registry cannot start.
if(EXISTS /usr/bin/python3 AND TARGET ac-atk-bridge)
  add_test(NAME accessibility.atspi_client
    COMMAND /usr/bin/python3 "${CMAKE_CURRENT_LIST_DIR}/atspi_test.py"
            "$<TARGET_FILE:addon-catalogue>" "${CMAKE_BINARY_DIR}/accessibility/atspi_client")
  set_tests_properties(accessibility.atspi_client PROPERTIES LABELS "accessibility" TIMEOUT 180
    SKIP_RETURN_CODE 77 ENVIRONMENT "AC_SANITIZE=${AC_SANITIZE}")
endif()
