#include <cstdint>
#include <cstring>

#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/pdf417/pdf417.h"

namespace kv {

namespace {

struct MicroPdf417Start {
  int columns, rows;
  int left, centre, right;  // row address numbers 1..52 of the first row (centre 0: none)
  int cluster;              // of the first row: 0, 3 or 6
};

#include "barcode/encode/tables/micropdf417_addresses.inc"

const MicroPdf417Start* StartOf(const MicroPdf417Variant& v) {
  for (const MicroPdf417Start& s : kStarts)
    if (s.columns == v.columns && s.rows == v.rows) return &s;
  return nullptr;
}

// The run text of each row address pattern, made once (10 modules: at most
// 10 runs of "1," or "-1,").
struct alignas(32) AddressRuns {
  char text[kPdf417RunsRoom];
  std::uint8_t length;
};
struct AddressTable {
  AddressRuns side[52], centre[52];
  AddressTable() {
    for (int i = 0; i < 52; ++i) {
      side[i].length = static_cast<std::uint8_t>(ModuleRow_PutRuns(side[i].text, kSideAddress[i], 10) - side[i].text);
      centre[i].length =
          static_cast<std::uint8_t>(ModuleRow_PutRuns(centre[i].text, kCentreAddress[i], 10) - centre[i].text);
    }
  }
};

// Copied whole as the codewords' runs are (the rows leave the room).
char* PutAddress(char* out, const AddressRuns& runs) {
  std::memcpy(out, runs.text, sizeof runs.text);
  return out + runs.length;
}

}  // namespace

std::optional<std::string> MicroPdf417_ModuleRows(const std::string& text, int columns, int rows) {
  const std::optional<MicroPdf417Symbol> shape = MicroPdf417_Build(text, columns, rows);
  if (!shape) return std::nullopt;
  const MicroPdf417Start* start = StartOf(shape->variant);
  if (start == nullptr) return std::nullopt;
  const int c = shape->variant.columns;
  static const int kWidths[4] = {38, 55, 82, 99};
  const int width = kWidths[c - 1];
  const int centreAfter = c == 3 ? 1 : c == 4 ? 2 : -1;  // codewords before the centre pattern
  // Every piece starts with a bar and ends with a space (row address
  // patterns and codewords alike), so the runs of a row are those of its
  // pieces one after the other: at most 3 characters a module.
  std::string out(static_cast<std::size_t>(shape->variant.rows) * static_cast<std::size_t>(3 * width + 1) + kPdf417RunsRoom,
                  '\0');
  char* at = out.data();
  const int* codeword = shape->codewords.data();
  static const AddressTable kAddresses;
  for (int r = 0; r < shape->variant.rows; ++r) {
    const int cluster = (start->cluster / 3 + r) % 3;
    at = PutAddress(at, kAddresses.side[(start->left - 1 + r) % 52]);
    for (int i = 0; i < c; ++i) {
      if (i == centreAfter) at = PutAddress(at, kAddresses.centre[(start->centre - 1 + r) % 52]);
      at = Pdf417_PutCodewordRuns(at, cluster, *codeword++);
    }
    at = PutAddress(at, kAddresses.side[(start->right - 1 + r) % 52]);
    at = ModuleRow_PutRuns(at, 1, 1);
    at[-1] = '#';
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

}  // namespace kv
