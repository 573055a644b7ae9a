# Every library comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json REQUIRED)
# The fast path of reading JSON files (a catalogue of 100,000 records).
find_package(simdjson REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(CURL REQUIRED)
# SHA-256 of downloads; libcurl links the same library already.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(libzip REQUIRED)
# The packer's checksums: libdeflate's CRC-32 runs at several times zlib's speed, and
# zlib joins the checksums of pieces packed on different threads.
find_package(ZLIB REQUIRED)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_mixer REQUIRED)
# Case folding and accent removal for the add-on search.
find_package(ICU REQUIRED COMPONENTS uc i18n)
# Ed25519 signatures of a served catalogue.
find_package(OpenSSL REQUIRED)
# Box2D finds the colliders that meet (broad phase and contact begin and end).
find_package(box2d REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)
# The web catalogue reads PNG and JPEG pictures and writes its smaller copies as WebP.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
# The engine's Java bridge compiles against <jni.h> only; the JVM library is loaded
# by the test fixture that starts a Java VM (JAVA_JVM_LIBRARY).
find_package(JNI REQUIRED COMPONENTS JVM)
add_library(ac_jni_headers INTERFACE)
target_include_directories(ac_jni_headers SYSTEM INTERFACE ${JNI_INCLUDE_DIRS})
if(AC_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(AC_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
