# kivo_add_gtest(<target> [GUI] [MODEL] SOURCES <files...>)
#
# Builds one GoogleTest executable and registers each of its tests with CTest.
# GUI suites share one X display and the pointer, so their tests run alone
# (RUN_SERIAL) and carry the label "gui"; the others carry "unit". MODEL
# programs link the model floor alone, without X.

include(GoogleTest)

# Tests write their files (saves, exports) here, not in the source tree.
set(KIVO_TEST_RUN_DIR "${PROJECT_BINARY_DIR}/testrun")
file(MAKE_DIRECTORY "${KIVO_TEST_RUN_DIR}")

set(KIVO_LSAN_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
set(KIVO_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${KIVO_LSAN_SUPPRESSIONS}:print_suppressions=0")

# A hung test (say, one waiting for an event that never comes) must not eat
# the whole CI budget.
set(KIVO_TEST_TIMEOUT 120)

function(kivo_add_gtest target)
  cmake_parse_arguments(ARG "GUI;MODEL" "" "SOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  # Support linked whole so that the per-process working directory (and, above
  # the model, the hooks) are set up in every test program, referenced or not.
  if(ARG_MODEL)
    target_link_libraries(${target} PRIVATE
                          "$<LINK_LIBRARY:WHOLE_ARCHIVE,kivo_test_model_support>" kivo_model
                          GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(${target} PRIVATE
                          "$<LINK_LIBRARY:WHOLE_ARCHIVE,kivo_test_support>" kivo_ui
                          GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${target} PRIVATE
                             KIVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             KIVO_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests"
                             KIVO_TEST_RUN_DIR="${KIVO_TEST_RUN_DIR}")

  if(ARG_GUI)
    set(_props RUN_SERIAL TRUE LABELS gui)
  else()
    set(_props LABELS unit)
  endif()
  gtest_discover_tests(${target}
                       WORKING_DIRECTORY "${KIVO_TEST_RUN_DIR}"
                       DISCOVERY_TIMEOUT 60
                       TEST_LIST ${target}_TESTS
                       PROPERTIES ${_props} TIMEOUT ${KIVO_TEST_TIMEOUT})

  # gtest_discover_tests (CMake 3.25) flattens list-valued PROPERTIES, which
  # would split ENVIRONMENT into pieces. Set it from an include file that
  # CTest reads after the discovered tests, where the list stays whole.
  set(_env_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(WRITE "${_env_file}"
       "if(${target}_TESTS)\n"
       "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
       "                       ENVIRONMENT \"${KIVO_TEST_ENVIRONMENT}\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_env_file}")
endfunction()
