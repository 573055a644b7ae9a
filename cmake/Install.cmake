# Installation, manual pages and the Debian package.
#
#   cmake --install build/default --prefix /usr/local
#   PREFIX/bin/addon-catalogue, addon-author, addon-serve
#   PREFIX/share/addon-catalogue/assets/           the bundled assets
#   PREFIX/share/addon-catalogue/packaged-assets/  the packaged add-on files
#   PREFIX/share/addon-catalogue/icon.png          the window's icon
#   PREFIX/share/applications, metainfo, icons/hicolor, man/man1, doc/addon-catalogue
#   (the package's documentation files: copyright and changelog)
#
# The program finds its assets from its own location (apps/addon-catalogue/
# InstallLayout.h), so the build folder gets the same share/addon-catalogue/ with
# links to the sources: a built program and an installed one look in the same
# places. scripts/package makes the .deb with CPack.
include(GNUInstallDirs)

set(ac_app_id "com.example.addoncatalogue")
set(ac_share "${CMAKE_INSTALL_DATADIR}/addon-catalogue")
set(ac_packaging "${CMAKE_SOURCE_DIR}/packaging")

# The build folder's copy of the installed layout.
set(ac_build_share "${CMAKE_BINARY_DIR}/share/addon-catalogue")
file(MAKE_DIRECTORY "${ac_build_share}")
foreach(pair "assets=${CMAKE_SOURCE_DIR}/assets" "packaged-assets=${AC_PACKAGED_ASSETS_DIR}"
             "icon.png=${ac_packaging}/icons/128x128/addon-catalogue.png")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 link)
  list(GET pair 1 target)
  if(IS_SYMLINK "${ac_build_share}/${link}")
    file(READ_SYMLINK "${ac_build_share}/${link}" current)
  else()
    set(current "")
  endif()
  if(NOT current STREQUAL target)
    file(REMOVE "${ac_build_share}/${link}")
    file(CREATE_LINK "${target}" "${ac_build_share}/${link}" SYMBOLIC)
  endif()
endforeach()

install(TARGETS addon-catalogue addon-author addon-serve RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The ATK module the program opens where an accessibility bus runs (bin/../lib/addon-catalogue).
if(TARGET ac-atk-bridge)
  install(TARGETS ac-atk-bridge LIBRARY DESTINATION "lib/addon-catalogue")
endif()
# The sample folders' pack/ trees and their build rules only make the packaged
# files; the pictures beside them are shown by the catalogue.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${ac_share}/assets"
  PATTERN "pack" EXCLUDE
  PATTERN "samples.cmake" EXCLUDE
  PATTERN "texts.txt" EXCLUDE)
install(DIRECTORY "${AC_PACKAGED_ASSETS_DIR}/" DESTINATION "${ac_share}/packaged-assets")
install(FILES "${ac_packaging}/icons/128x128/addon-catalogue.png" DESTINATION "${ac_share}" RENAME icon.png)

install(FILES "${ac_packaging}/${ac_app_id}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${ac_packaging}/${ac_app_id}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 48 128 256)
  install(FILES "${ac_packaging}/icons/${size}x${size}/addon-catalogue.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${ac_packaging}/icons/addon-catalogue.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# Debian's documentation files, compressed as Debian wants them (-n: no name or
# date inside, so the same sources give the same package).
set(ac_doc_build "${CMAKE_BINARY_DIR}/packaging")
find_program(AC_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${ac_doc_build}/changelog.gz"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${ac_doc_build}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${ac_packaging}/changelog" "${ac_doc_build}/changelog"
  COMMAND "${AC_GZIP}" -9nf "${ac_doc_build}/changelog"
  DEPENDS "${ac_packaging}/changelog"
  VERBATIM)
set(ac_generated "${ac_doc_build}/changelog.gz")
install(FILES "${ac_packaging}/copyright" "${ac_doc_build}/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/addon-catalogue")

# Manual pages from each program's --help.
find_program(AC_HELP2MAN help2man)
if(AC_HELP2MAN)
  set(ac_man_addon-catalogue "browse add-ons for the block-building game")
  set(ac_man_addon-author "make catalogue records and add-on archives")
  set(ac_man_addon-serve "serve a folder of add-on files over HTTP")
  foreach(program addon-catalogue addon-author addon-serve)
    set(page "${ac_doc_build}/man/${program}.1")
    # A page may add sections of its own (FILES, EXAMPLES) from packaging/PROGRAM.h2m.
    set(include_args "")
    set(include_args_file "")
    set(include_file "${ac_packaging}/${program}.h2m")
    if(EXISTS "${include_file}")
      set(include_args "--include=${include_file}")
      set(include_args_file "${include_file}")
    endif()
    add_custom_command(OUTPUT "${page}.gz"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${ac_doc_build}/man"
      COMMAND "${CMAKE_COMMAND}" -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
              "${AC_HELP2MAN}" --no-info --no-discard-stderr "--version-string=${PROJECT_VERSION}"
              "--name=${ac_man_${program}}" ${include_args} "--output=${page}" "$<TARGET_FILE:${program}>"
      COMMAND "${AC_GZIP}" -9nf "${page}"
      DEPENDS ${program} ${include_args_file}
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND ac_generated "${page}.gz")
    install(FILES "${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  endforeach()
else()
  message(WARNING "help2man is not installed (scripts/setup installs it): no manual pages")
endif()
add_custom_target(install_files ALL DEPENDS ${ac_generated})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME addon-catalogue)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The Addon Catalogue developers <maintainers@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of add-ons for a block-building game")
# CPack puts the summary first; this is the long text under it.
set(CPACK_PACKAGE_DESCRIPTION
    "Addon Catalogue lists add-on packages for a block-building game (packs,\n"
    "worlds and skins), shows their pictures, descriptions and supported game\n"
    "versions, fetches them with a progress bar and hands them to the game.\n"
    "The package also holds the authoring tools that make catalogue records\n"
    "and add-on archives, and a small server for a folder of add-on files.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.com/addon-catalogue")
# Library dependencies come from dpkg-shlibdeps; the font is read by path, the
# opener is run by name, and the libraries loaded when first used (libcurl,
# SDL2_mixer, SDL2_image, libcrypto, libzip) are not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libcurl4, libsdl2-mixer-2.0-0, libsdl2-image-2.0-0, libssl3, libzip4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package unpacked into an empty root, run and validated (label package).
# Sanitizer builds are not what anyone installs.
if(AC_BUILD_TESTS)
  add_test(NAME package.install COMMAND "${ac_packaging}/check-package" --build "${CMAKE_BINARY_DIR}")
  set_tests_properties(package.install PROPERTIES LABELS "package" TIMEOUT 600 SKIP_RETURN_CODE 77
    ENVIRONMENT "AC_SANITIZE=${AC_SANITIZE}")
endif()
