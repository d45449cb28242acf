#include "platform/hook_tables.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace kv {

namespace {

struct ListedTable {
  std::function<void()> reset;
  std::function<std::vector<HookSeam>()> seams;
  std::string name;
};

std::vector<ListedTable>& Tables() {
  static std::vector<ListedTable> tables;
  return tables;
}

// "kv::DocumentHooks" -> "DocumentHooks".
std::string TableName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  const std::size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace

void HookTables_List(std::function<void()> reset, std::function<std::vector<HookSeam>()> seamsOf,
                     const std::type_info& type) {
  Tables().push_back({std::move(reset), std::move(seamsOf), TableName(type)});
}

void HookTables_ResetAll() {
  for (const ListedTable& table : Tables()) table.reset();
}

std::vector<HookSeam> HookTables_Seams() {
  std::vector<HookSeam> all;
  for (const ListedTable& table : Tables())
    for (HookSeam& seam : table.seams()) all.push_back({table.name + "." + seam.name, seam.assigned});
  return all;
}

}  // namespace kv
