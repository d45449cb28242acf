// The tables of hooks through which a layer reaches the windows above it (or a
// window of another library). Each table is one object of its type, made on
// first use and listed, so that HookTables_ResetAll empties them all at once:
// the test harness does so around every test, which lets the tests of one
// program share a process without one test's hooks reaching the next.
#pragma once

#include <functional>

namespace kv {

// Every listed table back to its empty state.
void HookTables_ResetAll();
// Lists a table's reset; called by HookTable on the table's first use.
void HookTables_List(std::function<void()> reset);

template <class Table>
Table& HookTable() {
  static Table table;
  static const bool listed = (HookTables_List([] { table = Table{}; }), true);
  (void)listed;
  return table;
}

}  // namespace kv
