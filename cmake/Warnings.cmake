# Warnings every target of ours builds with; CI treats them as errors.
add_library(ac_warnings INTERFACE)
target_compile_options(ac_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor
  $<$<BOOL:${AC_WERROR}>:-Werror>)
