// A whole label as the label file holds it, and its (de)serialiser. Loading
// parses into a fresh document and swaps it into the shared state only at
// the end; the undo snapshots use the same serialiser without the file checks.
#pragma once

#include <cstdint>
#include <ctime>

#include "model/label_document.h"
#include "model/label_object.h"
#include "model/label_page.h"
#include "model/print_settings.h"
#include "storage/label_blocks.h"

namespace kv {

struct StoredLabel {
  LabelFileInfo info;  // password: the stored form after a read (hashed, or plain from older files)
  std::int32_t currentObjectIndex = 0;
  List<std::int32_t> selectedObjects;
  float viewZoom = 0;
  Text labelFilePath;  // GBK, as stored in the file
  LabelPage page;
  List<LabelObject> objects;
  PrintSettings printSettings;
  List<GuideLine> guideLines;  // empty for files older than 1.92
  bool operator==(const StoredLabel&) const = default;
};

// A label to write where its parts live: the shared label is written from
// its own records, never from a copy of its objects. It refers to what it
// was made from, so it lives no longer than the one write.
struct StoredLabelView {
  const LabelFileInfo& info;
  std::int32_t currentObjectIndex = 0;
  const List<std::int32_t>& selectedObjects;
  float viewZoom = 0;
  const Text& labelFilePath;
  const LabelPage& page;
  const List<LabelObject>& objects;
  const PrintSettings& printSettings;
  const List<GuideLine>& guideLines;
};
StoredLabelView StoredLabel_View(const StoredLabel& doc);
// The document with the information and the stored path given.
StoredLabelView StoredLabel_ViewOf(const LabelDocument& doc, const LabelFileInfo& info, const Text& labelFilePath);

// The whole file: magic, version 6.5, every block, the trailer. The password
// field holds LabelFile_EncodePassword of info.password (empty: none);
// modifiedTime is written as the file's modification time. Returns empty
// bytes when a non-empty password could not be encoded.
Bytes LabelFile_WriteDocument(const StoredLabelView& doc, const Text& modifiedTime);
Bytes LabelFile_WriteDocument(const StoredLabel& doc, const Text& modifiedTime);

// Header: the version (into doc.info and the reader's gate) and the
// information words up to the raw password field.
void LabelFile_ReadHeader(LabelReader& r, LabelFileInfo& info);
// Everything after the password field. Indices that do not name an object
// are cleared, so the document is always consistent. False when the objects
// would take more memory than the file's size allows (kObjectMemoryBase).
bool LabelFile_ReadBody(LabelReader& r, StoredLabel& doc, const LabelReadOptions& options);

// Reads bytes made by LabelFile_WriteDocument back, without the file checks
// and without asking for the password (the field is decoded into
// info.password). False when the bytes are not a label of a known version,
// or too large a label for memory.
bool LabelFile_ReadDocument(const Bytes& bytes, StoredLabel& doc, const LabelReadOptions& options);

// An undo snapshot: the document without the file's magic, version, zoom
// and trailer, passwords as held, pictures as numbers in the picture pool
// (a picture the pool lacks is appended to it), and the cached rendering of
// two-dimensional barcodes. Written from doc, into the storage of room (its
// bytes dropped), which a snapshot let go can hand on.
// With layout, where its parts begin goes there (an empty layout past 4 GiB).
Bytes LabelSnapshot_Write(const LabelDocument& doc, List<SharedBytes>& picturePool, Bytes room = {},
                          SnapshotLayout* layout = nullptr);
// What a step from snapshot `from` (the document as it is) to snapshot `to`
// changes, when the two differ only in the current object, the selection and
// at most `most` objects, the same number of them: the indices (1-based,
// ascending) of the objects that differ, those objects read from `to`, and
// its current object and selection.
struct SnapshotObjectsStep {
  std::vector<int> indices;
  std::vector<LabelObject> objects;
  std::int32_t currentObjectIndex = 0;
  List<std::int32_t> selectedObjects;
};
// False, with step empty, when they differ in more, a layout does not fit
// its bytes, or an object cannot be read.
bool LabelSnapshot_ObjectsStep(const Bytes& from, const SnapshotLayout& fromLayout, const Bytes& to,
                               const SnapshotLayout& toLayout, const List<SharedBytes>& picturePool,
                               std::size_t most, SnapshotObjectsStep& step);
// Reads a snapshot into doc. The caller fills doc.info, doc.page and
// doc.printSettings first: the snapshot overwrites only what it holds (the
// information from the work name on, the page, the print settings with the
// optional records it carries), so the rest keeps those values. Objects
// are read fresh, each from the empty object (into the list last replaced
// when doc has no list storage); viewZoom is left alone. False when the objects would take
// more memory than the snapshot's size allows.
bool LabelSnapshot_Read(const Bytes& snapshot, const List<SharedBytes>& picturePool, StoredLabel& doc);

// The document's path as the label file stores it (GBK).
Text StoredLabel_PathText(const LabelDocument& doc);

// The document as a stored label (a copy of it), and a stored label put in
// its place. The stored path text comes back byte for byte as long as the
// document's path is the one the stored label brought. The replaced objects
// are kept with their storage (LabelDocument::spareObjects) for the next
// read to overwrite; no guide line stays grabbed.
StoredLabel StoredLabel_Of(const LabelDocument& doc);
void StoredLabel_Into(StoredLabel&& stored, LabelDocument& doc);
// The same, but the document keeps its path and zoom (an undo restore: the
// zoom is no part of the history, and the file is where the label was last
// saved).
void StoredLabel_ContentInto(StoredLabel&& stored, LabelDocument& doc);
// The object list last replaced, to read a label into (a read overwrites
// its objects in place and drops those left over): a label of tens of
// thousands of objects is then read without mapping and faulting in a new
// list of its size, or allocating its texts again, every time.
List<LabelObject> StoredLabel_TakeSpareObjects(LabelDocument& doc);

// Local date and time as the label file writes it: "%d年%d月%d日" followed by
// the non-zero time parts, GBK.
Text LabelFile_DateTimeText(const std::tm& time);
Text LabelFile_NowText();

}  // namespace kv
