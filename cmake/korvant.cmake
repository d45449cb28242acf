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
  if(KV_DEPS)
    target_link_libraries(${name} PUBLIC ${KV_DEPS})
  endif()
endfunction()

# kv_test(<name> SOURCES ... [DEPS ...] [QT])
#   A GoogleTest program registered with CTest test by test. QT links the
#   harness main that starts a QApplication on the offscreen platform.
function(kv_test name)
  cmake_parse_arguments(KV "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${KV_SOURCES})
  if(KV_QT)
    target_link_libraries(${name} PRIVATE kv_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE kv_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${KV_DEPS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${KV_TEST_ENVIRONMENT}")
endfunction()

# kv_bench(<name> SOURCES ... [DEPS ...])
function(kv_bench name)
  cmake_parse_arguments(KV "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${KV_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${KV_DEPS})
  add_dependencies(benchmarks ${name})
endfunction()
