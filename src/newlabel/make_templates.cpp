// kv_make_templates FOLDER: writes the label templates the program ships
// into FOLDER (the Template folder beside korvant): a shipping label, a
// product label with an EAN-13 barcode and a price, and an A4 sheet of
// 3 x 7 address labels. Each is made from the label records and saved by
// the label store, as the designer saves a label.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "model/global_state.h"
#include "model/layer_list.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/label_document.h"
#include "storage/label_file_info.h"
#include "storage/label_store.h"

namespace kv {
namespace {

constexpr std::int32_t kSymbologyEan13 = 24;
constexpr std::int32_t kSymbologyCode128Auto = 33;

Text Gbk(const char* utf8) { return Text_Utf8ToGbk(utf8); }

LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  o.caption = LabelEditor::MakeObjectCaption(kind);
  o.body.points = {LabelPoint{x1, y1}, LabelPoint{x2, y2}};
  state().labelObjects.Append(o);
  return *Objects_At(state().labelObjects.Count());
}

// A text at (x, y) in hundredths of a millimetre, its characters height high.
void AddText(float x, float y, const char* utf8, std::int32_t height, bool bold = false) {
  const Text content = Gbk(utf8);
  LabelObject& t = Add(kKindText, x, y, x + float(content.size()) * height * 0.55f, y + height);
  t.body.text().content = content;
  t.body.text().font.face = Gbk("宋体");
  t.body.text().font.bold = bold;
  t.body.text().charHeight = height;
  t.body.text().backColour = kNoColour;
}

void AddFrame(float x1, float y1, float x2, float y2) {
  Add(kKindRectangle, x1, y1, x2, y2).body.rectangle() = RectangleStyle{{1, 1, 0, kNoColour, 1, 0}, false, 0, 0};
}

void AddLine(float x1, float y1, float x2, float y2) {
  Add(kKindLine, x1, y1, x2, y2).body.line() = LineStyle{1, 1, 0, false, false, 1};
}

void AddBarcode(float x1, float y1, float x2, float y2, std::int32_t symbology, const char* data) {
  BarcodeSettings& b = Add(kKindBarcode, x1, y1, x2, y2).body.barcode();
  b.symbology = symbology;
  b.data = data;
  b.options.narrowModule = 13;
  b.options.ratio = 2;
  b.showText = true;
  b.backgroundColour = kNoColour;
  b.font.face = "Arial";
  b.font.size = 9;
}

// An empty label of the given size on the given paper (ordinary printer,
// rows and columns worked out by the layout).
void Begin(float width, float height, int paper, float paperWidth, float paperHeight, float gap, float margin,
           const char* description) {
  LabelDocument doc;
  doc.viewZoom = 1.0f;
  doc.page.width = width;
  doc.page.height = height;
  doc.page.backgroundColour = 0xFFFFFF;
  doc.page.hatchStyle = 1;
  doc.page.hatchColour = kNoColour;
  PrintSettings& p = doc.printSettings;
  p.printerKind = 0;
  p.paperIndex = paper;
  p.paperWidth = paperWidth;
  p.paperHeight = paperHeight;
  p.horizontalGap = gap;
  p.verticalGap = gap;
  p.topMargin = margin;
  p.leftMargin = margin;
  p.startPosition = 1;
  p.autoRowsColumns = 1;
  p.quantity = 1;
  p.copies.copiesPerRecord = 1;
  p.labelPrinterColumns = 1;
  p.columns = 1;
  p.rows = 1;
  doc.info.workName = Gbk(description);
  doc.info.workDescription = Gbk(description);
  LabelDocument_ToState(std::move(doc));
}

bool Save(const std::string& folder, const char* sub, const char* name) {
  const std::string dir = folder + "/" + sub;
  ::mkdir(folder.c_str(), 0755);
  ::mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/" + name + ".kvz";
  ::unlink(path.c_str());  // made anew: no backup copy of the previous build's file
  state().labelFilePath = path;
  if (LabelStore().Save(path)) return true;
  std::fprintf(stderr, "kv_make_templates: could not write %s\n", path.c_str());
  return false;
}

bool Shipping(const std::string& folder) {
  Begin(100, 100, 9, 100, 100, 2, 0, "快递面单，100 × 100 mm，标签打印机或 A4 纸");
  AddFrame(200, 200, 9800, 9800);
  AddText(500, 500, "快递面单", 600, true);
  AddBarcode(500, 1400, 9500, 3200, kSymbologyCode128Auto, "SF1234567890");
  AddLine(200, 3700, 9800, 3700);
  AddText(500, 3950, "收件人: 张三    电话: 138 0000 0000", 420);
  AddText(500, 4550, "地址: 某某省某某市某某区某某路 1 号", 420);
  AddLine(200, 5300, 9800, 5300);
  AddText(500, 5550, "寄件人: 李四    电话: 139 0000 0000", 350);
  AddText(500, 6050, "地址: 某某市某某路 2 号", 350);
  AddLine(200, 6800, 9800, 6800);
  AddText(500, 7100, "重量: 1.0 kg    件数: 1/1", 350);
  AddText(500, 7700, "签收: ____________", 350);
  return Save(folder, "物流标签", "快递面单");
}

bool Product(const std::string& folder) {
  Begin(60, 40, 9, 60, 40, 2, 0, "商品标签，60 × 40 mm，品名、规格、价格和 EAN-13 条码");
  AddFrame(100, 100, 5900, 3900);
  AddText(300, 300, "品名: 示例商品", 400, true);
  AddText(300, 850, "规格: 500 g    产地: 中国", 300);
  AddText(300, 1300, "价格: ￥12.80", 550, true);
  AddBarcode(900, 2000, 5100, 3700, kSymbologyEan13, "6901234567892");
  return Save(folder, "商品标签", "商品价格标签");
}

bool AddressSheet(const std::string& folder) {
  Begin(70, 42.3f, 4, 210, 297, 0, 0, "地址标签，A4 纸 3 × 7 张，每张 70 × 42.3 mm");
  AddText(500, 500, "收件人: ", 420, true);
  AddText(500, 1200, "地址: ", 350);
  AddText(500, 1800, "邮编: ", 350);
  AddText(500, 2400, "电话: ", 350);
  return Save(folder, "地址标签", "A4地址标签3x7");
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kv_make_templates FOLDER\n", stderr);
    return 2;
  }
  // The settings of this run stay out of the user's folders.
  kv::Paths_SetOverrides(std::string(), argv[1]);
  kv::GlobalState_InitialiseAll();
  const std::string folder = argv[1];
  const bool done = kv::Shipping(folder) && kv::Product(folder) && kv::AddressSheet(folder);
  kv::GlobalState_ReleaseAll();
  return done ? 0 : 1;
}
