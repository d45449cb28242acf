// Hostile label files: a flood of minimal objects and password fields that
// announce or inflate to huge sizes. The program runs under a memory limit
// that it sets itself (kDataLimit); each case must be refused with the usual
// message, quickly, without the process running out of memory.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <zlib.h>

#include <fstream>

#include "legacy_writer.h"
#include "storage/stored_label.h"
#include "storage/label_password.h"
#include "storage/label_store.h"
#include "test_support.h"

namespace kv {
namespace {

// The memory bound of every case: 256 MiB of data for the whole program
// (the unbounded reader took several times that for the flood alone).
// Sanitizers reserve terabytes of their own, so their builds run unlimited.
constexpr rlim_t kDataLimit = rlim_t(256) << 20;
[[maybe_unused]] const bool kLimited = test::LimitProcessData(kDataLimit);

// A 6.5 file of count table objects (kind 11, no block): 56 bytes each.
Bytes Flood(int count) {
  test::LegacyFile f(6.5f);
  f.Objects(count);
  for (int i = 0; i < count; ++i) {
    f.ObjectHeader("", "", kKindTable);
    f.ObjectEnd();
  }
  f.PrintSettings();
  return f.Finish();
}

// A zlib stream of n zero bytes, made in pieces.
Bytes Zeros(std::size_t n) {
  z_stream zs{};
  EXPECT_EQ(deflateInit(&zs, Z_BEST_COMPRESSION), Z_OK);
  static const Bytes kPiece(1 << 20, '\0');
  Bytes out;
  char chunk[1 << 16];
  for (std::size_t left = n;;) {
    const std::size_t take = std::min(left, kPiece.size());
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(kPiece.data()));
    zs.avail_in = static_cast<uInt>(take);
    left -= take;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(chunk);
      zs.avail_out = sizeof chunk;
      rc = deflate(&zs, flush);
      out.append(chunk, sizeof chunk - zs.avail_out);
    } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&zs);
  return out;
}

// A password frame announcing `announced` bytes, whose stream inflates to `inflated`.
Text BombField(std::uint32_t announced, std::size_t inflated) {
  Bytes frame("\x0D\x0F\x3E\x03", 4);
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((announced >> (8 * i)) & 0xFF));
  return LabelFile_FrameToField(frame + Zeros(inflated));
}

class LabelHostileTest : public test::StateTest {
 protected:
  void SetUp() override {
    ++testsRun;
    StateTest::SetUp();
    LabelObject o;
    o.caption = "open";
    TestDoc().labelObjects.Append(o);
  }
  // Loads the bytes as a file; the processor seconds the load took (its
  // work, which a busy machine does not stretch).
  double Load(const Bytes& bytes, int expected) {
    std::string path = dir_.Write("hostile.kvz", bytes);
    std::int32_t flag = 0;
    const double start = test::ThreadSeconds();
    EXPECT_EQ(LabelStore().Load(TestDoc(), path, flag, 0), expected);
    return test::ThreadSeconds() - start;
  }
  test::ScriptedUi ui_;
  static inline int testsRun = 0;
};

// Processor time bound for each refusal, far above its work.
constexpr double kSeconds = 5.0 * test::kSanitizerTime;

TEST_F(LabelHostileTest, FloodOfMinimalObjectsIsRefused) {
  if (!test::kSanitized) { ASSERT_TRUE(kLimited) << "could not set the memory limit"; }
  // 11 MB of 56-byte entries: 200,000 objects that may take some kilobytes
  // each in memory. The reader refuses the count against its budget (32 MiB
  // + what drawn objects of the file's size would take) before it reads an
  // object.
  const Bytes flood = Flood(200000);
  const std::size_t before = test::PeakResidentBytes();
  EXPECT_LT(Load(flood, 0), kSeconds);
  EXPECT_LT(test::PeakResidentBytes() - before, std::size_t(128) << 20);
  EXPECT_EQ(ui_.MessagesUtf8(), std::vector<std::string>{"文件打开失败！"});
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  EXPECT_EQ(TestDoc().labelObjects.At(1)->caption, "open");
  StoredLabel doc;
  EXPECT_FALSE(LabelFile_ReadDocument(flood, doc, {}));
}

TEST_F(LabelHostileTest, ObjectBudgetFollowsTheFileSize) {
  // 150,000 entries of 56 bytes (a kind no tool draws) need more than the
  // budget of their 8.4 MB file; 3,000 fit it.
  struct Case {
    int objects;
    int result;
  };
  for (const Case& c : {Case{150000, 0}, Case{3000, 1}}) {
    const Bytes bytes = Flood(c.objects);
    EXPECT_LT(Load(bytes, c.result), kSeconds) << c.objects;
    EXPECT_EQ(TestDoc().labelObjects.Count(), c.result == 1 ? c.objects : 1) << c.objects;
    StoredLabel doc;
    EXPECT_EQ(LabelFile_ReadDocument(bytes, doc, {}), c.result == 1) << c.objects;
  }
}

TEST_F(LabelHostileTest, PasswordBombsAreRefusedBeforeTheQuestion) {
  struct Case {
    const char* name;
    std::uint32_t announced;
    std::size_t inflated;
  };
  for (const Case& c : {Case{"announces 600 MB", 600u << 20, 64u << 20},
                        Case{"announces 4 KB, inflates to 64 MB", 4096, 64u << 20},
                        Case{"announces 4 GB", 0xFFFFFFFFu, 1 << 20}}) {
    test::LegacyFile f(6.5f, BombField(c.announced, c.inflated));
    f.Objects(0);
    f.PrintSettings();
    test::ScriptedUi ui;
    ui.AnswerInput("x");
    EXPECT_LT(Load(f.Finish(), 0), kSeconds) << c.name;
    EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"文件打开失败！"}) << c.name;
    EXPECT_TRUE(ui.asked().size() == 1) << c.name;  // the message only, no question
    EXPECT_EQ(TestDoc().labelObjects.At(1)->caption, "open") << c.name;
  }
}

// Bytes of data memory the process has now (VmData).
std::size_t DataInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmData:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Lowers the data limit to what is in use plus some room, for one scope.
class DataLimit {
 public:
  explicit DataLimit(std::size_t room) {
    getrlimit(RLIMIT_DATA, &old_);
    rlimit tight = old_;
    tight.rlim_cur = DataInUse() + room;
    setrlimit(RLIMIT_DATA, &tight);
  }
  ~DataLimit() { setrlimit(RLIMIT_DATA, &old_); }

 private:
  rlimit old_{};
};

TEST_F(LabelHostileTest, AllocationFailureRefusesTheLoad) {
  if (test::kSanitized) GTEST_SKIP() << "AddressSanitizer reserves its own memory; a data limit does not apply";
  // Two embedded pictures of 8 MB each; the memory left allows only part
  // of the file, wherever the reader happens to run out. Large blocks are
  // always mapped afresh (no reuse of what earlier tests freed), so the
  // limit counts them.
  // The heap must be fresh: what earlier tests freed would be reused without
  // counting against the limit. CTest runs this test in a process of its own.
  if (testsRun > 1) GTEST_SKIP() << "runs only as the first test of its process";
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  test::LegacyFile f(6.5f);
  f.Objects(2);
  for (int i = 0; i < 2; ++i) {
    f.ObjectHeader("P", "", kKindPicture);
    f.w().Int(kPictureEmbedded);
    f.w().Text("");
    f.w().Bytes(Bytes(8u << 20, 'p'));
    for (int k = 0; k < 4; ++k) f.w().Int(0);
    f.ObjectEnd();
  }
  f.PrintSettings();
  const Bytes bytes = f.Finish();
  const std::string path = dir_.Write("pictures.kvz", bytes);
  // The file's bytes already take 16 MB when the load reads them.
  for (std::size_t room : {std::size_t(4) << 20, std::size_t(12) << 20, std::size_t(20) << 20}) {
    bool read = false;
    int loaded = 1;
    if (room < bytes.size()) {
      DataLimit limit(room);
      StoredLabel doc;
      read = LabelFile_ReadDocument(bytes, doc, {});
    }
    {
      test::ScriptedUi ui;
      std::string p = path;
      std::int32_t flag = 0;
      {
        DataLimit limit(room);
        loaded = LabelStore().Load(TestDoc(), p, flag, 0);
      }
      EXPECT_EQ(loaded, 0) << room;
      EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"文件打开失败！"}) << room;
    }
    EXPECT_FALSE(read) << room;
    ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
    EXPECT_EQ(TestDoc().labelObjects.At(1)->caption, "open");
  }
  // With the memory it needs, the same file loads.
  EXPECT_LT(Load(bytes, 1), kSeconds);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 2);
}

}  // namespace
}  // namespace kv
