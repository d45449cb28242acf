// kv_make_templates FOLDER: writes the label templates the program ships
// into FOLDER (the Template folder beside korvant): a shipping label, a
// product label with an EAN-13 barcode and a price, an A4 sheet of 3 x 7
// address labels, an asset tag, and the demonstrations of the basic shapes,
// of texts and paragraphs and of the common barcodes. Each is made from the label records and saved
// by the label store, as the designer saves a label; each text is laid out
// as the text tool lays it out, in the installed face it is drawn with.
// Runs on Qt's offscreen platform: the fonts are the system's.
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/global_state.h"
#include "model/layer_list.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "render/gdi_text_measure.h"
#include "storage/stored_label.h"
#include "storage/label_file_info.h"
#include "storage/label_store.h"
#include "variable/text_layout.h"

namespace kv {
namespace {

constexpr std::int32_t kSymbologyEan13 = 24;
constexpr std::int32_t kSymbologyCode128Auto = 33;
constexpr std::int32_t kSymbologyCode39 = 13;

Text Gbk(const char* utf8) { return Text_Utf8ToGbk(utf8); }

LabelObject& Add(LabelDocument& doc, int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  o.caption = LabelEditor::MakeObjectCaption(doc, kind);
  o.body.points = {LabelPoint{x1, y1}, LabelPoint{x2, y2}};
  doc.labelObjects.Append(o);
  return *Objects_At(doc, doc.labelObjects.Count());
}

// A text at (x, y) in hundredths of a millimetre, its characters height
// high, its box fitted to the text at that size by the text layout, which
// also gives it the device face of the installed family.
LabelObject& AddText(LabelDocument& doc, float x, float y, const char* utf8, std::int32_t height, bool bold = false) {
  LabelObject& t = Add(doc, kKindText, x, y, x + 100, y + height);
  TextSettings& text = t.body.text();
  text.content = Gbk(utf8);
  text.font.face = Gbk("宋体");
  text.font.bold = bold;
  text.font.size = int(height * 72 / 2540.0 + 0.5);
  text.size = float(height * 72 / 2540.0);
  text.backColour = kNoColour;
  GdiTextMeasure measure;
  TextObject_Layout(doc, doc.labelObjects.Count(), true, measure);
  return t;
}

ShapeStyle Outline(Colour fill = kNoColour, std::int32_t hatch = 1, Colour hatchColour = 0) {
  return ShapeStyle{1, 1, 0, fill, hatch, hatchColour};
}

void AddFrame(LabelDocument& doc, float x1, float y1, float x2, float y2) {
  Add(doc, kKindRectangle, x1, y1, x2, y2).body.rectangle() = RectangleStyle{{1, 1, 0, kNoColour, 1, 0}, false, 0, 0};
}

void AddLine(LabelDocument& doc, float x1, float y1, float x2, float y2) {
  Add(doc, kKindLine, x1, y1, x2, y2).body.line() = LineStyle{1, 1, 0, false, false, 1};
}

void AddQrCode(LabelDocument& doc, float x, float y, const char* data) {
  Barcode2DSettings& q = Add(doc, kKindBarcode2D, x, y, x + 1800, y + 1800).body.barcode2D();
  q.symbology = kSymbologyQrCode;
  q.data = data;
  q.moduleColour = 0;
  q.backgroundColour = 0xFFFFFF;
  q.moduleWidth = 20.0f;
  q.qrCode.level = 1;
  q.qrCode.mask = -1;
  q.pdf417.rowHeight = 3;
  q.microPdf417.rowHeight = 2;
}

void AddBarcode(LabelDocument& doc, float x1, float y1, float x2, float y2, std::int32_t symbology, const char* data) {
  BarcodeSettings& b = Add(doc, kKindBarcode, x1, y1, x2, y2).body.barcode();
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
void Begin(LabelDocument& doc, float width, float height, int paper, float paperWidth, float paperHeight, float gap, float margin,
           const char* description) {
  StoredLabel stored;
  stored.viewZoom = 1.0f;
  stored.page.width = width;
  stored.page.height = height;
  stored.page.backgroundColour = 0xFFFFFF;
  stored.page.hatchStyle = 1;
  stored.page.hatchColour = kNoColour;
  PrintSettings& p = stored.printSettings;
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
  stored.info.workName = Gbk(description);
  stored.info.workDescription = Gbk(description);
  StoredLabel_Into(std::move(stored), doc);
}

bool Save(LabelDocument& doc, const std::string& folder, const char* sub, const char* name) {
  const std::string dir = folder + "/" + sub;
  ::mkdir(folder.c_str(), 0755);
  ::mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/" + name + ".kvz";
  ::unlink(path.c_str());  // made anew: no backup copy of the previous build's file
  doc.labelFilePath = path;
  if (LabelStore().Save(doc, path)) return true;
  std::fprintf(stderr, "kv_make_templates: could not write %s\n", path.c_str());
  return false;
}

bool Shipping(LabelDocument& doc, const std::string& folder) {
  Begin(doc, 100, 100, 9, 100, 100, 2, 0, "快递面单，100 × 100 mm，标签打印机或 A4 纸");
  AddFrame(doc, 200, 200, 9800, 9800);
  AddText(doc, 500, 500, "快递面单", 600, true);
  AddBarcode(doc, 500, 1400, 9500, 3200, kSymbologyCode128Auto, "SF1234567890");
  AddLine(doc, 200, 3700, 9800, 3700);
  AddText(doc, 500, 3950, "收件人: 张三    电话: 138 0000 0000", 420);
  AddText(doc, 500, 4550, "地址: 某某省某某市某某区某某路 1 号", 420);
  AddLine(doc, 200, 5300, 9800, 5300);
  AddText(doc, 500, 5550, "寄件人: 李四    电话: 139 0000 0000", 350);
  AddText(doc, 500, 6050, "地址: 某某市某某路 2 号", 350);
  AddLine(doc, 200, 6800, 9800, 6800);
  AddText(doc, 500, 7100, "重量: 1.0 kg    件数: 1/1", 350);
  AddText(doc, 500, 7700, "签收: ____________", 350);
  return Save(doc, folder, "物流标签", "快递面单");
}

bool Product(LabelDocument& doc, const std::string& folder) {
  Begin(doc, 60, 40, 9, 60, 40, 2, 0, "商品标签，60 × 40 mm，品名、规格、价格和 EAN-13 条码");
  AddFrame(doc, 100, 100, 5900, 3900);
  AddText(doc, 300, 300, "品名: 示例商品", 400, true);
  AddText(doc, 300, 850, "规格: 500 g    产地: 中国", 300);
  AddText(doc, 300, 1300, "价格: ￥12.80", 550, true);
  AddBarcode(doc, 900, 2000, 5100, 3700, kSymbologyEan13, "6901234567892");
  return Save(doc, folder, "商品标签", "商品价格标签");
}

bool AddressSheet(LabelDocument& doc, const std::string& folder) {
  Begin(doc, 70, 42.3f, 4, 210, 297, 0, 0, "地址标签，A4 纸 3 × 7 张，每张 70 × 42.3 mm");
  AddText(doc, 500, 500, "收件人: ", 420, true);
  AddText(doc, 500, 1200, "地址: ", 350);
  AddText(doc, 500, 1800, "邮编: ", 350);
  AddText(doc, 500, 2400, "电话: ", 350);
  return Save(doc, folder, "地址标签", "A4地址标签3x7");
}

// An asset tag: the asset's number as Code 128 under its details.
bool AssetTag(LabelDocument& doc, const std::string& folder) {
  Begin(doc, 70, 40, 9, 70, 40, 2, 0, "固定资产标签，70 × 40 mm，资产编号、名称、部门和 Code 128 条码");
  AddFrame(doc, 100, 100, 6900, 3900);
  AddText(doc, 300, 250, "固定资产标签", 500, true);
  AddLine(doc, 100, 850, 6900, 850);
  AddText(doc, 300, 1000, "资产名称: 办公电脑", 330);
  AddText(doc, 300, 1450, "使用部门: 财务部", 330);
  AddText(doc, 300, 1900, "购置日期: 2026-01-15", 330);
  AddBarcode(doc, 600, 2400, 6400, 3750, kSymbologyCode128Auto, "ZC-000123");
  return Save(doc, folder, "其他类", "固定资产标签");
}

// Every shape the drawing tools make, each named under it.
bool BasicShapes(LabelDocument& doc, const std::string& folder) {
  Begin(doc, 100, 60, 9, 100, 60, 2, 0, "基本图形演示：直线、箭头、矩形、圆角矩形、椭圆、菱形、渐变和底纹");
  AddText(doc, 300, 200, "基本图形", 500, true);
  AddLine(doc, 300, 900, 9700, 900);
  LabelObject& arrow = Add(doc, kKindLine, 5500, 500, 9500, 500);
  arrow.body.line() = LineStyle{1, 2, 0, true, false, 1};
  Add(doc, kKindRectangle, 500, 1300, 2700, 2900).body.rectangle() = RectangleStyle{Outline(), false, 0, 0};
  AddText(doc, 700, 3000, "矩形", 300);
  Add(doc, kKindRectangle, 3100, 1300, 5300, 2900).body.rectangle() = RectangleStyle{Outline(0xF0E0C0), true, 400, 400};
  AddText(doc, 3300, 3000, "圆角矩形", 300);
  Add(doc, kKindEllipse, 5700, 1300, 7900, 2900).body.ellipse() = Outline(kNoColour, 4, 0x808080);
  AddText(doc, 5900, 3000, "椭圆", 300);
  Add(doc, kKindDiamond, 500, 3700, 2700, 5300).body.diamond() = Outline(0xC0E0F0);
  AddText(doc, 700, 5400, "菱形", 300);
  Add(doc, kKindGradient, 3100, 3700, 5300, 5300).body.gradient() = GradientFill{{0xFFFFFF, 0x804000}, 2};
  AddText(doc, 3300, 5400, "渐变", 300);
  Add(doc, kKindRectangle, 5700, 3700, 7900, 5300).body.rectangle() = RectangleStyle{Outline(kNoColour, 3, 0), false, 0, 0};
  AddText(doc, 5900, 5400, "底纹", 300);
  return Save(doc, folder, "_画基本图形", "基本图形");
}

// Texts across and turned, and a paragraph of several lines.
bool TextsAndParagraph(LabelDocument& doc, const std::string& folder) {
  Begin(doc, 100, 60, 9, 100, 60, 2, 0, "文字与段落演示：横排文字、旋转文字和多行段落");
  AddText(doc, 300, 200, "文字与段落", 500, true);
  AddText(doc, 300, 900, "横排文字 ABC 123", 400);
  LabelObject& turned = Add(doc, kKindText, 8800, 900, 9300, 1000);
  TextSettings& t = turned.body.text();
  t.content = Gbk("旋转九十度");
  t.font.face = Gbk("宋体");
  t.size = 12;
  t.font.size = 12;
  t.rotation = 90;
  t.backColour = kNoColour;
  GdiTextMeasure measure;
  TextObject_Layout(doc, doc.labelObjects.Count(), true, measure);
  const char* lines[] = {"段落可以写多行说明文字，", "每一行按输入的样子打印，", "也可以居中或右对齐。"};
  ParagraphSettings& p = Add(doc, kKindParagraph, 300, 1700, 8300, 5500).body.paragraph();
  p.lines.Clear();
  for (const char* line : lines) {
    p.lines.Append(Gbk(line));
    if (!p.typedText.empty()) p.typedText += "\r\n";
    p.typedText += Gbk(line);
  }
  p.font.face = Gbk("宋体");
  p.font.size = 14;
  p.backColour = kNoColour;
  AddFrame(doc, 200, 1600, 8400, 5600);
  return Save(doc, folder, "_画基本图形", "文字与段落");
}

// The common barcodes, each with its name: every one reads back as its data.
bool CommonBarcodes(LabelDocument& doc, const std::string& folder) {
  Begin(doc, 100, 70, 9, 100, 70, 2, 0, "常用条码演示：EAN-13、Code 128、Code 39 和 QR Code");
  AddText(doc, 300, 200, "常用条码", 500, true);
  AddText(doc, 300, 900, "EAN-13", 300);
  AddBarcode(doc, 300, 1300, 4500, 3100, kSymbologyEan13, "6901234567892");
  AddText(doc, 5200, 900, "Code 128", 300);
  AddBarcode(doc, 5200, 1300, 9700, 3100, kSymbologyCode128Auto, "KV2026-0001");
  AddText(doc, 300, 3700, "Code 39", 300);
  AddBarcode(doc, 300, 4100, 5500, 5900, kSymbologyCode39, "ABC-123");
  AddText(doc, 6600, 3700, "QR Code", 300);
  AddQrCode(doc, 6600, 4100, "HTTPS://EXAMPLE.COM/P/0001");
  return Save(doc, folder, "_画条码图形", "常用条码");
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kv_make_templates FOLDER\n", stderr);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);  // no display needed
  QGuiApplication app(argc, argv);
  // The settings of this run stay out of the user's folders.
  kv::Paths_SetOverrides(std::string(), argv[1]);
  kv::GlobalState_InitialiseAll();
  kv::Fonts_EnumerateFamilies(kv::state().installedFonts);
  const std::string folder = argv[1];
  kv::LabelDocument doc;
  const bool done = kv::Shipping(doc, folder) && kv::Product(doc, folder) && kv::AddressSheet(doc, folder) &&
                    kv::AssetTag(doc, folder) && kv::BasicShapes(doc, folder) && kv::TextsAndParagraph(doc, folder) &&
                    kv::CommonBarcodes(doc, folder);
  kv::GlobalState_ReleaseAll();
  return done ? 0 : 1;
}
