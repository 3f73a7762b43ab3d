# The flags every target of the suite shares: language level, warnings, hidden symbols and the
# optional sanitizers. Every target links kesto_common.

add_library(kesto_common INTERFACE)
target_compile_features(kesto_common INTERFACE cxx_std_20)
target_compile_options(kesto_common INTERFACE
  -Wall -Wextra
  $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(KESTO_SANITIZE)
  # The sanitizer build is the test build, with line tables only (every report names file and
  # line). Its code is not optimised (-O0 compiles a unit in half the time of -Og), except what
  # the fuzz targets run: each target and every library it links keep -Og, since a fuzzer's speed
  # is how deep it gets (kesto_optimise_fuzzed_code, after every target is known).
  target_compile_options(kesto_common INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:KESTO_OPTIMISED>>,-Og,-O0> -g1
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # Code that asks the sanitizer's interface (leak checks, allocation hooks) tests this, which
  # every compiler of the suite sets alike.
  target_compile_definitions(kesto_common INTERFACE KESTO_ADDRESS_SANITIZER=1)
  target_link_options(kesto_common INTERFACE -fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang's undefined-behaviour set also checks each call through a function pointer against
    # the callee's exact type, which g++ does not; the tests call exports through generic
    # pointers, so both compilers check the same set.
    target_compile_options(kesto_common INTERFACE -fno-sanitize=function)
    # clang links the sanitizer runtime into programs only: a shared library leaves its calls to
    # it for the program to resolve, so the libraries' --no-undefined checks stand down here
    # (the last of the two linker options wins) and keep their meaning in the other builds.
    target_link_options(kesto_common INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-Wl,-z,undefs>)
    # LLVM's linker links the instrumented programs several times faster than the system's.
    target_link_options(kesto_common INTERFACE -fuse-ld=lld)
  endif()
endif()
if(KESTO_FUZZ)
  if(NOT KESTO_SANITIZE)
    message(FATAL_ERROR "KESTO_FUZZ builds the fuzz targets into the sanitizer build: add -DKESTO_SANITIZE=ON")
  endif()
  # The fuzzer's coverage tables are sections whose bounds the linker names (__start___sancov_*);
  # a shared library keeps them to itself, so that its export table stays what it declares.
  target_link_options(kesto_common INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-Wl,-z,start-stop-visibility=hidden>)
endif()

# Everything lands in one program folder; libraries and programs find each other through $ORIGIN.
set(KESTO_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KESTO_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${KESTO_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "$ORIGIN")
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_SKIP_BUILD_RPATH OFF)

# A shared library of the suite: the output name is the deliverable's own name.
function(kesto_add_shared_library target)
  add_library(${target} SHARED ${ARGN})
  target_link_libraries(${target} PRIVATE kesto_common)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${target})
endfunction()

# One GoogleTest program per deliverable folder, registered with CTest one suite per test (see
# KestoTestSuites.cmake). Tests run from the program folder so that libraries loaded by name are
# found beside them. GoogleTest and GoogleMock come precompiled in programs of six files or more:
# they are most of a small test file's compile time.
set(KESTO_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KestoTestSuites.cmake)
set(KESTO_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/testsupport)
function(kesto_add_test target)
  if(NOT KESTO_BUILD_TESTS)
    return()
  endif()
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE kesto_common GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${KESTO_TEST_SUPPORT_DIR})
  # Precompiling costs about as much as five files' share of the two headers, so it helps larger
  # programs compiled file by file; compiled sixteen to a unit (below), a unit saves a third of a
  # second of the five it costs, and no program has enough units to gain.
  set(sources ${ARGN})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources source_count)
  if(NOT KESTO_UNITY_TESTS AND source_count GREATER_EQUAL 6)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  # Test files are compiled sixteen to a unit: most of a test file's compile time goes to the
  # headers and templates every file of the program shares, and a cold build of the test
  # programs takes less than half the time. A file whose names clash with another's opts out
  # with the source property SKIP_UNITY_BUILD_INCLUSION.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${KESTO_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 16)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(KESTO_TEST_TARGET ${target})
set(KESTO_TEST_BINARY $<TARGET_FILE:${target}>)
set(KESTO_TEST_WORKDIR ${KESTO_BIN_DIR})
include(${KESTO_TEST_SUITES_SCRIPT})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# A Google Benchmark program under bench/.
function(kesto_add_benchmark target)
  if(NOT KESTO_BUILD_BENCH)
    return()
  endif()
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE kesto_common benchmark::benchmark)
endfunction()

# A libFuzzer target of the fuzz build: kesto_add_fuzzer(<target> <sources...> LIBRARIES <libraries...>).
# Every target joins kesto_fuzzers, which scripts/fuzz.sh builds and runs.
function(kesto_add_fuzzer target)
  cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "" "LIBRARIES")
  if(NOT TARGET kesto_fuzzers)
    add_custom_target(kesto_fuzzers)
  endif()
  add_executable(${target} ${FUZZ_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${FUZZ_LIBRARIES} kesto_common)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_dependencies(kesto_fuzzers ${target})
endfunction()

# Marks a target of the suite and everything of the suite it links (directly, through other
# libraries, or as object files) KESTO_OPTIMISED.
function(kesto_optimise_linked target)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  get_target_property(imported ${target} IMPORTED)
  get_target_property(done ${target} KESTO_OPTIMISED)
  if(imported OR done)
    return()
  endif()
  set_target_properties(${target} PROPERTIES KESTO_OPTIMISED ON)
  set(linked)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES SOURCES)
    get_target_property(values ${target} ${property})
    if(values)
      list(APPEND linked ${values})
    endif()
  endforeach()
  foreach(item IN LISTS linked)
    if(item MATCHES "^\\$<(LINK_ONLY|TARGET_OBJECTS):([^>]+)>$")
      set(item ${CMAKE_MATCH_2})
    endif()
    if(TARGET ${item})
      kesto_optimise_linked(${item})
    endif()
  endforeach()
endfunction()

# Called once every target is defined: the fuzz targets and all the code they run are compiled
# optimised in the sanitizer build (see above).
function(kesto_optimise_fuzzed_code)
  if(NOT TARGET kesto_fuzzers)
    return()
  endif()
  get_target_property(fuzzers kesto_fuzzers MANUALLY_ADDED_DEPENDENCIES)
  foreach(fuzzer IN LISTS fuzzers)
    kesto_optimise_linked(${fuzzer})
  endforeach()
endfunction()
