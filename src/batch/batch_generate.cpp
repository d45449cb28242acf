/*
 * Turns a start number and a set of rules into a list of barcode values and writes that list into
 * a column of the batch grid. The start is tested first, then counted on from value to value with
 * a fresh check character each time, and the list is at last evened out, shuffled, segmented and
 * given its prefix and suffix. Check characters are worked out before that last stage, so they do
 * not cover the prefix, the suffix or padding zeros. Generation appends to the caller's vector,
 * and filling the grid empties it.
 */
#include "batch/batch_generate.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "barcode/encode/barcode_base.h"
#include "model/translation.h"
#include "platform/text.h"
#include "variable/serial.h"
#include "variable/text_segment.h"

namespace kv {

namespace {

// Drops inner spaces too, unlike Trimmed; other white space stays.
Text WithoutBlanks(const Text& text) {
  Text out;
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

Text Trimmed(const Text& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // An all-blank text must leave here: substr from npos would throw.
  if (first == Text::npos) return Text();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const char kHint128[] = "    Code 128 码可表示全部 128 个 ASCII 字符，有 A、B、C 三个字符集，最后一个字符是按模 103 计算的校验字符。";
const char kHintGs1[] = "    UCC/EAN-128 码以 FNC1 开头，数据由应用标识符(AI)及其数据组成，用于物流和贸易单元的标识。";
const char kHint25[] = "    交叉 25 码由数字组成，两个数字一对，一个用条、一个用空表示，位数必须是偶数，可加模 10 校验码。";
const char kHintMore[] = "    请参阅相关资料文献！";
const char kHintUpcSupp[] = "   配合UPC码使用！";

// code, text, checked, enabled, length, digits, upper, hint
const std::vector<BatchKind> kKinds = {
    {1000, "10进制流水号(0～9)", false, false, 0, true, false, "    生成一般0~9内的流水数据。"},
    {1001, "16进制流水号(0～9,A～F)", false, false, 0, false, true, "    生成0~9，A~F内的流水数据。"},
    {1002, "26字母流水号(A～Z)", false, false, 0, false, true, "    生成26个字母A~Z内的流水数据。"},
    {1003, "36进制流水号(数字+字母)", false, false, 0, false, true, "    生成26个字母A~Z和0~9组合的流水数据。"},
    {1004, "32进制(去除I,L,O,Q的进制)", false, false, 0, false, true,
     "    生成26个字母A~Z和0~9组合(去除I,L,O,Q字母)的流水数据。"},
    {24, "EAN-13/JAN-13", true, false, 12, true, false,
     "    EAN-13国际商品条码。共 13 位数字组成，最后一位是校验码，根据前 12 位数字计算得出。"},
    {23, "EAN-8/JAN-8", true, false, 7, true, false,
     "    EAN-8国际商品条码。共 8 位数字组成，最后一位是校验码，根据前 7 位数字计算得出。是EAN-13的缩短版。"},
    {25, "UPC-A", true, false, 11, true, false,
     "    UPC-A国际商品条码。共 12 位数字组成，最后一位是校验码，根据前 11 位数字计算得出。"},
    {26, "UPC-E", true, false, 6, true, false, ""},  // the hint is built with its quotes
    {28, "UPC_Supp2", false, false, 2, true, false, kHintUpcSupp},
    {29, "UPC_Supp5", false, false, 5, true, false, kHintUpcSupp},
    {15, "Code 128 A", true, false, 0, false, true, kHint128},
    {16, "Code 128 B", true, false, 0, false, false, kHint128},
    {17, "Code 128 C", true, false, 0, true, false, kHint128},
    {33, "Code 128 Auto", true, false, 0, false, false,
     "自动码根据CODE 128码符号长度最小原则，自动选择起始字符、切换字符和转换字符表示不同的128码。"},
    {30, "EAN/UCC 128 A", true, false, 0, false, true, kHintGs1},
    {31, "EAN/UCC 128 B", true, false, 0, false, false, kHintGs1},
    {32, "EAN/UCC 128 C", true, false, 0, true, false, kHintGs1},
    {34, "EAN/UCC 128 Auto", true, false, 0, false, false,
     "自动码根据CODE 128码符号长度最小原则，自动选择起始字符、切换字符和转换字符表示不同的128码。"},
    {43, "EAN/UCC 128 Mulit", false, false, 0, false, false, kHintMore},
    {22, "Codabar( 库德巴码 )", false, false, 0, false, true,
     "    库德巴码由数字 0~9、起止字符 A~D 和六个特殊字符(- $ : / . +)组成。"},
    {13, "Code 39", false, true, 0, false, true,
     "    39码可表示数字、大写字母和 - . 空格 $ / + % 共 44 个字符，可加模 43 校验字符。"},
    {14, "Code 39 Extended", false, true, 0, false, true,
     "    39码的全ASCII形式。使用2个字符可以将128个ASCII全部字符集进行编码，这2个字符由($,+,%,/)四个字符中的一个和26个英文字母的一个构成。"},
    {18, "Code 93", false, false, 0, false, true, "    93码可表示与 39 码相同的字符，密度更高，带两个校验字符。"},
    {19, "Code 93 Extended", false, false, 0, false, true,
     "    93码的全ASCII形式。使用2个字符可以将128个ASCII全部字符集进行编码，这2个字符由($,+,%,/)四个字符中的一个和26个英文字母的一个构成。"},
    {10, "Interleaved 2of5", false, true, 0, true, false, kHint25},
    {11, "Industrial 2of5 ", false, true, 0, true, false, "    工业 25 码只用条表示数字，空不表示信息，可加模 10 校验码。"},
    {12, "Matrix 25( 矩阵25码 )", false, true, 0, true, false, "    矩阵 25 码由数字组成，每个数字由三条两空表示，可加模 10 校验码。"},
    {38, "EAN-14", true, false, 16, true, false,
     "    UCC/EAN-128条码前2位应用标识符为01的数据，其含义为全球贸易项目代码（Global Trade Item Number简称GTIN）"},
    {36, "ITF-14", false, true, 13, true, false, kHint25},
    {39, "SCC-14 (ITF)", false, true, 13, true, false, kHint25},
    {40, "SCC-14 (EAN-128)", true, false, 16, true, false,
     "    UCC/EAN-128条码前2位应用标识符为01的数据，其含义为全球贸易项目代码（Global Trade Item Number简称GTIN）"},
    {37, "SSCC-18", true, false, 20, true, false,
     "    UCC/EAN-128条码前2位应用标识符为00的数据，其含义为系列货运包装箱代码(Serial Shipping Container Code,简称SSCC)"},
    {46, "Code 11", false, false, 0, false, false, kHintMore},
    {48, "LOGMARS", false, true, 0, false, true,
     "    39码可表示数字、大写字母和 - . 空格 $ / + % 共 44 个字符，可加模 43 校验字符。"},
    {47, "Telepen", false, false, 0, false, false, kHintMore},
    {20, "Code MSI", false, false, 0, true, false, "    MSI 码只表示数字，每个数字由四位二进制的条空表示。"},
    {21, "Code PostNet", false, false, 0, true, false, "    PostNet 码用长短条表示邮政编码的数字。"},
    {44, "药品监管码", true, false, 20, true, false, "    药品电子监管码共 20 位数字，以 Code 128 C 字符集表示。"},
    {35, "电子监管码", false, false, 20, true, false, "    电子监管码以 UCC/EAN-128 码表示，应用标识符为 21。"},
    {45, "邮件条码", true, false, 8, true, false,
     "    挂号邮件条码共 13 个字符，用 Code 128 的 A、C 字符集表示：前 2 位为邮件种类代码，中间 8 位序号加 1 位校验码，最后 2 位为省级行政区划代码。"},
};

// Includes 27, which has no row in kKinds but shares the body width 6 of 26.
bool IsEanFamily(int code) { return code >= 23 && code <= 27; }
bool IsTwoOfFive(int code) { return code == 10 || code == 11 || code == 12 || code == 36 || code == 39; }
bool IsCode39(int code) { return code == 13 || code == 14 || code == 48; }

// Width of the counted body of the EAN/UPC and mail numbers.
std::size_t BodyWidth(int code) {
  // 0 means no fixed width, and the generator then counts the text by its other branches.
  switch (code) {
    case 23: return 7;
    case 24: return 12;
    case 25: return 11;
    case 26: case 27: return 6;
    case kBatchMail: return 8;
    default: return 0;
  }
}

// Every code other than the four serial kinds counts in decimal, the symbologies included.
std::int32_t RadixOf(int code) {
  switch (code) {
    case kBatchSerial16: return kRadix16;
    case kBatchSerial26: return kRadix26;
    case kBatchSerial36: return kRadix36;
    case kBatchSerial32: return kRadix32;
    default: return kRadix10;
  }
}

// The check digit makes the length even, so the body before it must be odd: "123" stays and gives
// 4 digits, "1234" becomes "01234" and gives 6.
Text Mod10Even(const BarcodeBase& base, const Text& body) {
  const Text even = body.size() % 2 == 0 ? "0" + body : body;
  return even + base.Mod10CheckDigit(even);
}

}  // namespace

const std::vector<BatchKind>& BatchGen_Kinds() { return kKinds; }

// Null for a code the table does not have; 27 finds the row of 26.
const BatchKind* BatchGen_FindKind(int code) {
  for (const BatchKind& k : kKinds) {
    if (k.code == code || (code == 27 && k.code == 26)) return &k;
  }
  return nullptr;
}

// The check character of a start number as typed, or an empty text while there is none: a blank
// box, a body not yet at its full width, a check that is switched off, or a kind without one.
Text BatchGen_StartCheckChar(const BarcodeBase& base, int code, const Text& box, bool useCheck) {
  const Text start = WithoutBlanks(box);
  if (start.empty()) return Text();
  const std::size_t width = BodyWidth(code);
  if (IsEanFamily(code)) {
    // The width is measured on the box as typed, so for code 24 a digit appears at exactly 12
    // characters.
    return box.size() == width ? std::to_string(base.CheckDigitForType(code, start)) : Text();
  }
  if (code == kBatchMail) return box.size() == width ? base.UpuS10CheckDigit(start) : Text();
  if (IsCode39(code)) return useCheck ? base.Code39CheckChar(start) : Text();
  if (IsTwoOfFive(code)) {
    if (!useCheck) return Text();
    // Padded to an odd length as in Mod10Even, so that the digit shown is the one the generator
    // appends.
    return base.Mod10CheckDigit(start.size() % 2 == 1 ? start : "0" + start);
  }
  return Text();
}

// An empty result means the inputs may be used; otherwise it is the translated message for the
// first rule that is broken.
Text BatchGen_CheckInputs(const BatchRules& rules) {
  if (WithoutBlanks(rules.start).empty()) return Tr("请输入起始数字！");
  const std::size_t length = Trimmed(rules.start).size();
  if (IsEanFamily(rules.code) && length != BodyWidth(rules.code)) {
    return Tr(("长度不对！应为" + std::to_string(BodyWidth(rules.code)) + "个数字。").c_str());
  }
  if (rules.code == kBatchMail && (Trimmed(rules.prefix).size() != 2 || Trimmed(rules.suffix).size() != 2)) {
    return Tr("请在附加字符中输入正确的“邮件种类代码”或“省级行政区划分码”");
  }
  return Text();
}

// Appends the series to values, each number copies + 1 times. The first value is built on its own;
// each later one is counted from the one before it. When progress stops the run or a number cannot
// be made, the values appended so far stay in the list.
BatchOutcome BatchGen_GenerateBySymbology(const BarcodeBase& base, const BatchRules& rules, std::vector<Text>& values,
                                          const BatchProgress& progress) {
  const int code = rules.code;
  const Text start = Trimmed(rules.start);
  const bool twoOfFive = IsTwoOfFive(code) && rules.useCheck;
  const bool code39 = IsCode39(code) && rules.useCheck;
  Text first = start;
  if (IsEanFamily(code) || code == kBatchMail) {
    // Only the first value takes its check character from the rules; later ones compute theirs.
    first = start + rules.startCheck;
  } else if (twoOfFive) {
    first = Mod10Even(base, start);
  } else if (code39) {
    first = start + base.Code39CheckChar(start);
  }
  // Counts are whole numbers of 32 bits, so that no product below overflows.
  const auto clamp32 = [](std::int64_t v) { return std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX); };
  // rules.copies counts the extra ones: 0 still gives each number once.
  const std::int64_t copies = clamp32(rules.copies) + 1;
  const std::int64_t count = clamp32(rules.count);
  // With copies 2 and count 5, copy mode makes 3 + 4 = 7 values and the counting modes 3 * 5 = 15.
  // A count below 1 still yields the first number.
  const std::int64_t total =
      rules.mode == BatchMode::kCopy ? std::max<std::int64_t>(copies, 0) + std::max<std::int64_t>(count - 1, 0)
                                     : std::max<std::int64_t>(copies, 0) * std::max<std::int64_t>(count, 1);
  // The reservation stops at 4194304 entries, so a huge count does not claim all its memory at
  // once; beyond that the vector grows as it fills.
  values.reserve(values.size() + static_cast<std::size_t>(std::min<std::int64_t>(total, 1 << 22)));
  std::int64_t made = 0;
  // Progress is told every few thousand values, so that it costs nothing.
  auto append = [&](const Text& v, std::int64_t times) {
    for (std::int64_t i = 0; i < times; ++i) {
      values.push_back(v);
      // made advances only when there is a progress callback, which is asked after every 4096th
      // value; its false ends the run.
      if (progress && (++made & 0xFFF) == 0 && !progress(made, total)) return false;
    }
    return true;
  };
  if (!append(first, copies)) return BatchOutcome::kStopped;
  if (rules.mode == BatchMode::kCopy) {
    return append(first, count - 1) ? BatchOutcome::kComplete : BatchOutcome::kStopped;
  }
  // The smallest 64-bit number has no positive counterpart, so it is raised by one before the
  // negation below.
  const std::int64_t step = std::max<std::int64_t>(rules.step, -INT64_MAX);
  const std::int64_t delta = rules.mode == BatchMode::kDecrease ? -step : step;
  const std::size_t width = BodyWidth(code);
  Text value = first;
  for (std::int64_t n = 1; n < count; ++n) {
    Text next;
    if (width != 0) {
      // Leaves out the check character at the end, which must not take part in the count: with
      // step 1, "690123456789" and its digit become "690123456790" and a new digit.
      const Text part = value.substr(0, std::min(width, value.size()));
      const Text body = Serial_Add(part, kRadix10, delta);
      // A body that outgrows its width would make a different, wrong code.
      if (body == "-1" || body.size() != part.size()) return BatchOutcome::kCannotGenerate;
      next = code == kBatchMail ? body + base.UpuS10CheckDigit(body)
                                : body + std::to_string(base.CheckDigitForType(code, body));
    } else if (twoOfFive || code39) {
      // Cuts off the old check character; the empty test keeps size() - 1 from wrapping. A zero
      // that Mod10Even put in front is counted as part of the body, so while the sum keeps its
      // width the body stays odd and gains no further zero.
      const Text body = Serial_Add(value.substr(0, value.empty() ? 0 : value.size() - 1), kRadix10, delta);
      if (body == "-1") return BatchOutcome::kCannotGenerate;
      next = twoOfFive ? Mod10Even(base, body) : body + base.Code39CheckChar(body);
    } else {
      // No check character here, so the whole value is counted. Code 39 and 2 of 5 kinds come this
      // way too when their check is off.
      next = Serial_Add(value, RadixOf(code), delta);
      if (next == "-1") return BatchOutcome::kCannotGenerate;
    }
    if (!append(next, copies)) return BatchOutcome::kStopped;
    // Moved only after append has copied it.
    value = std::move(next);
  }
  return BatchOutcome::kComplete;
}

// Only the first and last values set the length, so this must run before a shuffle. With "98"
// first and "101" last the target is 3: "98" becomes "098", while "101" becomes "0101" and is cut
// back to its last 3 characters.
void BatchGen_UnifyLength(std::vector<Text>& values) {
  if (values.empty() || values.front().size() == values.back().size()) return;
  const std::size_t a = values.front().size(), b = values.back().size();
  const std::size_t target = std::max(a, b);
  const Text zeros(target - std::min(a, b), '0');
  for (Text& v : values) {
    Text padded = zeros + v;
    v = padded.size() > target ? padded.substr(padded.size() - target) : std::move(padded);
  }
}

BatchSystemRandom::BatchSystemRandom() : engine_(std::random_device{}()) {}

// Both ends are included, and n must be at least 1. The distribution is made anew for each draw;
// the sequence lives in engine_.
std::int64_t BatchSystemRandom::Draw(std::int64_t n) {
  return std::uniform_int_distribution<std::int64_t>(1, n)(engine_);
}

namespace {

// A list with removal and insertion at any position in logarithmic time (an
// implicit treap over value indexes), so that the shuffle of a long list
// does not cost its square.
class PositionList {
 public:
  // Node 0 stands for no node, so value i has node i + 1. The fixed seed only shapes the tree; the
  // order of the list starts as 0 to n - 1 and is changed by Take and PutBefore alone.
  explicit PositionList(std::size_t n) : nodes_(n + 1) {
    std::mt19937 priorities(12345);
    for (std::size_t i = 1; i <= n; ++i) {
      nodes_[i].priority = priorities();
      nodes_[i].size = 1;
      root_ = Merge(root_, static_cast<std::uint32_t>(i));
    }
  }
  // Takes out the node at 0-based position p.
  std::uint32_t Take(std::size_t p) {
    // Two cuts isolate one node. p must lie inside the list; the node comes out without children,
    // as a tree of size 1 that PutBefore can merge back.
    auto [left, rest] = Split(root_, p);
    auto [node, right] = Split(rest, 1);
    root_ = Merge(left, right);
    return node;
  }
  // p counts in the list without the node; p equal to its length would append.
  void PutBefore(std::size_t p, std::uint32_t node) {
    auto [left, right] = Split(root_, p);
    root_ = Merge(Merge(left, node), right);
  }
  // Value indexes (0-based) in list order.
  std::vector<std::uint32_t> Order() const {
    // An in-order walk with a stack of its own; node numbers go back to value indexes by
    // subtracting 1.
    std::vector<std::uint32_t> out;
    out.reserve(nodes_.size());
    std::vector<std::uint32_t> stack;
    std::uint32_t t = root_;
    while (t || !stack.empty()) {
      while (t) {
        stack.push_back(t);
        t = nodes_[t].left;
      }
      t = stack.back();
      stack.pop_back();
      out.push_back(t - 1);
      t = nodes_[t].right;
    }
    return out;
  }

 private:
  // left and right are indexes into nodes_, size counts the subtree with its root, and a parent's
  // priority is never below its child's.
  struct Node {
    std::uint32_t left = 0, right = 0, size = 0, priority = 0;
  };
  std::uint32_t Size(std::uint32_t t) const { return t ? nodes_[t].size : 0; }
  // Needed after each change of a child, once the children's own sizes are right, as Split finds
  // positions by them.
  void Update(std::uint32_t t) { nodes_[t].size = 1 + Size(nodes_[t].left) + Size(nodes_[t].right); }
  // Every node of a comes before those of b in the result. The higher priority becomes the root,
  // which keeps the expected depth logarithmic.
  std::uint32_t Merge(std::uint32_t a, std::uint32_t b) {
    if (!a || !b) return a ? a : b;
    if (nodes_[a].priority > nodes_[b].priority) {
      nodes_[a].right = Merge(nodes_[a].right, b);
      Update(a);
      return a;
    }
    nodes_[b].left = Merge(a, nodes_[b].left);
    Update(b);
    return b;
  }
  // The first k nodes and the rest.
  std::pair<std::uint32_t, std::uint32_t> Split(std::uint32_t t, std::size_t k) {
    if (!t) return {0, 0};
    // With k or more nodes on the left the cut lies there, and t goes to the second part.
    // Otherwise t and its left side belong to the first: for k = 4 and 2 nodes on the left, 4 - 2
    // - 1 = 1 more comes from the right.
    if (Size(nodes_[t].left) >= k) {
      auto [l, r] = Split(nodes_[t].left, k);
      nodes_[t].left = r;
      Update(t);
      return {l, t};
    }
    auto [l, r] = Split(nodes_[t].right, k - Size(nodes_[t].left) - 1);
    nodes_[t].right = l;
    Update(t);
    return {t, r};
  }
  std::vector<Node> nodes_;
  std::uint32_t root_ = 0;
};

}  // namespace

void BatchGen_Shuffle(std::vector<Text>& values, BatchRandom& random) {
  const std::size_t n = values.size();
  // Also keeps n - 2 below from wrapping.
  if (n < 2) return;
  PositionList list(n);
  // Each pass moves whatever then stands at the two front and the two back places, so a list of n
  // values sees 4n moves.
  const std::size_t positions[4] = {0, 1, n - 1, n - 2};
  for (std::size_t pass = 0; pass < n; ++pass) {
    for (std::size_t p : positions) {
      const std::uint32_t node = list.Take(p);
      const std::int64_t before = random.Draw(static_cast<std::int64_t>(n - 1));
      // The list is one shorter after Take, so a draw of 1 to n - 1 gives a place before one of
      // the remaining nodes: for n = 5, a draw of 4 puts it before the last of the 4 left. The
      // clamp holds any BatchRandom to that range.
      list.PutBefore(static_cast<std::size_t>(std::clamp<std::int64_t>(before, 1, static_cast<std::int64_t>(n - 1)) - 1),
                     node);
    }
  }
  std::vector<Text> shuffled;
  shuffled.reserve(n);
  // Each index occurs once in the order, so no text is moved from twice.
  for (std::uint32_t i : list.Order()) shuffled.push_back(std::move(values[i]));
  values = std::move(shuffled);
}

// Padding comes before the shuffle, which would change the first and last values it measures by.
// Values go to rows 1 onward, as row 0 is the header, and the vector is left empty.
void BatchGen_FillGrid(BatchGrid& grid, std::vector<Text>& values, const BatchRules& rules, int currentColumn,
                       BatchRandom& random) {
  if (rules.unifyLength) BatchGen_UnifyLength(values);
  if (rules.shuffle) BatchGen_Shuffle(values, random);
  // Must precede the test of currentColumn, which goes by the new column count.
  if (grid.ColumnCount() < 3) {
    grid.SetColumnCount(3);
    BatchGen_SetGridHeaders(grid);
  }
  const bool segment = !WithoutBlanks(rules.segmentRule).empty();
  Text separator = rules.segmentSeparator;
  auto decorate = [&](Text& v) {
    // Segmented first, so the rule's groups apply to the bare value and not to the prefix or
    // suffix.
    if (segment) v = Text_Segment(v, rules.segmentRule, separator);
    if (!rules.prefix.empty() || !rules.suffix.empty()) v = rules.prefix + v + rules.suffix;
  };
  // Capped so that n + 1 still fits an int.
  const int n = static_cast<int>(std::min<std::size_t>(values.size(), 0x7FFFFFFE));
  // Without a usable value column, or with only the header present, the row count is set to fit
  // the list and column 2 takes the values.
  if (currentColumn < 2 || currentColumn >= grid.ColumnCount() || grid.RowCount() <= 1) {
    grid.SetRowCount(n + 1);
    for (int i = 1; i <= n; ++i) {
      Text& v = values[static_cast<std::size_t>(i - 1)];
      decorate(v);
      grid.SetChecked(i, true);
      grid.SetCell(i, 1, "1");
      grid.SetCell(i, 2, std::move(v));
    }
  } else {
    if (n + 1 > grid.RowCount()) grid.Reserve(n + 1);
    for (int i = 1; i <= n; ++i) {
      // Rows already there keep their check mark and column 1; only rows added for surplus values
      // get both. Rows past the last value stay as they are.
      if (i >= grid.RowCount()) {
        grid.SetRowCount(i + 1);
        grid.SetChecked(i, true);
        grid.SetCell(i, 1, "1");
      }
      Text& v = values[static_cast<std::size_t>(i - 1)];
      decorate(v);
      grid.SetCell(i, currentColumn, std::move(v));
    }
  }
  // The texts were moved into the grid, so the emptied list gives its memory back too.
  values.clear();
  values.shrink_to_fit();
}

}  // namespace kv
