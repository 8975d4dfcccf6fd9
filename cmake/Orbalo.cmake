# Helpers shared by every subsystem's CMakeLists.txt.

# orbalo_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# DEPS are the libraries its headers include (users see them too),
# PRIVATE_DEPS those only its sources use.
# A static library "orbalo_NAME" whose headers are included as "NAME/Header.h".
function(orbalo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(orbalo_${name} STATIC ${ARG_SOURCES})
  target_include_directories(orbalo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(orbalo_${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(orbalo_${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# orbalo_test(NAME SOURCES ... [DEPS ...] [GUI | WIDGETS])
# A GoogleTest binary. GUI tests get a QGuiApplication, WIDGETS tests a
# QApplication, both on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
function(orbalo_test name)
  cmake_parse_arguments(ARG "GUI;WIDGETS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE orbalo_test_main_widgets)
  elseif(ARG_GUI)
    target_link_libraries(${name} PRIVATE orbalo_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE orbalo_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  # Leak reports of system libraries are suppressed (tests/lsan.supp) for the
  # test and every program it starts, without a report of the suppressions used
  # (tests read the programs' last output line).
  # The list of tests is read when ctest starts; a loaded machine takes more
  # than the default 5 s to start a sanitized program.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endfunction()
