// 工具 > 校对条码的正确性: the check digit the user typed in every EAN-8,
// EAN-13, UPC-A, UPC-E and mail barcode of the label, each wrong one offered
// for correction with a Yes/No question.
#pragma once

#include <string>

#include "model/common_records.h"
#include "model/label_document.h"

namespace kv {

// The digit a barcode's full text should carry and where (1-based), for a
// symbology whose last digit is a check digit. False for another symbology,
// or a text that is not of the checked length or not digits where checked.
struct CheckDigitRule {
  int position = 0;
  char digit = 0;
};
bool CheckDigit_Expected(int symbology, const Text& fullText, CheckDigitRule& rule);

// Walks the label's barcodes; corrections of one run are one undo step.
// "没有发现错误！" when nothing was corrected (and no question was answered No).
void BarcodeCheck_VerifyAll(LabelDocument& doc);

}  // namespace kv
