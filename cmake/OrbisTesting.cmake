# One way for every module to add its tests to CTest under the module's label.
#
#   orbis_add_gtest(<name> LABEL <label> SOURCES ... [LIBS ...] [ENV VAR=value ...])
#   orbis_add_qttest(<name> LABEL <label> SOURCES ... [LIBS ...] [ENV ...])
#   orbis_add_quicktest(<name> LABEL <label> SOURCES ... QML_DIR <dir> [LIBS ...] [ENV ...])
#
# GoogleTest binaries register each test case separately (gtest_discover_tests); Qt Test and
# Qt Quick Test binaries register as one test each. Qt tests run on the offscreen platform.

include(GoogleTest)

set(ORBIS_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/cmake/lsan.supp)

function(_orbis_test_environment out)
  set(env ${ARGN})
  if(ORBIS_SANITIZE)
    list(APPEND env
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
      "LSAN_OPTIONS=suppressions=${ORBIS_LSAN_SUPPRESSIONS}:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set(${out} ${env} PARENT_SCOPE)
endfunction()

function(orbis_add_gtest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ORBIS_BUILD_TESTS)
    return()
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  _orbis_test_environment(env ${T_ENV})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()

function(orbis_add_qttest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ORBIS_BUILD_TESTS)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Core Test)
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  _orbis_test_environment(env "QT_QPA_PLATFORM=offscreen" ${T_ENV})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()

function(orbis_add_quicktest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT;QML_DIR" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ORBIS_BUILD_TESTS)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Core QuickTest)
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${T_QML_DIR}")
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::QuickTest Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} -input ${T_QML_DIR})
  _orbis_test_environment(env "QT_QPA_PLATFORM=offscreen" "QT_QUICK_BACKEND=software" ${T_ENV})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()

# A benchmark is built with everything else but never run by CTest.
function(orbis_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ORBIS_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} Threads::Threads)
endfunction()
