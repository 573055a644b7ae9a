# The program in a real X11 window under Xvfb, driven by xdotool (label window).
# Skipped, with a line saying why, where Xvfb cannot start.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME window.real_input
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_LIST_DIR}/window_test.py" run
            "$<TARGET_FILE:addon-catalogue>" "${CMAKE_BINARY_DIR}/window/real_input")
  set_tests_properties(window.real_input PROPERTIES LABELS "window" TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "AC_SANITIZE=${AC_SANITIZE}")
  # A link opened while the window stands still comes to it from a second start.
  add_test(NAME window.link_handover
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_LIST_DIR}/window_test.py" link-handover
            "$<TARGET_FILE:addon-catalogue>" "${CMAKE_BINARY_DIR}/window/link_handover")
  set_tests_properties(window.link_handover PROPERTIES LABELS "window" TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "AC_SANITIZE=${AC_SANITIZE}")
  # Without a script the window sleeps while nothing moves; timers, clicks and a stop
  # signal must still wake it.
  add_test(NAME window.still
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_LIST_DIR}/window_test.py" still
            "$<TARGET_FILE:addon-catalogue>" "${CMAKE_BINARY_DIR}/window/still")
  set_tests_properties(window.still PROPERTIES LABELS "window" TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "AC_SANITIZE=${AC_SANITIZE}")
endif()
