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
  target_compile_options(kesto_common INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kesto_common INTERFACE -fsanitize=address,undefined)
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

# One GoogleTest program per deliverable folder, registered with CTest. Tests run from the
# program folder so that libraries loaded by name are found beside them.
function(kesto_add_test target)
  if(NOT KESTO_BUILD_TESTS)
    return()
  endif()
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE kesto_common GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${KESTO_BIN_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A Google Benchmark program under bench/.
function(kesto_add_benchmark target)
  if(NOT KESTO_BUILD_BENCH)
    return()
  endif()
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE kesto_common benchmark::benchmark)
endfunction()
