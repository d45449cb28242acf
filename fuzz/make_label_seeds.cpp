// Writes the label seeds that reproduce drawing faults, with the program's
// own label writer: make_label_seeds FOLDER
//   maxicode.kvz     a MaxiCode symbol (two record types once shared a name)
//   dashed_curve.kvz a dashed 40-point curve with points far off the label
//   picture_bomb.kvz an embedded 33-byte GIF of 6403 x 8960 pixels
//   huge_values.kvz  a text and barcodes with sizes and angles at the int
//                    and float limits
//   ean_negative_module.kvz an EAN-13 of a narrow module far below 0 with
//                    its digits' font turned 90 degrees (its digit groups'
//                    gap was a float far outside any integer)
#include <cstdio>
#include <string>

#include "model/global_state.h"
#include "model/label_document.h"
#include "storage/label_store.h"

namespace {

// The label being built; each Save writes it and starts an empty one.
kv::LabelDocument g_label;

kv::LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
  kv::LabelObject o;
  o.body.kind = kind;
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
  g_label.labelObjects.Append(o);
  return *g_label.labelObjects.At(g_label.labelObjects.Count());
}

void Page() {
  g_label.labelPage.width = 40;
  g_label.labelPage.height = 30;
  g_label.labelPage.backgroundColour = 0xFFFFFF;
}

bool Save(const std::string& folder, const char* name) {
  kv::LabelStore store;
  const bool ok = store.Save(g_label, folder + "/" + name) == 1;
  if (!ok) std::fprintf(stderr, "could not write %s\n", name);
  g_label = kv::LabelDocument{};
  kv::GlobalState_ReleaseAll();
  kv::GlobalState_InitialiseAll();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_label_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  kv::GlobalState_InitialiseAll();
  bool ok = true;

  Page();
  kv::LabelObject& maxi = Add(kv::kKindBarcode2D, 200, 200, 2800, 2600);
  maxi.body.barcode2D().symbology = kv::kSymbologyMaxiCode;
  maxi.body.barcode2D().data = "[)>\x1e" "01\x1d" "96152382802\x1d" "840\x1d" "001\x1d" "1Z00004951\x1e\x04";
  maxi.body.barcode2D().moduleWidth = 30;
  ok &= Save(folder, "maxicode.kvz");

  Page();
  kv::LabelObject& curve = Add(kv::kKindCurve, 0, 0, 4000, 3000);
  curve.body.curve().penType = 2;
  curve.body.curve().points.Clear();
  for (int i = 0; i < 40; ++i)
    curve.body.curve().points.Append(kv::LabelPoint{i % 2 ? 3e9f : -3e9f, float(i) * 1e8f - 2e9f});
  ok &= Save(folder, "dashed_curve.kvz");

  Page();
  kv::LabelObject& picture = Add(kv::kKindPicture, 100, 100, 3000, 2000);
  picture.body.picture().source = kv::kPictureEmbedded;
  picture.body.picture().pictureBytes = std::string("GIF89a\x03\x19\x00\x23\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF,", 20) +
                                      std::string("\x00\x00\x00\x00\x03\x19\x00\x23\x00\x02\x02\x4C\x01\x00;", 15);
  ok &= Save(folder, "picture_bomb.kvz");

  Page();
  kv::LabelObject& text = Add(kv::kKindText, -3e38f, 100, 3e38f, 900);
  text.body.text().content = "AB12";
  text.body.text().size = 3e38f;
  text.body.text().rotation = 2147483647;
  text.body.text().charWidth = 2147483647;
  text.body.text().charHeight = -2147483647;
  text.body.text().spacing = 2147483647;
  kv::LabelObject& bar = Add(kv::kKindBarcode, 100, -3e38f, 3e38f, 3e38f);
  bar.body.barcode().data = "123456789012";
  bar.body.barcode().rotation = 90;
  kv::LabelObject& two = Add(kv::kKindBarcode2D, -3e38f, -3e38f, 3e38f, 3e38f);
  two.body.barcode2D().symbology = kv::kSymbologyQrCode;
  two.body.barcode2D().data = "x";
  ok &= Save(folder, "huge_values.kvz");

  Page();
  kv::LabelObject& ean = Add(kv::kKindBarcode, 200, 200, 3600, 2200);
  ean.body.barcode().symbology = 24;
  ean.body.barcode().data = "690123456789";
  ean.body.barcode().showText = true;
  ean.body.barcode().options.narrowModule = -3e18f;
  ean.body.barcode().font.escapement = 900;
  ok &= Save(folder, "ean_negative_module.kvz");
  return ok ? 0 : 1;
}
