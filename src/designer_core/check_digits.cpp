#include "designer_core/check_digits.h"

#include "barcode/encode/barcode_base.h"
#include "model/global_state.h"
#include "model/label_object.h"
#include "model/layer_list.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "interaction/edit_step.h"

namespace kv {

namespace {

bool Digits(const Text& text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

bool CheckDigit_Expected(int symbology, const Text& fullText, CheckDigitRule& rule) {
  const BarcodeBase base;
  std::size_t first = 0, count = 0;
  switch (symbology) {
    case 23: count = 7; break;
    case 24: count = 12; break;
    case 25: count = 11; break;
    case 26: case 27: count = 6; break;
    case 45: first = 2; count = 8; break;
    default: return false;
  }
  const std::size_t position = first + count + 1;
  if (symbology == 45) {
    // Two letters, eight digits, the check digit and two letters.
    if (fullText.size() < position - 1 || fullText.size() > position + 2 || !Digits(fullText, first, count))
      return false;
    rule.digit = base.UpuS10CheckDigit(fullText.substr(first, count))[0];
  } else {
    if (fullText.size() < count || fullText.size() > count + 1 || !Digits(fullText, 0, fullText.size())) return false;
    const int d = base.CheckDigitForType(symbology, fullText.substr(0, count));
    if (d < 0 || d > 9) return false;
    rule.digit = static_cast<char>('0' + d);
  }
  rule.position = static_cast<int>(position);
  return true;
}

namespace {

// Asks about each barcode whose check digit is wrong and corrects it on Yes;
// a No stops the run. The number corrected.
int CorrectCheckDigits(LabelDocument& doc, bool& stopped) {
  GlobalState& s = state();
  const int count = doc.labelObjects.Count();
  int corrected = 0;
  for (int i = 1; i <= count && !stopped; ++i) {
    // A hidden or password-locked barcode is not asked about nor corrected.
    LabelObject* o = EditStep_Target(doc, i, EditPath::kPage);
    if (!o || o->body.kind != kKindBarcode) continue;
    BarcodeSettings& b = o->body.barcode();
    const Text full = b.addCharacters ? b.prefix + b.data + b.suffix : b.data;
    CheckDigitRule rule;
    if (!CheckDigit_Expected(b.symbology, full, rule)) continue;
    const std::size_t at = std::size_t(rule.position - 1);
    if (at < full.size() && full[at] == rule.digit) continue;
    const Text question = Tr("条码") + Tr("“") + full + Tr("”") + Tr("校验码不正确，应该等于") + Text(1, rule.digit) +
                          Tr("，请问是否修正？");
    if (Ui_MessageBox(question, kMbYesNo | kMbIconQuestion) != kIdYes) {
      stopped = true;
      break;
    }
    Text fixed = full;
    if (at < fixed.size()) {
      fixed[at] = rule.digit;
    } else {
      fixed.push_back(rule.digit);
    }
    if (b.addCharacters) {
      const std::size_t pre = b.prefix.size(), suf = b.suffix.size();
      b.prefix = fixed.substr(0, pre);
      b.suffix = fixed.substr(fixed.size() - suf);
      b.data = fixed.substr(pre, fixed.size() - pre - suf);
    } else {
      b.data = fixed;
    }
    // The barcode page shows the current object's new text without applying it again.
    if (i == doc.currentObjectIndex && LayerList_Hooks().showObjectProperties) {
      s.updatingControls = true;
      LayerList_Hooks().showObjectProperties(kKindBarcode);
      s.updatingControls = false;
    }
    ++corrected;
  }
  return corrected;
}

}  // namespace

void BarcodeCheck_VerifyAll(LabelDocument& doc) {
  bool stopped = false;
  // Corrections made before a No are kept and recorded like those of a whole run.
  if (!EditStep_Label(doc, [&] { return CorrectCheckDigits(doc, stopped) > 0; }) && !stopped)
    Ui_MessageBox(Tr("没有发现错误！"), kMbOk | kMbIconInformation);
}

}  // namespace kv
