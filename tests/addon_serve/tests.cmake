# addon-serve: its request pieces (ranges, request paths, heads, preconditions, the
# tree's opening, the kept files, the log) compiled in, and the program
# itself, which the tests start as a child process.
ac_add_test_program(addon_serve_tests addon_serve engine)
if(TARGET addon_serve_tests)
  target_sources(addon_serve_tests PRIVATE
    "${CMAKE_SOURCE_DIR}/apps/addon-serve/ByteRange.cpp" "${CMAKE_SOURCE_DIR}/apps/addon-serve/RequestTarget.cpp"
    "${CMAKE_SOURCE_DIR}/apps/addon-serve/RequestHead.cpp" "${CMAKE_SOURCE_DIR}/apps/addon-serve/Preconditions.cpp"
    "${CMAKE_SOURCE_DIR}/apps/addon-serve/OpenBeneath.cpp" "${CMAKE_SOURCE_DIR}/apps/addon-serve/FileCache.cpp"
    "${CMAKE_SOURCE_DIR}/apps/addon-serve/RequestLog.cpp")
  target_include_directories(addon_serve_tests PRIVATE "${CMAKE_SOURCE_DIR}/apps/addon-serve")
  add_dependencies(addon_serve_tests addon-serve)
endif()
