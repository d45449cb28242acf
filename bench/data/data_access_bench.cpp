// Reading 100,000 rows through AdoRecordset: open the source, run
// "select *", move through every row and take each field's text, as the
// print run does. The MariaDB case needs the private server that
// tests/data/run_with_mariadb.sh starts:
//   tests/data/run_with_mariadb.sh build/bench/data/data_access_bench
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/access/ado_connection.h"
#include "data/access/ado_recordset.h"
#include "data/access/text_table.h"
#include "../../tests/support/mysql_admin.h"

namespace {

constexpr int kRows = 100000;

std::string Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/kv_data_bench_XXXXXX";
    std::string f = mkdtemp(pattern);
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return f;
  }();
  return folder;
}

// Row i: a code, a GBK name, a quantity and a price.
void Row(int i, char* buffer, std::size_t size, const char* sep) {
  std::snprintf(buffer, size, "A%07d%s\xC6\xBB\xB9\xFB%d%s%d%s%.2f", i, sep, i, sep, i % 50, sep, i * 0.25);
}

const std::string& CsvFile() {
  static const std::string path = [] {
    std::string p = Folder() + "/rows.csv";
    FILE* f = std::fopen(p.c_str(), "wb");
    char line[128];
    for (int i = 0; i < kRows; ++i) {
      Row(i, line, sizeof line, ",");
      std::fprintf(f, "%s\r\n", line);
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

const std::string& SqliteFile() {
  static const std::string path = [] {
    std::string p = Folder() + "/rows.db";
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(code TEXT, name TEXT, qty INTEGER, price REAL); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "A%07d", i);
      std::string name = "\xE8\x8B\xB9\xE6\x9E\x9C" + std::to_string(i);
      sqlite3_bind_text(st, 1, code, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 3, i % 50);
      sqlite3_bind_double(st, 4, i * 0.25);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return p;
  }();
  return path;
}

void ReadAll(benchmark::State& state, const std::string& text, const std::string& statement) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    kv::AdoConnection c;
    if (!c.OpenWithMode(text, kv::kAdoModeRead)) {
      state.SkipWithError(("cannot open: " + c.LastError()).c_str());
      return;
    }
    kv::AdoRecordset rs;
    rs.SetConnection(c);
    if (!rs.Open(statement)) {
      state.SkipWithError(("cannot read: " + rs.LastError()).c_str());
      return;
    }
    long rows = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      for (int f = 0; f < 4; ++f) bytes += rs.GetFieldText(f).size();
      ++rows;
    }
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(bytes);
}

void BM_Csv(benchmark::State& state) {
  CsvFile();
  ReadAll(state,
          "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Folder() +
              "/;Extended Properties=\"text;HDR=No;FMT=Delimited(,)\"",
          "select * from [rows.csv]");
}
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond);

void BM_Sqlite(benchmark::State& state) {
  ReadAll(state, "Provider=SQLite;Data Source=" + SqliteFile(), "select * from t");
}
BENCHMARK(BM_Sqlite)->Unit(benchmark::kMillisecond);

void BM_Mariadb(benchmark::State& state) {
  const char* port = std::getenv("KORVANT_TEST_MYSQL_PORT");
  if (!port) {
    state.SkipWithError("no server: run through tests/data/run_with_mariadb.sh");
    return;
  }
  const std::string server = std::string("Provider=MySQL;Server=127.0.0.1;Port=") + port + ";Uid=root;Pwd=;";
  static bool loaded = false;
  if (!loaded) {
    std::vector<std::string> statements = {"CREATE DATABASE IF NOT EXISTS kvbench CHARACTER SET gbk",
                                           "CREATE TABLE kvbench.t (code VARCHAR(16), name VARCHAR(40), qty INT, price DOUBLE)"};
    std::string insert;
    for (int i = 0; i < kRows; ++i) {
      char row[160];
      std::snprintf(row, sizeof row, "('A%07d','\xC6\xBB\xB9\xFB%d',%d,%.2f)", i, i, i % 50, i * 0.25);
      insert += (insert.empty() ? "INSERT INTO kvbench.t VALUES " : ",") + std::string(row);
      if ((i + 1) % 5000 == 0) {
        statements.push_back(insert);
        insert.clear();
      }
    }
    kv::test::Mysql_Admin(statements);
    loaded = true;
  }
  ReadAll(state, server + "Database=kvbench", "select * from t");
}
BENCHMARK(BM_Mariadb)->Unit(benchmark::kMillisecond);

// The CSV file's lines through TextTable, row by row as the print run reads them.
void BM_CsvTextTable(benchmark::State& state) {
  for (auto _ : state) {
    kv::TextTable table;
    table.Open(CsvFile());
    int n = table.CountRows();
    std::size_t bytes = 0;
    for (int r = 1; r <= n; ++r) bytes += table.ReadRow(r).size();
    table.Close();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_CsvTextTable)->Unit(benchmark::kMillisecond);

}  // namespace
