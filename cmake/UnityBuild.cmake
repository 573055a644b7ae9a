# Unity builds (CMAKE_UNITY_BUILD=ON; CI's builds use them, scripts/test): CMake
# compiles the sources of a target in batches of eight, each batch one file that
# includes them, so the headers are parsed once a batch instead of once a source.
# Two rules follow for the sources of one target: the names in their anonymous
# namespaces differ from file to file, and a file-scope `using namespace` stays
# harmless to the files after it.
if(NOT CMAKE_UNITY_BUILD)
  return()
endif()

# A batch is not a header: a type of an anonymous namespace inside a class of an
# included source (a coroutine frame, a test fixture's test) is no ODR risk there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# ac_unity_build_alone(<sources>...): each of these sources (absolute paths) builds
# on its own in every target that has it, and so does every source that includes
# OpenSSL, itself or through cpp-httplib: OpenSSL declares `typedef struct ui_st UI` at
# global scope, which our namespace UI cannot share a batch with.
function(ac_unity_build_alone)
  set(dirs "${CMAKE_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(source_dir ${target} SOURCE_DIR)
      get_target_property(sources ${target} SOURCES)
      foreach(source ${sources})
        if(NOT source MATCHES "\\.cpp$")
          continue()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
          set(source "${source_dir}/${source}")
        endif()
        set(alone FALSE)
        if(source IN_LIST ARGN)
          set(alone TRUE)
        else()
          file(STRINGS "${source}" openssl_includes REGEX "^#include [<\"](openssl/|httplib\\.h)")
          if(openssl_includes)
            set(alone TRUE)
          endif()
        endif()
        if(alone)
          set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()
