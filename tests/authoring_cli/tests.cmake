# The addon-author command line, run as a child process by a GoogleTest program.
ac_add_test_program(authoring_cli_tests authoring_cli app engine)
if(TARGET authoring_cli_tests)
  add_dependencies(authoring_cli_tests addon-author)
  target_compile_definitions(authoring_cli_tests PRIVATE ADDON_AUTHOR_PATH="$<TARGET_FILE:addon-author>")
endif()
