# The addon-catalogue command line, run as a child process by a GoogleTest program.
ac_add_test_program(catalogue_cli_tests catalogue_cli engine)
if(TARGET catalogue_cli_tests)
  add_dependencies(catalogue_cli_tests addon-catalogue addon-author)
  target_compile_definitions(catalogue_cli_tests PRIVATE
    ADDON_CATALOGUE_PATH="$<TARGET_FILE:addon-catalogue>" ADDON_AUTHOR_PATH="$<TARGET_FILE:addon-author>")
endif()
