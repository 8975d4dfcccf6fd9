# What an installed Orbalo needs beside the two programs (their own install
# rules are in src/app and src/cli), and the Debian package of it all:
#   cmake --build build --target package     or     cd build && cpack -G DEB
include(GNUInstallDirs)

# The project's address and the reverse-domain id software centres know it by.
set(ORBALO_HOMEPAGE "https://orbalo.invalid" CACHE STRING "The project's web address")
set(ORBALO_APP_ID "invalid.orbalo.Orbalo" CACHE STRING "The AppStream component id")
set(ORBALO_LICENSE "LicenseRef-proprietary" CACHE STRING "The SPDX expression of the program's licence")
set(ORBALO_RELEASE_DATE "2027-01-04" CACHE STRING "The date of the release PROJECT_VERSION")
set(ORBALO_SCREENSHOTS "${ORBALO_HOMEPAGE}/screenshots")

# The manual pages and the bash completion, written from the programs' --help
# whenever either program changes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORBALO_MANUAL_DIR ${PROJECT_BINARY_DIR}/manual)
set(ORBALO_MANUAL_FILES ${ORBALO_MANUAL_DIR}/orbalo.1.gz ${ORBALO_MANUAL_DIR}/orbalo-cli.1.gz
  ${ORBALO_MANUAL_DIR}/orbalo-cli.bash)
add_custom_command(OUTPUT ${ORBALO_MANUAL_FILES}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/manual_pages.py
    --app $<TARGET_FILE:orbalo> --cli $<TARGET_FILE:orbalo-cli> --version ${PROJECT_VERSION} --out ${ORBALO_MANUAL_DIR}
  DEPENDS orbalo orbalo-cli ${PROJECT_SOURCE_DIR}/cmake/manual_pages.py
  COMMENT "Writing the manual pages and the bash completion from --help"
  VERBATIM)
add_custom_target(orbalo_manual ALL DEPENDS ${ORBALO_MANUAL_FILES})
install(FILES ${ORBALO_MANUAL_DIR}/orbalo.1.gz ${ORBALO_MANUAL_DIR}/orbalo-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ORBALO_MANUAL_DIR}/orbalo-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME orbalo-cli)

configure_file(${PROJECT_SOURCE_DIR}/resources/metainfo/orbalo.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/${ORBALO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${ORBALO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Batch export of saved projects (GNU parallel, suggested by the package).
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/batch-export
  DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME orbalo-batch-export)

set(CPACK_PACKAGE_NAME orbalo)
set(CPACK_PACKAGE_VENDOR "The Orbalo developers")
set(CPACK_PACKAGE_CONTACT "The Orbalo developers <orbalo@orbalo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "movies of action cameras side by side with slow motion, replays and GPS meters")
set(CPACK_PACKAGE_DESCRIPTION
  "Orbalo makes one movie of up to four action-camera movies of the same ride, side by side,
aligned by their sound, with slow, fast and reverse segments, and with speed,
distance and altitude meters and a route map drawn from the cameras' GPS logs.
The package holds the window (orbalo) and the command line (orbalo-cli).")
set(CPACK_PACKAGE_HOMEPAGE_URL ${ORBALO_HOMEPAGE})
set(CPACK_PACKAGE_INSTALL_DIRECTORY orbalo)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: the browser opener of the help page and the export's
# "show in folder", and the fonts the meters are drawn with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-urw-base35 | fonts-liberation2 | fonts-dejavu-core, fonts-dejavu-core")
# Qt's own translations: the standard buttons and the undo items in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, qt6-qpa-plugins, bash-completion, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "parallel")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
