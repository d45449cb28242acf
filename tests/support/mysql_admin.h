// The test server's administrator: the statements that make the tests'
// databases and show what the server itself would do, run through libmariadb
// beside the program's own connections, which only read.
#pragma once

#include <mysql.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kv::test {

// Runs each statement in turn as root on the server of
// KORVANT_TEST_MYSQL_PORT, in GBK; the first failure's message, or "" when
// every statement ran.
inline std::string Mysql_Admin(const std::vector<std::string>& statements) {
  const char* port = std::getenv("KORVANT_TEST_MYSQL_PORT");
  MYSQL* db = mysql_init(nullptr);
  if (!db) return "out of memory";
  mysql_options(db, MYSQL_SET_CHARSET_NAME, "gbk");
  std::string error;
  if (!mysql_real_connect(db, "127.0.0.1", "root", "", nullptr, port ? unsigned(std::atoi(port)) : 0, nullptr, 0))
    error = mysql_error(db);
  for (const std::string& statement : statements) {
    if (!error.empty()) break;
    if (mysql_real_query(db, statement.data(), statement.size()) != 0) {
      error = mysql_error(db);
    } else if (MYSQL_RES* rows = mysql_store_result(db)) {
      mysql_free_result(rows);
    }
  }
  mysql_close(db);
  return error;
}

}  // namespace kv::test
