// The label document a test works on. The test support defines it (see
// test_support.h); a test tool with a main of its own defines its own.
#pragma once

#include "model/label_document.h"

namespace kv::test {
LabelDocument& TestDoc();
}  // namespace kv::test

namespace kv {
using test::TestDoc;
}  // namespace kv
