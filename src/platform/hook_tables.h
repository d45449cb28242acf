// The tables of hooks through which a layer reaches the windows above it (or a
// window of another library). Each table is one object of its type, made on
// first use and listed, so that HookTables_ResetAll empties them all at once:
// the test harness does so around every test, which lets the tests of one
// program share a process without one test's hooks reaching the next.
//
// Every table names its seams (`Seams()`, written with KV_SEAM), so that the
// program's start-up can be checked for a seam it leaves empty.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace kv {

// One hook of a table and whether something is assigned to it.
struct HookSeam {
  std::string name;
  bool assigned = false;
};
#define KV_SEAM(member) ::kv::HookSeam{#member, static_cast<bool>(member)}

// Every listed table back to its empty state.
void HookTables_ResetAll();
// The seams of every listed table, named "Table.member".
std::vector<HookSeam> HookTables_Seams();
// Lists a table's reset and its seams; called by HookTable on the table's
// first use.
void HookTables_List(std::function<void()> reset, std::function<std::vector<HookSeam>()> seamsOf,
                     const std::type_info& type);

template <class Table>
Table& HookTable() {
  static_assert(requires(const Table& t) {
    { t.Seams() } -> std::same_as<std::vector<HookSeam>>;
  }, "a hook table names its seams");
  static Table table;
  static const bool listed =
      (HookTables_List([] { table = Table{}; }, [] { return table.Seams(); }, typeid(Table)), true);
  (void)listed;
  return table;
}

}  // namespace kv
