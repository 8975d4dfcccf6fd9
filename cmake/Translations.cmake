# The window's translations: translations/orbalo_<language>.ts in the tree,
# made into .qm files by every build, embedded in the program under
# ":/translations" and installed to share/orbalo/translations.
#
# After texts of the window changed:  cmake --build build --target update_translations
# brings every .ts file up to date with the sources (new texts come in
# unfinished, texts gone are dropped); translate the new ones (Qt Linguist, or
# the .ts file by hand) and build again.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
include(GNUInstallDirs)

# lupdate reads the message keys' English texts from a list written from
# resources/strings/en.json whenever the table changes, one
# QT_TRANSLATE_NOOP3("Messages", text, key) a line (common/Localization
# translates them in that context with the key as disambiguation).
set(ORBALO_STRINGS ${PROJECT_SOURCE_DIR}/resources/strings/en.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORBALO_STRINGS})
file(READ ${ORBALO_STRINGS} orbalo_strings_json)
string(JSON orbalo_string_count LENGTH "${orbalo_strings_json}")
set(orbalo_message_lines "// Written by the build from resources/strings/en.json, for lupdate only.\n")
math(EXPR orbalo_last_string "${orbalo_string_count} - 1")
foreach(i RANGE ${orbalo_last_string})
  string(JSON key MEMBER "${orbalo_strings_json}" ${i})
  string(JSON text GET "${orbalo_strings_json}" "${key}")
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(APPEND orbalo_message_lines "QT_TRANSLATE_NOOP3(\"Messages\", \"${text}\", \"${key}\")\n")
endforeach()
set(ORBALO_MESSAGE_TEXTS ${PROJECT_BINARY_DIR}/translations/MessageTexts.cpp)
file(CONFIGURE OUTPUT ${ORBALO_MESSAGE_TEXTS} CONTENT "${orbalo_message_lines}" @ONLY)

# The folders whose sources hold the texts the window shows.
set(ORBALO_TRANSLATED_DIRS ${PROJECT_SOURCE_DIR}/src/app ${PROJECT_SOURCE_DIR}/src/session
  ${PROJECT_SOURCE_DIR}/src/common)
set(ORBALO_TRANSLATED_SOURCES)
foreach(dir IN LISTS ORBALO_TRANSLATED_DIRS)
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(APPEND ORBALO_TRANSLATED_SOURCES ${dir_sources})
endforeach()
file(GLOB ORBALO_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/orbalo_*.ts)
# For the test that every text is translated (tests/translations).
set_property(GLOBAL PROPERTY ORBALO_TRANSLATION_INPUTS ${ORBALO_TRANSLATED_DIRS} ${ORBALO_MESSAGE_TEXTS})
set_property(GLOBAL PROPERTY ORBALO_TS_FILES ${ORBALO_TS_FILES})

qt_add_lupdate(orbalo_app_ui TS_FILES ${ORBALO_TS_FILES}
  SOURCES ${ORBALO_TRANSLATED_SOURCES} ${ORBALO_MESSAGE_TEXTS}
  INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src
  OPTIONS -no-obsolete -locations none -silent)
qt_add_lrelease(orbalo_app_ui TS_FILES ${ORBALO_TS_FILES} QM_FILES_OUTPUT_VARIABLE ORBALO_QM_FILES
  OPTIONS -silent)
qt_add_resources(orbalo_app_ui "orbalo_translations" PREFIX "/translations" BASE ${CMAKE_CURRENT_BINARY_DIR}
  FILES ${ORBALO_QM_FILES})
install(FILES ${ORBALO_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/orbalo/translations)
