# kv_test_precompiled_headers(): with KV_PRECOMPILE_HEADERS (GCC or clang),
# GoogleTest and the standard and Qt headers the window tests include are
# compiled once into a precompiled header, and every test program of tests/
# that links the Qt test main uses it instead of parsing them again: such a
# program is one or two batches, and the widget headers were a quarter of
# each batch's compile. A program without Qt gains nothing from it (loading
# the header costs what parsing GoogleTest does), so those parse as before.
#
# The header only serves compiles of the same options, which the programs
# of the Qt main share; the headers in it read no macro that differs between
# them (QtTest reads each program's QT_*_LIB, so it is not among them).
#
# GCC: the Qt test main precompiles the header and the programs reuse it
# (REUSE_FROM); GCC's -Winvalid-pch names a compile that could not use it.
# Clang (the sanitizer tree) refuses a header made with other options, and
# its header records the folder it was compiled in, the folder it was
# written to, its main file and the include paths; CMake's clang header
# therefore differs in every clone and is named after -Xclang, which ccache
# does not make relative, so a clone elsewhere would miss every compile that
# reads it, or fail on a header that is gone. So for clang the header is the
# object of its own target, compiled by scripts/clang-pch.sh into bytes
# that name nothing of the clone, and read with -include-pch.
set(KV_TEST_PRECOMPILED_HEADERS
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <chrono> <cmath> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <set> <sstream> <string> <string_view> <vector>
    <QAction> <QApplication> <QBuffer> <QCheckBox> <QComboBox> <QDialog> <QDir> <QFile> <QImage> <QLabel>
    <QLineEdit> <QListWidget> <QPainter> <QPlainTextEdit> <QProcess> <QPushButton> <QRadioButton>
    <QStandardPaths> <QTabWidget> <QTimer> <QToolBar>)

# The test programs of tests/ that link the Qt test main, into out_var.
function(kv_test_qt_programs_in dir out_var)
  set(programs)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND "kv_test_main_qt" IN_LIST libs)
      list(APPEND programs ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    kv_test_qt_programs_in("${d}" below)
    list(APPEND programs ${below})
  endforeach()
  set(${out_var} ${programs} PARENT_SCOPE)
endfunction()

# Clang: kv_test_pch compiles the header with the options of a window test
# program (the Qt test main's usage requirements and the test options);
# each program reads it through -include-pch, whose path ccache makes
# relative to the source folder, and its compiles depend on it. A clone
# elsewhere compiles the same bytes again (not through ccache: one compile a
# tree), and its compiles that read it are served from the cache.
function(kv_test_precompiled_headers_clang programs)
  set(header ${CMAKE_BINARY_DIR}/tests/kv_test_pch/kv_test_pch.hxx)
  set(content "")
  foreach(h IN LISTS KV_TEST_PRECOMPILED_HEADERS)
    string(APPEND content "#include ${h}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${header} CONTENT "${content}" @ONLY)
  add_library(kv_test_pch OBJECT ${header})
  set_source_files_properties(${header} PROPERTIES LANGUAGE CXX)
  target_link_libraries(kv_test_pch PRIVATE kv_test_main_qt)
  target_compile_options(kv_test_pch PRIVATE ${KV_TEST_COMPILE_OPTIONS})
  find_file(KV_TEST_PCH_MAIN gtest/gtest.h REQUIRED)
  set(launcher ${PROJECT_SOURCE_DIR}/scripts/clang-pch.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${KV_TEST_PCH_MAIN})
  set_target_properties(kv_test_pch PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
  set(pch ${CMAKE_BINARY_DIR}/CMakeFiles/kv_test_pch.dir/tests/kv_test_pch/kv_test_pch.hxx.o)
  foreach(t IN LISTS programs)
    target_compile_options(${t} PRIVATE "SHELL:-include-pch ${pch}")
    add_dependencies(${t} kv_test_pch)
  endforeach()
  add_test(NAME precompiled_header_elsewhere
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-pch-bytes.py ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${launcher})
  # The unity batches are added at the end of the top folder; their compiles
  # depend on the header as well.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL kv_test_pch_object_depends [[${pch}]] ${programs})")
endfunction()

function(kv_test_pch_object_depends pch)
  foreach(t IN LISTS ARGN)
    get_target_property(sources ${t} SOURCES)
    get_target_property(src_dir ${t} SOURCE_DIR)
    set(paths)
    foreach(s IN LISTS sources)
      if(NOT s MATCHES "\\$<")
        get_filename_component(path "${s}" ABSOLUTE BASE_DIR "${src_dir}")
        list(APPEND paths "${path}")
      endif()
    endforeach()
    set_property(SOURCE ${paths} TARGET_DIRECTORY ${t} APPEND PROPERTY OBJECT_DEPENDS ${pch})
  endforeach()
endfunction()

function(kv_test_precompiled_headers)
  kv_test_qt_programs_in(${PROJECT_SOURCE_DIR}/tests programs)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    kv_test_precompiled_headers_clang("${programs}")
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(kv_test_main_qt PRIVATE ${KV_TEST_PRECOMPILED_HEADERS})
    foreach(t IN LISTS programs)
      target_precompile_headers(${t} REUSE_FROM kv_test_main_qt)
    endforeach()
  endif()
endfunction()
