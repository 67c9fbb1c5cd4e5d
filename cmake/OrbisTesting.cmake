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
  if(ORBIS_SANITIZE)
    # Under the sanitizers a process costs far more to start than most cases take to run,
    # so each program runs its cases in one process there.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT 900)
  else()
    gtest_discover_tests(${name}
      PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT}
      DISCOVERY_TIMEOUT 60)
  endif()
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

# One CTest run of the Quick test program <name> (from the calling orbis_add_quicktest) over
# <input>, a folder or one file.
function(_orbis_add_quicktest_run test input case)
  string(REPLACE "@CASE@" "${case}" case_env "${T_ENV}")
  add_test(NAME ${test} COMMAND ${name} -input ${input})
  _orbis_test_environment(env "QT_QPA_PLATFORM=offscreen" "QT_QUICK_BACKEND=software" ${case_env})
  set_tests_properties(${test} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  list(APPEND tests ${test})
  set(tests ${tests} PARENT_SCOPE)
endfunction()

function(orbis_add_quicktest name)
  cmake_parse_arguments(T "EACH_FILE" "LABEL;TIMEOUT;QML_DIR" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ORBIS_BUILD_TESTS)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Core QuickTest)
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${T_QML_DIR}")
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::QuickTest Threads::Threads)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  # EACH_FILE: every tst_*.qml runs as a test of its own, so they run side by side; "@CASE@"
  # in an ENV value becomes the file's base name (a settings folder of its own, say).
  set(tests "")
  if(T_EACH_FILE)
    file(GLOB files RELATIVE ${T_QML_DIR} CONFIGURE_DEPENDS ${T_QML_DIR}/tst_*.qml)
    foreach(file IN LISTS files)
      get_filename_component(case ${file} NAME_WE)
      _orbis_add_quicktest_run(${name}.${case} ${T_QML_DIR}/${file} ${case})
    endforeach()
  else()
    _orbis_add_quicktest_run(${name} ${T_QML_DIR} ${name})
  endif()
  set(${name}_TESTS ${tests} PARENT_SCOPE)
endfunction()

# A benchmark is built with everything else but never run by CTest. Benchmarks build on the
# test fixtures, so they come only with the tests.
function(orbis_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ORBIS_BUILD_BENCHMARKS OR NOT ORBIS_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} Threads::Threads)
endfunction()
