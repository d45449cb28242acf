/*
 * Turns a label document into the bytes of a label file and back, and carries it to and from the
 * global state. Writing and reading visit the fields in the same order, with no tags between them,
 * so a field added on one side needs its twin at the same place on the other. Reading takes the
 * header first, because its version gates the later fields and its password arrives encoded, and
 * then the body. Lists are bounded by the bytes left in the file, and objects also by a memory
 * budget.
 */
#include "storage/label_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "model/global_state.h"
#include "platform/text.h"
#include "storage/label_password.h"

namespace kv {
namespace {
bool ReadDocument(const Bytes& bytes, LabelDocument& doc, const LabelReadOptions& options);
}  // namespace

// The current file version is written whatever doc.info.version says, and the modified time comes
// from the argument, not from doc.info. Empty bytes mean failure, so a caller must test for them
// before replacing a file.
Bytes LabelFile_WriteDocument(const LabelDocument& doc, const Text& modifiedTime) {
  Text passwordField;
  if (!doc.info.password.empty()) {
    passwordField = LabelFile_EncodePassword(doc.info.password);
    // An empty field reads back as "no password", so a password that cannot be encoded stops the
    // write instead of producing an unprotected file.
    if (passwordField.empty()) return {};
  }
  Bytes out;
  out.reserve(4096 + doc.objects.Items().size() * 256);
  LabelWriter w(out);
  w.Raw(std::string_view(kLabelFileMagic, 7));
  w.Float(kLabelFileVersion);
  const LabelFileInfo& i = doc.info;
  for (const Text* t : {&i.workName, &i.workDescription, &i.author, &i.postalCode, &i.address, &i.telephone,
                        &i.fax, &i.email, &i.homePage}) {
    w.Text(*t);
  }
  w.Int(i.showTipOnOpen);
  w.Int(i.reserved);
  w.Text(passwordField);
  w.Text(i.createdTime);
  w.Text(modifiedTime);

  w.Int(doc.currentObjectIndex);
  w.Count(doc.selectedObjects.Items().size());
  for (std::int32_t index : doc.selectedObjects) w.Int(index);
  w.Float(doc.viewZoom);
  w.Text(doc.labelFilePath);

  const LabelPage& p = doc.page;
  w.Float(p.width);
  w.Float(p.height);
  w.Int(p.shape);
  w.Int(static_cast<std::int32_t>(p.backgroundColour));
  w.Int(p.hatchStyle);
  w.Int(static_cast<std::int32_t>(p.hatchColour));
  // Written as counted bytes because a picture may contain zero bytes, at which Text would cut it.
  w.Bytes(p.backgroundPicture);
  w.Int(p.cornerAngle);
  w.Int(p.reserved);
  w.Text(p.reservedText);

  w.Count(doc.objects.Items().size());
  for (const LabelObject& o : doc.objects) LabelFile_WriteObject(w, o);
  LabelFile_WritePrintSettings(w, doc.printSettings);
  w.Count(doc.guideLines.Items().size());
  for (const GuideLine& g : doc.guideLines) {
    w.Int(g.orientation);
    w.Float(g.position);
  }
  // The trailer has to be the last four bytes: LabelFile_Open looks for it at the end of the
  // buffer before it reads anything else.
  w.Int(kLabelFileTrailer);
  return out;
}

// Expects the reader at the version, just behind the magic. The password is left in its stored,
// encoded form; the caller decodes it before the document is used.
void LabelFile_ReadHeader(LabelReader& r, LabelFileInfo& info) {
  info.version = r.Float();
  // The gates in the body ask the reader for the version, so it must be set before the body is
  // read.
  r.set_version(info.version);
  for (Text* t : {&info.workName, &info.workDescription, &info.author, &info.postalCode, &info.address,
                  &info.telephone, &info.fax, &info.email, &info.homePage}) {
    *t = r.Text();
  }
  info.showTipOnOpen = r.Int();
  info.reserved = r.Int();
  info.password = r.Text();
}

// Needs a reader whose version LabelFile_ReadHeader has set. It returns false only when the
// objects exceed the memory budget; the document is then partly filled and must be discarded.
bool LabelFile_ReadBody(LabelReader& r, LabelDocument& doc, const LabelReadOptions& options) {
  // A version 3.0 file has the current object index here. Reading two texts from it would shift
  // every later field.
  if (r.Since(3.5f)) {
    doc.info.createdTime = r.Text();
    doc.info.modifiedTime = r.Text();
  }
  doc.currentObjectIndex = r.Int();
  const std::int32_t selected = r.Count(4);
  for (std::int32_t k = 0; k < selected; ++k) doc.selectedObjects.Append(r.Int());
  doc.viewZoom = r.Float();
  doc.labelFilePath = r.Text();

  LabelPage& p = doc.page;
  p.width = r.Float();
  p.height = r.Float();
  p.shape = r.Int();
  p.backgroundColour = static_cast<Colour>(r.Int());
  p.hatchStyle = r.Int();
  p.hatchColour = static_cast<Colour>(r.Int());
  p.backgroundPicture = r.Bytes();
  p.cornerAngle = r.Int();
  p.reserved = r.Int();
  p.reservedText = r.Text();

  const std::int32_t count = r.Count(kMinObjectEntryBytes);
  // A file of n drawn objects has at least 68 * n bytes, and the per-byte factor is the footprint
  // divided by 68, rounded up. The budget therefore covers n footprints even without the 32 MiB
  // base.
  const std::size_t budget = kObjectMemoryBase + kObjectMemoryPerFileByte * r.size();
  std::size_t used = 0;
  // Room for every object the budget allows, so the list never moves its
  // kilobyte-sized records while it grows.
  doc.objects.Items().reserve(std::min(static_cast<std::size_t>(count), budget / kObjectFootprint));
  // The count is bounded at 48 bytes per entry, but entries may be longer, so the data can run out
  // first. Stopping at the end avoids appending objects made of nothing but zeros.
  for (std::int32_t k = 0; k < count && !r.AtEnd(); ++k) {
    // Charged before the read, so the object that would break the budget is never built.
    used += kObjectFootprint;
    if (used > budget) return false;
    doc.objects.Append(LabelFile_ReadObject(r));
  }
  doc.printSettings = LabelFile_ReadPrintSettings(r, options);
  if (r.Since(1.92f)) {
    // A guide line takes 8 bytes, an int32 and a float.
    const std::int32_t guides = r.Count(8);
    for (std::int32_t k = 0; k < guides; ++k) {
      GuideLine g;
      g.orientation = r.Int();
      g.position = r.Float();
      doc.guideLines.Append(g);
    }
  }

  // A damaged file may name objects that are not there.
  const int n = doc.objects.Count();
  // Object numbers are 1-based and 0 means no current object. With 3 objects, a current index of 4
  // becomes 0 and a selection of 0, 2, 4 shrinks to 2.
  if (doc.currentObjectIndex < 0 || doc.currentObjectIndex > n) doc.currentObjectIndex = 0;
  auto& sel = doc.selectedObjects.Items();
  std::erase_if(sel, [n](std::int32_t index) { return index < 1 || index > n; });
  return true;
}

// Running out of memory counts as an unreadable file: the half-built document is dropped and the
// caller gets an empty one with false.
bool LabelFile_ReadDocument(const Bytes& bytes, LabelDocument& doc, const LabelReadOptions& options) {
  try {
    return ReadDocument(bytes, doc, options);
  } catch (const std::bad_alloc&) {
    doc = LabelDocument{};
    return false;
  }
}

namespace {

bool ReadDocument(const Bytes& bytes, LabelDocument& doc, const LabelReadOptions& options) {
  doc = LabelDocument{};
  // 11 bytes are the 7 of the magic and the 4 of the version. Reader positions are 1-based, so the
  // version starts at position 8.
  if (bytes.size() < 11 || bytes.compare(0, 7, kLabelFileMagic) != 0) return false;
  LabelReader r(bytes, 8);
  doc.info.magic = kLabelFileMagic;
  doc.info.trailer = kLabelFileTrailer;
  LabelFile_ReadHeader(r, doc.info);
  // A NaN version would pass the "newer" comparison, as every ordered comparison with NaN is
  // false; hence the separate finite test.
  if (!std::isfinite(doc.info.version) || doc.info.version > kLabelFileVersion) return false;
  if (!doc.info.password.empty()) {
    const Bytes plain = LabelFile_DecodePassword(doc.info.password);
    // Only the part before the first zero byte is the password; without a zero byte find gives
    // npos and substr keeps everything.
    doc.info.password = Password_FromStored(plain.substr(0, plain.find('\0')));
  }
  return LabelFile_ReadBody(r, doc, options);
}

}  // namespace

// Copies, so the open label stays as it is while the document is written.
LabelDocument LabelDocument_FromState() {
  GlobalState& s = state();
  LabelDocument doc;
  doc.info = s.labelFileInfo;
  doc.currentObjectIndex = s.currentObjectIndex;
  doc.selectedObjects = s.selectedObjects;
  doc.viewZoom = static_cast<float>(s.viewZoom);
  // A path read from a file may hold bytes that are no GBK, or no UTF-8
  // once converted; while the open label keeps that path, its bytes stand.
  const Text& stored = s.store.labelFilePathBytes;
  // The stored bytes are used only while they still convert to the current path. Once the path has
  // changed, they belong to another file and the new path is converted instead.
  doc.labelFilePath = !stored.empty() && Text_GbkToUtf8(stored) == s.labelFilePath
                          ? stored
                          : Text_Utf8ToGbk(s.labelFilePath);
  doc.page = s.labelPage;
  doc.objects = s.labelObjects;
  doc.printSettings = s.printSettings;
  doc.guideLines = s.guideLines;
  return doc;
}

void LabelDocument_ToState(LabelDocument&& doc) {
  GlobalState& s = state();
  // Everything that may allocate comes first, so the moves below cannot be
  // cut short and leave the label half replaced.
  std::string path = Text_GbkToUtf8(doc.labelFilePath);
  s.labelFileInfo = std::move(doc.info);
  s.currentObjectIndex = doc.currentObjectIndex;
  s.selectedObjects = std::move(doc.selectedObjects);
  s.viewZoom = doc.viewZoom;
  s.labelFilePath = std::move(path);
  s.store.labelFilePathBytes = std::move(doc.labelFilePath);
  s.labelPage = std::move(doc.page);
  s.labelObjects = std::move(doc.objects);
  s.printSettings = std::move(doc.printSettings);
  s.guideLines = std::move(doc.guideLines);
}

// Trailing zero units are left out, inner ones are kept: 14:30:00 gives hours and minutes,
// 14:00:00 only the hour, midnight only the date, and 09:00:05 all three. Six numbers of at most
// 11 characters and six units of 3 UTF-8 bytes make 84 bytes, so n stays inside the buffer.
Text LabelFile_DateTimeText(const std::tm& t) {
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, "%d年%d月%d日", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  if (t.tm_sec != 0) {
    n += std::snprintf(buf + n, sizeof buf - n, "%d时%d分%d秒", t.tm_hour, t.tm_min, t.tm_sec);
  } else if (t.tm_min != 0) {
    n += std::snprintf(buf + n, sizeof buf - n, "%d时%d分", t.tm_hour, t.tm_min);
  } else if (t.tm_hour != 0) {
    n += std::snprintf(buf + n, sizeof buf - n, "%d时", t.tm_hour);
  }
  return Text_Utf8ToGbk(buf);
}

Text LabelFile_NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LabelFile_DateTimeText(local);
}

}  // namespace kv
