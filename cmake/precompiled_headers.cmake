# kv_test_precompiled_headers(): with KV_PRECOMPILE_HEADERS (GCC), the Qt
# test main compiles GoogleTest and the standard and Qt headers the window
# tests include once into a precompiled header, and every test program of
# tests/ that links that main uses it instead of parsing them again: such a
# program is one or two batches, and the widget headers were a quarter of
# each batch's compile. A program without Qt gains nothing from it (loading
# the header costs what parsing GoogleTest does), so those parse as before.
#
# The header only serves compiles of the same options, which the programs
# of the Qt main share; the headers in it read no macro that differs between
# them (QtTest reads each program's QT_*_LIB, so it is not among them), and
# GCC's -Winvalid-pch names a compile that could not use it.
#
# GCC only: clang's header holds the absolute paths of the clone that wrote
# it and checks them when read, so a clone elsewhere served from the cache
# would miss every compile that uses it, or fail on a header that is gone.
set(KV_TEST_PRECOMPILED_HEADERS
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <chrono> <cmath> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <set> <sstream> <string> <string_view> <vector>
    <QAction> <QApplication> <QBuffer> <QCheckBox> <QComboBox> <QDialog> <QDir> <QFile> <QImage> <QLabel>
    <QLineEdit> <QListWidget> <QPainter> <QPlainTextEdit> <QProcess> <QPushButton> <QRadioButton>
    <QStandardPaths> <QTabWidget> <QTimer> <QToolBar>)

function(kv_test_precompiled_headers_in dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND "kv_test_main_qt" IN_LIST libs)
      target_precompile_headers(${t} REUSE_FROM kv_test_main_qt)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    kv_test_precompiled_headers_in("${d}")
  endforeach()
endfunction()

function(kv_test_precompiled_headers)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  target_precompile_headers(kv_test_main_qt PRIVATE ${KV_TEST_PRECOMPILED_HEADERS})
  kv_test_precompiled_headers_in(${PROJECT_SOURCE_DIR}/tests)
endfunction()
