// The option windows in the real main window.
#include <gtest/gtest.h>
