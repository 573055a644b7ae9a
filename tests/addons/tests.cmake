# The add-on flow's tests: the Java stand-ins that the JNI bridge tests run against,
# the JVM fixture's settings and the library of the local test servers.
find_package(Java REQUIRED COMPONENTS Development)
file(GLOB_RECURSE ac_java_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/java/*.java")
set(ac_java_classes "${CMAKE_BINARY_DIR}/java-standins")
add_custom_command(OUTPUT "${ac_java_classes}/.stamp"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ac_java_classes}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${ac_java_classes}"
  COMMAND "${Java_JAVAC_EXECUTABLE}" --release 11 -encoding UTF-8 -d "${ac_java_classes}" ${ac_java_sources}
  COMMAND "${CMAKE_COMMAND}" -E touch "${ac_java_classes}/.stamp"
  DEPENDS ${ac_java_sources}
  COMMENT "Compiling the Java stand-ins"
  VERBATIM)
add_custom_target(java_standins DEPENDS "${ac_java_classes}/.stamp")
add_dependencies(test_support java_standins)
target_compile_definitions(test_support PRIVATE
  AC_LIBJVM="${JAVA_JVM_LIBRARY}" AC_JAVA_CLASSES="${ac_java_classes}")
target_link_libraries(test_support PUBLIC PkgConfig::HTTPLIB PRIVATE ${CMAKE_DL_LIBS})
