# The addon-author command line, run as a child process by a GoogleTest program.
ac_add_test_program(authoring_cli_tests authoring_cli app engine)
if(TARGET authoring_cli_tests)
  add_dependencies(authoring_cli_tests addon-author)
  # The site command's test reads the sample add-on files of the bundled catalogue.
  if(TARGET addon_samples)
    add_dependencies(authoring_cli_tests addon_samples)
  endif()
  target_compile_definitions(authoring_cli_tests PRIVATE ADDON_AUTHOR_PATH="$<TARGET_FILE:addon-author>")
endif()
