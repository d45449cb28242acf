#include "storage/stored_label.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/text.h"
#include "storage/label_password.h"

namespace kv {
namespace {

bool ReadDocument(const Bytes& bytes, StoredLabel& doc, const LabelReadOptions& options);

// The file information from the work name to the password field, which the
// caller passes in its stored form. (The header before it, magic and
// version, and the trailer are the file checks' own.)
template <typename Ar, typename Info, typename Field>
void WalkInformation(Ar& ar, Info& i, Field& passwordField) {
  for (auto* t : {&i.workName, &i.workDescription, &i.author, &i.postalCode, &i.address, &i.telephone, &i.fax,
                  &i.email, &i.homePage}) {
    ar.T(*t);
  }
  ar.I(i.showTipOnOpen);
  ar.I(i.reserved);
  ar.T(passwordField);
}

template <typename Ar, typename Page>
void WalkPage(Ar& ar, Page& p) {
  ar.F(p.width);
  ar.F(p.height);
  ar.I(p.shape);
  ar.I(p.backgroundColour);
  ar.I(p.hatchStyle);
  ar.I(p.hatchColour);
  ar.D(p.backgroundPicture);
  ar.I(p.cornerAngle);
  ar.I(p.reserved);
  ar.T(p.reservedText);
}

// Asks the processor to bring the memory from p to p + bytes into its cache.
void PrefetchBytes(const void* p, std::size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at, 0, 3);
}

// A read over a list read before writes objects whose records, texts and
// rows lie anywhere in memory, each found through the one before it; on a
// label too large for the cache, every one of them is a wait on main
// memory. The objects a few places ahead are asked for in stages, each
// through what the stage before brought in: the object, its kind's record,
// then a symbol's row list and the record's main texts, then the rows.
void PrefetchAhead(const std::vector<LabelObject>& items, std::size_t k) {
  if (k + 5 < items.size()) PrefetchBytes(&items[k + 5], sizeof(LabelObject));
  if (k + 3 < items.size()) {
    Body_WithOwnRecord(items[k + 3].body, [](const auto& record) { PrefetchBytes(&record, sizeof record); });
  }
  const auto text = [](const auto& t) { PrefetchBytes(t.data(), t.size() + 1); };
  if (k + 2 < items.size()) {
    const LabelObjectBody& body = items[k + 2].body;
    switch (body.kind) {
      case kKindText: text(body.text().content); text(body.text().fontDetails.faceBytes); break;
      case kKindBarcode: text(body.barcode().data); break;
      case kKindParagraph: text(body.paragraph().typedText); break;
      case kKindBarcode2D: {
        const auto& rows = body.barcode2D().moduleRows.Items();
        PrefetchBytes(rows.data(), rows.size() * sizeof(Text));
        text(body.barcode2D().data);
        text(body.barcode2D().cachedData);
        break;
      }
      default: break;
    }
  }
  if (k + 1 < items.size() && items[k + 1].body.kind == kKindBarcode2D) {
    for (const Text& row : items[k + 1].body.barcode2D().moduleRows.Items()) text(row);
  }
}

// The object list. Loading charges every object its size in memory against
// a budget that grows with the file (kObjectMemoryBase) and stops at the end
// of the data; false when the count or the objects exceed the budget.
// Saving, objectStarted is called before each object is written.
struct NoMark {
  void operator()() const {}
};
template <typename Ar, typename Objects, typename Mark = NoMark>
bool WalkObjects(Ar& ar, Objects& objects, Mark&& objectStarted = {}) {
  if constexpr (!Ar::kLoading) {
    ar.N(objects, kMinObjectEntryBytes, [&](const LabelObject& o) {
      objectStarted();
      LabelFile_WalkObject(ar, o);
    });
  } else {
    LabelReader& r = ar.reader();
    const std::int32_t count = r.Count(kMinObjectEntryBytes);
    const std::size_t budget = kObjectMemoryBase + kObjectMemoryPerFileByte * r.size();
    // A count the budget cannot hold is refused before anything is read.
    if (static_cast<std::size_t>(count) > budget / kObjectFootprint) return false;
    // Room for every object, so the list never moves while it grows.
    // Objects the list already holds (the storage of a list read before)
    // are set empty and read where they are: their texts, lists and the
    // record of their kind keep their storage, so a label read again
    // allocates next to nothing; each keeps its own kind's record alone.
    auto& items = objects.Items();
    const std::size_t held = items.size();
    items.reserve(static_cast<std::size_t>(count));
    std::size_t used = 0;
    std::size_t k = 0;
    bool fits = true;
    for (; k < static_cast<std::size_t>(count) && !r.AtEnd(); ++k) {
      used += kObjectFootprint;
      if (used > budget) {
        fits = false;
        break;
      }
      // A 2-D symbol's rows stay where they were: a snapshot's walk reads
      // every row of its list anew, in the texts that held the rows before
      // (a file holds none, so a file's read empties them with the rest).
      if (k < held) {
        PrefetchAhead(items, k);
        LabelObjectBody& body = items[k].body;
        std::vector<Text> priorRows;
        if (ar.Snapshot() && body.kind == kKindBarcode2D) priorRows.swap(body.barcode2D().moduleRows.Items());
        items[k].EmptyKeepingRoom();
        if (!priorRows.empty()) body.barcode2D().moduleRows.Items().swap(priorRows);
      } else {
        items.emplace_back();
      }
      LabelFile_WalkObject(ar, items[k]);
      if (k < held) items[k].body.ReleaseOtherRecords();
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(std::min(k, items.size())), items.end());
    if (!fits) return false;
  }
  return true;
}

// Everything from the creation time to the guide lines; modifiedTime is the
// text written as, or read into, the modification time.
template <typename Ar, typename Doc, typename Time>
bool WalkBody(Ar& ar, Doc& doc, Time& modifiedTime) {
  if (ar.Since(3.5f)) {
    ar.T(doc.info.createdTime);
    ar.T(modifiedTime);
  }
  ar.I(doc.currentObjectIndex);
  ar.N(doc.selectedObjects, 4, [&](auto& index) { ar.I(index); });
  ar.F(doc.viewZoom);
  ar.T(doc.labelFilePath);
  WalkPage(ar, doc.page);
  if (!WalkObjects(ar, doc.objects)) return false;
  LabelFile_WalkPrintSettings(ar, doc.printSettings);
  if (ar.Since(1.92f)) {
    ar.N(doc.guideLines, 8, [&](auto& g) {
      ar.I(g.orientation);
      ar.F(g.position);
    });
  }
  return true;
}

// An undo snapshot: the information from the work name on, with the
// password as held, then the body without the zoom. mark(part) is called
// where each part of the layout begins (part: the member, or nullptr before
// each object).
template <typename Ar, typename Info, typename Current, typename Selection, typename Path, typename Page,
          typename Objects, typename Print, typename Guides, typename Mark>
bool WalkSnapshot(Ar& ar, Info& info, Current& current, Selection& selection, Path& path, Page& page,
                  Objects& objects, Print& print, Guides& guides, Mark&& mark) {
  WalkInformation(ar, info, info.password);
  ar.T(info.createdTime);
  ar.T(info.modifiedTime);
  mark(&SnapshotLayout::current);
  ar.I(current);
  ar.N(selection, 4, [&](auto& index) { ar.I(index); });
  mark(&SnapshotLayout::path);
  ar.T(path);
  WalkPage(ar, page);
  mark(&SnapshotLayout::objects);
  if (!WalkObjects(ar, objects, [&] { mark(nullptr); })) return false;
  mark(nullptr);
  LabelFile_WalkPrintSettings(ar, print);
  ar.N(guides, 8, [&](auto& g) {
    ar.I(g.orientation);
    ar.F(g.position);
  });
  return true;
}

}  // namespace

Bytes LabelSnapshot_Write(const LabelDocument& doc, List<SharedBytes>& picturePool, Bytes room,
                          SnapshotLayout* layout) {
  Bytes out = std::move(room);
  out.clear();
  out.reserve(1024 + doc.labelObjects.Items().size() * 256);
  LabelWriter w(out);
  LabelSaving ar(w, &picturePool);
  const Text path = StoredLabel_PathText(doc);
  if (layout) {
    *layout = {};
    layout->objectStarts.reserve(doc.labelObjects.Items().size() + 1);
  }
  const auto mark = [&](std::uint32_t SnapshotLayout::*part) {
    if (!layout) return;
    const auto at = static_cast<std::uint32_t>(std::min<std::size_t>(out.size(), UINT32_MAX));
    if (part) layout->*part = at;
    else layout->objectStarts.push_back(at);
  };
  WalkSnapshot(ar, doc.labelFileInfo, doc.currentObjectIndex, doc.selectedObjects, path, doc.labelPage,
               doc.labelObjects, doc.printSettings, doc.guideLines, mark);
  // Offsets past 4 GiB are not kept: such a snapshot has no layout.
  if (layout && out.size() >= UINT32_MAX) *layout = {};
  return out;
}

namespace {

// Whether bytes [begin, end) of a and of b are the same.
bool SameRange(const Bytes& a, std::size_t aBegin, std::size_t aEnd, const Bytes& b, std::size_t bBegin,
               std::size_t bEnd) {
  return aEnd - aBegin == bEnd - bBegin && aEnd <= a.size() && bEnd <= b.size() &&
         std::memcmp(a.data() + aBegin, b.data() + bBegin, aEnd - aBegin) == 0;
}

// A layout that can be the one of these bytes.
bool Fits(const Bytes& bytes, const SnapshotLayout& l) {
  if (l.objectStarts.empty() || !(l.current <= l.path && l.path <= l.objects && l.objects < l.objectStarts.front()))
    return false;
  return std::is_sorted(l.objectStarts.begin(), l.objectStarts.end()) && l.objectStarts.back() <= bytes.size();
}

}  // namespace

bool LabelSnapshot_ObjectsStep(const Bytes& from, const SnapshotLayout& fromLayout, const Bytes& to,
                               const SnapshotLayout& toLayout, const List<SharedBytes>& picturePool,
                               std::size_t most, SnapshotObjectsStep& step) {
  step = {};
  if (!Fits(from, fromLayout) || !Fits(to, toLayout) ||
      fromLayout.objectStarts.size() != toLayout.objectStarts.size())
    return false;
  const SnapshotLayout& f = fromLayout;
  const SnapshotLayout& t = toLayout;
  // Everything but the current object, the selection and the objects is the same.
  if (!SameRange(from, 0, f.current, to, 0, t.current) ||
      !SameRange(from, f.path, f.objectStarts.front(), to, t.path, t.objectStarts.front()) ||
      !SameRange(from, f.objectStarts.back(), from.size(), to, t.objectStarts.back(), to.size()))
    return false;
  const std::size_t count = f.objectStarts.size() - 1;
  for (std::size_t k = 0; k < count; ++k) {
    if (SameRange(from, f.objectStarts[k], f.objectStarts[k + 1], to, t.objectStarts[k], t.objectStarts[k + 1]))
      continue;
    if (step.indices.size() == most) return false;
    step.indices.push_back(static_cast<int>(k + 1));
  }
  try {
    LabelReader r(to, std::int64_t(t.current) + 1, kLabelFileVersion);
    LabelLoading ar(r, LabelReadOptions{}, &picturePool);
    ar.I(step.currentObjectIndex);
    ar.N(step.selectedObjects, 4, [&](auto& index) { ar.I(index); });
    if (r.position() != std::int64_t(t.path) + 1) return false;
    step.objects.resize(step.indices.size());
    for (std::size_t k = 0; k < step.indices.size(); ++k) {
      const std::size_t at = std::size_t(step.indices[k] - 1);
      r.set_position(std::int64_t(t.objectStarts[at]) + 1);
      LabelFile_WalkObject(ar, step.objects[k]);
      // Each object is read exactly to where the next begins.
      if (r.position() != std::int64_t(t.objectStarts[at + 1]) + 1) return false;
    }
  } catch (const std::bad_alloc&) {
    step = {};
    return false;
  }
  return true;
}

bool LabelSnapshot_Read(const Bytes& snapshot, const List<SharedBytes>& picturePool, StoredLabel& doc) {
  try {
    LabelReader r(snapshot, 1, kLabelFileVersion);
    LabelLoading ar(r, LabelReadOptions{}, &picturePool);
    doc.selectedObjects.Clear();
    doc.guideLines.Clear();
    // A snapshot is read exactly as it was written: to its last byte, and
    // not one past it.
    return WalkSnapshot(ar, doc.info, doc.currentObjectIndex, doc.selectedObjects, doc.labelFilePath, doc.page,
                        doc.objects, doc.printSettings, doc.guideLines, [](std::uint32_t SnapshotLayout::*) {}) &&
           r.position() == static_cast<std::int64_t>(snapshot.size()) + 1;
  } catch (const std::bad_alloc&) {
    doc.objects.Clear();
    return false;
  }
}

StoredLabelView StoredLabel_View(const StoredLabel& doc) {
  return {doc.info,         doc.currentObjectIndex, doc.selectedObjects, doc.viewZoom,  doc.labelFilePath,
          doc.page,         doc.objects,            doc.printSettings,   doc.guideLines};
}

StoredLabelView StoredLabel_ViewOf(const LabelDocument& doc, const LabelFileInfo& info, const Text& labelFilePath) {
  return {info,          doc.currentObjectIndex, doc.selectedObjects, static_cast<float>(doc.viewZoom), labelFilePath,
          doc.labelPage, doc.labelObjects,       doc.printSettings,   doc.guideLines};
}

Bytes LabelFile_WriteDocument(const StoredLabel& doc, const Text& modifiedTime) {
  return LabelFile_WriteDocument(StoredLabel_View(doc), modifiedTime);
}

Bytes LabelFile_WriteDocument(const StoredLabelView& doc, const Text& modifiedTime) {
  Text passwordField;
  if (!doc.info.password.empty()) {
    passwordField = LabelFile_EncodePassword(doc.info.password);
    if (passwordField.empty()) return {};
  }
  // Written at once into room for all of it: grown by doubling, the file of
  // a large label with pictures would lie in memory two and three times over.
  std::size_t estimate = 4096 + doc.objects.Items().size() * 1024;
  for (const LabelObject& o : doc.objects)
    if (o.body.kind == kKindPicture) estimate += o.body.picture().pictureBytes.size();
  Bytes out;
  out.reserve(estimate);
  LabelWriter w(out);
  w.Raw(std::string_view(kLabelFileMagic, 7));
  w.Float(kLabelFileVersion);
  LabelSaving ar(w);
  WalkInformation(ar, doc.info, passwordField);
  WalkBody(ar, doc, modifiedTime);
  w.Int(kLabelFileTrailer);
  return out;
}

void LabelFile_ReadHeader(LabelReader& r, LabelFileInfo& info) {
  info.version = r.Float();
  r.set_version(info.version);
  LabelLoading ar(r);
  WalkInformation(ar, info, info.password);
}

bool LabelFile_ReadBody(LabelReader& r, StoredLabel& doc, const LabelReadOptions& options) {
  LabelLoading ar(r, options);
  if (!WalkBody(ar, doc, doc.info.modifiedTime)) return false;
  // A damaged file may name objects that are not there.
  const int n = doc.objects.Count();
  if (doc.currentObjectIndex < 0 || doc.currentObjectIndex > n) doc.currentObjectIndex = 0;
  auto& sel = doc.selectedObjects.Items();
  std::erase_if(sel, [n](std::int32_t index) { return index < 1 || index > n; });
  return true;
}

bool LabelFile_ReadDocument(const Bytes& bytes, StoredLabel& doc, const LabelReadOptions& options) {
  try {
    return ReadDocument(bytes, doc, options);
  } catch (const std::bad_alloc&) {
    doc = StoredLabel{};
    return false;
  }
}

namespace {

bool ReadDocument(const Bytes& bytes, StoredLabel& doc, const LabelReadOptions& options) {
  doc = StoredLabel{};
  if (bytes.size() < 11 || bytes.compare(0, 7, kLabelFileMagic) != 0) return false;
  LabelReader r(bytes, 8);
  doc.info.magic = kLabelFileMagic;
  doc.info.trailer = kLabelFileTrailer;
  LabelFile_ReadHeader(r, doc.info);
  if (!std::isfinite(doc.info.version) || doc.info.version > kLabelFileVersion) return false;
  if (!doc.info.password.empty()) {
    const Bytes plain = LabelFile_DecodePassword(doc.info.password);
    doc.info.password = Password_FromStored(plain.substr(0, plain.find('\0')));
  }
  return LabelFile_ReadBody(r, doc, options);
}

}  // namespace

Text StoredLabel_PathText(const LabelDocument& doc) {
  // A path read from a file may hold bytes that are no GBK, or no UTF-8
  // once converted; while the document keeps that path, its bytes stand.
  const Text& stored = doc.labelFilePathBytes;
  return !stored.empty() && Text_GbkToUtf8(stored) == doc.labelFilePath ? stored : Text_Utf8ToGbk(doc.labelFilePath);
}

StoredLabel StoredLabel_Of(const LabelDocument& doc) {
  StoredLabel stored;
  stored.info = doc.labelFileInfo;
  stored.currentObjectIndex = doc.currentObjectIndex;
  stored.selectedObjects = doc.selectedObjects;
  stored.viewZoom = static_cast<float>(doc.viewZoom);
  stored.labelFilePath = StoredLabel_PathText(doc);
  stored.page = doc.labelPage;
  stored.objects = doc.labelObjects;
  stored.printSettings = doc.printSettings;
  stored.guideLines = doc.guideLines;
  return stored;
}

List<LabelObject> StoredLabel_TakeSpareObjects(LabelDocument& doc) {
  List<LabelObject> spare = std::move(doc.spareObjects);
  doc.spareObjects.Clear();
  return spare;
}

void StoredLabel_ContentInto(StoredLabel&& stored, LabelDocument& doc) {
  doc.labelFileInfo = std::move(stored.info);
  doc.currentObjectIndex = stored.currentObjectIndex;
  doc.selectedObjects = std::move(stored.selectedObjects);
  doc.labelPage = std::move(stored.page);
  doc.labelObjects.Items().swap(stored.objects.Items());
  // The replaced objects stay, with their storage, for the next read to
  // overwrite; the larger list is kept.
  if (stored.objects.Items().capacity() > doc.spareObjects.Items().capacity())
    doc.spareObjects = std::move(stored.objects);
  doc.printSettings = std::move(stored.printSettings);
  doc.guideLines = std::move(stored.guideLines);
  doc.grabbedGuide = 0;  // the grab named a line of the list just replaced
}

void StoredLabel_Into(StoredLabel&& stored, LabelDocument& doc) {
  // Everything that may allocate comes first, so the moves cannot be cut
  // short and leave the label half replaced.
  std::string path = Text_GbkToUtf8(stored.labelFilePath);
  const double zoom = stored.viewZoom;
  Text pathBytes = std::move(stored.labelFilePath);
  StoredLabel_ContentInto(std::move(stored), doc);
  doc.viewZoom = zoom;
  doc.labelFilePath = std::move(path);
  doc.labelFilePathBytes = std::move(pathBytes);
}

Text LabelFile_DateTimeText(const std::tm& time) {
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, "%d年%d月%d日", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
  if (time.tm_sec != 0) {
    n += std::snprintf(buf + n, sizeof buf - n, "%d时%d分%d秒", time.tm_hour, time.tm_min, time.tm_sec);
  } else if (time.tm_min != 0) {
    n += std::snprintf(buf + n, sizeof buf - n, "%d时%d分", time.tm_hour, time.tm_min);
  } else if (time.tm_hour != 0) {
    n += std::snprintf(buf + n, sizeof buf - n, "%d时", time.tm_hour);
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
