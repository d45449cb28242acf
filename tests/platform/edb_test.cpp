/*
 * Writes small tables to a temporary folder and checks what a fresh engine reads back from them or
 * refuses to open. The tables are SQLite files, and each test gets one from MakeTable, whose own
 * engine is gone before the path is returned. An open table is known by its path or by an alias,
 * while record moves and field reads act on the engine's current table. The last two tests also
 * write to such files through SQLite directly, so that Open meets contents Edb_Create did not
 * produce.
 */
#include <gtest/gtest.h>

#include <sodium.h>
#include <sqlite3.h>

#include "platform/edb/edb.h"
#include "platform/files.h"
#include "test_support.h"

namespace kv {
namespace {

// A table of names and amounts.
std::string MakeTable(const test::TempDir& dir, const std::string& name, const std::string& password = "") {
  std::string path = dir.File(name);
  // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
  EXPECT_TRUE(Edb_Create(path, {{"Name", false}, {"Amount", true}}, password));
  EdbEngine engine;
  EXPECT_TRUE(engine.Open(path, "", password));
  EXPECT_TRUE(engine.Append({EdbValue::Text("apple"), EdbValue::Number(2.5)}));
  // The explicit length of 5 keeps the zero byte; built from the literal alone, the string would
  // end at "pe".
  EXPECT_TRUE(engine.Append({EdbValue::Text(std::string("pe\0ar", 5)), EdbValue::Number(4)}));
  EXPECT_TRUE(engine.Append({EdbValue::Text("apple"), EdbValue::Text("10")}));
  // A record given no values still counts: it is the fourth, and its fields read as kEmpty.
  EXPECT_TRUE(engine.Append({}));
  return path;
}

TEST(Edb, OpensUnderAliasOrPathAndWalksRecordsInOrder) {
  test::TempDir dir;
  std::string path = MakeTable(dir, "fruit.edb");
  EdbEngine engine;
  ASSERT_TRUE(engine.Open(path));
  EXPECT_TRUE(engine.IsOpen(path));
  EXPECT_FALSE(engine.Open(path));  // the name is in use
  ASSERT_TRUE(engine.Open(path, "second"));
  EXPECT_TRUE(engine.IsOpen("second"));
  EXPECT_EQ(engine.RecordCount(), 4);

  // "second" was opened last, so the walk names the table it means to read.
  ASSERT_TRUE(engine.Select(path));
  EXPECT_EQ(engine.Field(1).AsText(), "apple");
  EXPECT_EQ(engine.Field(2).AsNumber(), 2.5);
  ASSERT_TRUE(engine.GoNext());
  EXPECT_EQ(engine.Field(1).AsText(), std::string("pe\0ar", 5));  // bytes kept exactly
  EXPECT_EQ(engine.Field(2).AsText(), "4");
  EXPECT_TRUE(engine.GoNext());
  EXPECT_TRUE(engine.GoNext());
  EXPECT_EQ(engine.Field(1).kind, EdbValue::kEmpty);
  // The table has two fields; a number past them reads as empty.
  EXPECT_EQ(engine.Field(9).kind, EdbValue::kEmpty);
  EXPECT_FALSE(engine.GoNext());
  EXPECT_TRUE(engine.Eof());

  EXPECT_TRUE(engine.Close("second"));
  EXPECT_FALSE(engine.Select("second"));
  EXPECT_FALSE(engine.Close("second"));
}

TEST(Edb, FindForwardIncludesTheCurrentRecordAndStopsPastTheEnd) {
  test::TempDir dir;
  std::string path = MakeTable(dir, "fruit.edb");
  EdbEngine engine;
  ASSERT_TRUE(engine.Open(path, "f"));
  auto apple = [](const EdbRecord& r) { return r.Field(1).AsText() == "apple"; };
  ASSERT_TRUE(engine.FindForward(apple));
  EXPECT_EQ(engine.Field(2).AsNumber(), 2.5);  // the first record
  // The search starts at the current record, so without this step it would find record 1 again
  // instead of record 3.
  ASSERT_TRUE(engine.GoNext());
  ASSERT_TRUE(engine.FindForward(apple));
  EXPECT_EQ(engine.Field(2).AsNumber(), 10);  // a number stored as text in a number field
  ASSERT_TRUE(engine.GoNext());
  EXPECT_FALSE(engine.FindForward(apple));
  EXPECT_TRUE(engine.Eof());
}

TEST(Edb, PasswordIsCheckedAndNotStoredInTheClear) {
  test::TempDir dir;
  std::string path = MakeTable(dir, "locked.edb", "s3cret-word");
  EdbEngine engine;
  EXPECT_FALSE(engine.Open(path, "a", ""));
  EXPECT_FALSE(engine.Open(path, "a", "wrong"));
  // The two refused attempts must leave the alias "a" free for this one.
  EXPECT_TRUE(engine.Open(path, "a", "s3cret-word"));
  std::string bytes = *File_ReadAll(path);
  EXPECT_EQ(bytes.find("s3cret-word"), std::string::npos);
}

// A file may not choose the cost of its own password check: a hash of the
// right password made with more work than the program writes is refused.
TEST(Edb, RefusesAPasswordHashOfAnotherCost) {
  test::TempDir dir;
  std::string path = MakeTable(dir, "costly.edb", "s3cret-word");
  ASSERT_GE(sodium_init(), 0);
  char costly[crypto_pwhash_STRBYTES];
  // 11 is the length of the password. The hash string carries its own cost settings, here one
  // operation step above the interactive limit.
  ASSERT_EQ(crypto_pwhash_str(costly, "s3cret-word", 11, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE),
            0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const std::string update = std::string("UPDATE edb_info SET value='") + costly + "' WHERE name='password'";
  ASSERT_EQ(sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EdbEngine engine;
  EXPECT_FALSE(engine.Open(path, "a", "s3cret-word"));
}

TEST(Edb, RefusesMissingForeignAndDamagedFiles) {
  test::TempDir dir;
  EdbEngine engine;
  EXPECT_FALSE(engine.Open(dir.File("missing.edb")));
  EXPECT_FALSE(engine.Open(dir.Write("junk.edb", std::string(3000, 'x'))));
  // SQLite itself accepts a zero-length file as an empty database, so the refusal has to come from
  // the engine's own checks.
  EXPECT_FALSE(engine.Open(dir.Write("empty.edb", "")));
  // Half of a real file.
  std::string good = MakeTable(dir, "good.edb");
  std::string bytes = *File_ReadAll(good);
  EXPECT_FALSE(engine.Open(dir.Write("half.edb", bytes.substr(0, bytes.size() / 2))));
  // An SQLite file of another kind.
  std::string other = dir.File("other.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  // The table name and the 'format' row look right and the value does not, so finding edb_info is
  // not enough to accept a file.
  sqlite3_exec(db, "CREATE TABLE edb_info(name, value); INSERT INTO edb_info VALUES('format','other')", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_FALSE(engine.Open(other));
  EXPECT_FALSE(engine.GoFirst());  // nothing current
  EXPECT_EQ(engine.Field(1).kind, EdbValue::kEmpty);
  // Create never replaces a file.
  EXPECT_FALSE(Edb_Create(good, {{"A", false}}));
  // Field names differing only in case count as duplicates.
  EXPECT_FALSE(Edb_Create(dir.File("dup.edb"), {{"A", false}, {"a", false}}));
}

}  // namespace
}  // namespace kv
