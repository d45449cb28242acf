#include "storage/label_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "model/data_links.h"
#include "model/ui_service.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "storage/stored_label.h"
#include "storage/label_file_info.h"
#include "storage/label_open.h"
#include "storage/label_password.h"
#include "storage/tr.h"

namespace kv {
namespace {

std::function<void()>& RefreshHook() { return HookTable<LabelStoreHooks>().refreshDesigner; }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kLabelStoreHooksListed = (RefreshHook(), true);

void ShowStop(const char* utf8) {
  Ui_MessageBox(Tr(Text_Utf8ToGbk(utf8)), kMbOk | kMbIconError);
}

constexpr const char* kOpenFailed = "文件打开失败！";

// True when this process may write the existing file at path.
bool MayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// Makes sure the backup at bak exists with exactly the given mode before its
// content is written, so the copy is never readable by more people than the
// label. False when that is not possible (then no copy is made).
bool PrepareBackup(const std::string& bak, mode_t mode) {
  const int fd = ::open(bak.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, mode) == 0;
  ::close(fd);
  return ok;
}

// Copies the old file to the backup a piece at a time: read whole, the old
// file of a large label would lie in memory beside the new one. False when
// it could not be read or written (the backup is then left as it was).
bool CopyAsBackup(const std::string& path, const std::string& bak) {
  const int in = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  AtomicFile out(bak);
  std::string piece(1 << 20, '\0');
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!out.Write(std::string_view(piece.data(), std::size_t(n)))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  return ok && out.Commit();
}

}  // namespace

int LabelStore::Load(LabelDocument& doc, std::string& path, std::int32_t& protectedFlag, std::int32_t previewMode) {
  // The open label is replaced only at the very end, so a refused file
  // leaves it as it was.
  StoredLabel read;
  std::int32_t locked = 0;
  if (!ReadDocument(doc, path, read, locked, previewMode, previewMode == 0)) return 0;
  if (locked) {
    protectedFlag = 1;
    return 1;
  }
  StoredLabel_Into(std::move(read), doc);
  return 1;
}

int LabelStore::ReadDocument(LabelDocument& doc, std::string& path, StoredLabel& out, std::int32_t& protectedFlag,
                             std::int32_t previewMode, bool dropEchoAliases) {
  // Running out of memory anywhere in the read refuses the file.
  try {
    StoredLabel read;
    read.objects = StoredLabel_TakeSpareObjects(doc);
    std::int32_t locked = 0;
    const int done = ReadFile(path, read, locked, previewMode, dropEchoAliases);
    if (!done) return 0;
    if (locked) {
      protectedFlag = 1;
      return 1;
    }
    out = std::move(read);
    return 1;
  } catch (const std::bad_alloc&) {
    ShowStop(kOpenFailed);
    return 0;
  }
}

int LabelStore::ReadFile(std::string& path, StoredLabel& doc, std::int32_t& protectedFlag,
                         std::int32_t previewMode, bool dropEchoAliases) {
  // A name without the extension reads the label file of that name with it;
  // a file saved under the bare name, with none such beside it, is read as
  // it stands.
  if ((path.size() < 4 || path.compare(path.size() - 4, 4, ".kvz") != 0) &&
      !(File_IsRegular(path) && !File_IsRegular(path + ".kvz")))
    path += ".kvz";

  const Bytes buf = File_ReadAll(path).value_or(Bytes());

  LabelOpenRules rules;
  rules.askPassword = previewMode == 0;
  rules.dropEchoAliases = dropEchoAliases;
  std::int64_t bodyEnd = 0;
  const LabelOpenResult result = LabelFile_Open(buf, doc, rules, bodyEnd);
  if (result == LabelOpenResult::kRefused) return 0;
  if (result == LabelOpenResult::kProtected) {
    protectedFlag = 1;
    return 1;
  }
  return 1;
}

int LabelStore::Save(LabelDocument& doc, const std::string& path) {
  try {
    return SaveFile(doc, path);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int LabelStore::SaveFile(LabelDocument& doc, const std::string& path) {
  if (path.empty()) return 0;
  LabelFileInfoFields stamp;
  stamp.magic = kLabelFileMagic;
  stamp.version = kLabelFileVersion;
  stamp.trailer = kLabelFileTrailer;
  LabelFileInfo_SetFields(doc.labelFileInfo, stamp);

  // The file holds hashed passwords only. The open label keeps its own label
  // password; its lock passwords take the hashed form once the file is
  // written, so later saves need not hash them again. The file is written
  // from the label itself: the plain lock passwords are swapped for their
  // hashes for the write and back after it, until the file stands.
  LabelFileInfo info = doc.labelFileInfo;
  if (!info.password.empty()) {
    info.password = Password_Hash(info.password, PasswordUse::Label);
    if (info.password.empty()) return 0;
  }
  std::map<Text, Text> lockHashes;  // one hash per distinct lock password
  for (const LabelObject& o : doc.labelObjects) {
    if (o.lockPassword.empty() || Password_IsHashed(o.lockPassword)) continue;
    auto [it, fresh] = lockHashes.try_emplace(o.lockPassword);
    if (fresh) it->second = Password_Hash(o.lockPassword, PasswordUse::ObjectLock);
    if (it->second.empty()) return 0;
  }
  std::vector<std::pair<LabelObject*, Text>> plainLocks;  // the objects given a hash, with their own password
  const auto swapLocks = [&] {
    for (auto& [o, plain] : plainLocks) std::swap(o->lockPassword, plain);
  };
  if (!lockHashes.empty()) {
    for (LabelObject& o : doc.labelObjects) {
      if (auto it = lockHashes.find(o.lockPassword); it != lockHashes.end()) plainLocks.emplace_back(&o, it->second);
    }
    swapLocks();
  }
  const Bytes file = LabelFile_WriteDocument(StoredLabel_ViewOf(doc, info, StoredLabel_PathText(doc)),
                                             LabelFile_NowText());
  swapLocks();
  if (file.empty()) return 0;
  LabelStore_RemoveStaleTemporaries(path);

  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // The new file is renamed over the old one, which the folder's rights
    // alone would allow: a file the user may not write is left alone.
    if (!MayWrite(path)) return 0;
    if (S_ISREG(st.st_mode) && Ini_ReadString(Paths_SettingsFile(), "Save", "Auto", "1") == "1") {
      // A failed backup does not stop the save; a backup this save made
      // and could not fill does not stay behind empty.
      const std::string bak = path + ".bak";
      struct stat before {};
      const bool bakExisted = ::lstat(bak.c_str(), &before) == 0;
      if (PrepareBackup(bak, st.st_mode & 07777) && !CopyAsBackup(path, bak) && !bakExisted) ::unlink(bak.c_str());
    }
  }
  if (!File_WriteAtomically(path, file)) return 0;
  swapLocks();
  return 1;
}

void LabelStore::RefreshDesigner() {
  if (RefreshHook()) RefreshHook()();
}

void LabelStore::SetRefreshDesignerHook(std::function<void()> hook) { RefreshHook() = std::move(hook); }

void StoredLabel_DropEchoAliases(StoredLabel& doc) {
  for (LabelObject& o : doc.objects) LabelObject_DropEchoAlias(o);
}

void LabelStore_RemoveStaleTemporaries(const std::string& path) {
  File_RemoveStaleTemporaries(path);
  File_RemoveStaleTemporaries(path + ".bak");
}

void LabelStore_AfterOpen(LabelDocument& doc, const std::string& path) {
  LabelStore_RemoveStaleTemporaries(path);
  const std::vector<int> unbound = DataBind_RevalidateObjects(doc.labelObjects);
  if (unbound.empty()) return;
  // A label of many such objects names the first few and counts the rest.
  constexpr std::size_t kNamed = 10;
  Text names;
  for (std::size_t i = 0; i < unbound.size() && i < kNamed; ++i) {
    if (i) names += Text_Utf8ToGbk("、");
    names += Text_Utf8ToGbk("“") + doc.labelObjects.At(unbound[i])->caption + Text_Utf8ToGbk("”");
  }
  if (unbound.size() > kNamed)
    names += Tr(Text_Utf8ToGbk("等")) + std::to_string(unbound.size()) + Tr(Text_Utf8ToGbk("个对象"));
  Ui_MessageBox(Tr(Text_Utf8ToGbk("下列对象连接的数据源或字段不存在，已取消连接：")) + names,
                kMbOk | kMbIconWarning);
}

}  // namespace kv
