// The PDF engine starts its streams with deflateInit, which zlib defines as
// deflateInit2 with fixed window and memory settings; this program's own
// deflateInit_ takes precedence over the library's for every caller in the
// process (the PDF engine calls it through the dynamic linker), and passes the
// same settings on, with the level swapped while a PdfFastDeflate is in force.
#include "platform/gdi/pdf_deflate.h"

#include <zlib.h>

namespace kv::gdi {

namespace {
thread_local int g_fastScopes = 0;
}  // namespace

PdfFastDeflate::PdfFastDeflate() { ++g_fastScopes; }
PdfFastDeflate::~PdfFastDeflate() { --g_fastScopes; }

int PdfDeflate_DefaultLevel() { return g_fastScopes > 0 ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION; }

}  // namespace kv::gdi

extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize) {
  if (level == Z_DEFAULT_COMPRESSION) level = kv::gdi::PdfDeflate_DefaultLevel();
  // zlib's own deflateInit: a 32 KiB window, memory level 8, the default strategy.
  return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, streamSize);
}
