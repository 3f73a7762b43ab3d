# Run by CTest when it starts (a TEST_INCLUDE_FILES script): lists the suites of one GoogleTest
# program and registers each suite as one test that runs the suite's cases in one process.
# One process per suite instead of one per case: a sanitizer build spends about 0.2 s starting
# each test process, which was most of the test time with a process per case.
# Inputs: KESTO_TEST_TARGET, KESTO_TEST_BINARY, KESTO_TEST_WORKDIR.

if(NOT EXISTS "${KESTO_TEST_BINARY}")
  add_test("${KESTO_TEST_TARGET}.NotBuilt" /bin/sh -c
           "echo '${KESTO_TEST_BINARY} is not built' >&2; exit 1")
  return()
endif()

execute_process(
  COMMAND "${KESTO_TEST_BINARY}" --gtest_list_tests
  WORKING_DIRECTORY "${KESTO_TEST_WORKDIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_result
  TIMEOUT 120)
if(NOT listing_result EQUAL 0)
  # A program that cannot even list its cases must fail the run, not vanish from it.
  string(REPLACE "'" "" listing_errors "${listing_errors}")
  add_test("${KESTO_TEST_TARGET}.CannotList" /bin/sh -c
           "echo '${KESTO_TEST_BINARY} --gtest_list_tests failed (${listing_result}): ${listing_errors}' >&2; exit 1")
  return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with a dot, maybe followed by a type comment;
  # case lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${KESTO_TEST_TARGET}.${suite}")
    add_test("${name}" "${KESTO_TEST_BINARY}" "--gtest_filter=${suite}.*" --gtest_brief=1)
    # The P2P client library's LAN search broadcasts by default: in tests it goes to the loopback
    # discard port unless a test aims it at its simulator.
    set_tests_properties("${name}" PROPERTIES
      WORKING_DIRECTORY "${KESTO_TEST_WORKDIR}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VEXOC_LAN_SEARCH_TARGET=127.0.0.1:9"
      LABELS "${KESTO_TEST_TARGET}")
  endif()
endforeach()
