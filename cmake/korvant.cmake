# Helpers shared by every folder.
#
# kv_library(<name> SOURCES ... [DEPS ...])
#   One static library per src folder; the folder itself is the include root
#   ("#include \"platform/text.h\"" from anywhere).
function(kv_library name)
  cmake_parse_arguments(KV "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${KV_SOURCES})
  set_property(GLOBAL APPEND PROPERTY KV_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(KV_ODR_CHECK)
    target_compile_options(${name} PRIVATE ${KV_ODR_COMPILE_OPTIONS})
  endif()
  if(KV_DEPS)
    target_link_libraries(${name} PUBLIC ${KV_DEPS})
  endif()
endfunction()

# kv_test(<name> SOURCES ... [DEPS ...] [QT])
#   A GoogleTest program registered with CTest test by test, or, with
#   KV_TEST_WHOLE_PROGRAMS, as one test that runs the program in
#   KV_TEST_SHARDS processes (scripts/run-test-program.sh). QT links the harness main that starts a
#   QApplication on the offscreen platform.
function(kv_test name)
  cmake_parse_arguments(KV "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${KV_SOURCES})
  if(KV_QT)
    target_link_libraries(${name} PRIVATE kv_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE kv_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${KV_DEPS})
  if(KV_TEST_WHOLE_PROGRAMS)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/run-test-program.sh $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KV_TEST_ENVIRONMENT};KV_TEST_SHARDS=${KV_TEST_SHARDS}"
                         TIMEOUT ${KV_TEST_TIMEOUT})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "${KV_TEST_ENVIRONMENT}" TIMEOUT ${KV_TEST_TIMEOUT})
  endif()
endfunction()

# kv_bench(<name> SOURCES ... [DEPS ...])
function(kv_bench name)
  cmake_parse_arguments(KV "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${KV_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${KV_DEPS})
  add_dependencies(benchmarks ${name})
endfunction()
