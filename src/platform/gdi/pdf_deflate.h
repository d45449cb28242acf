// The compression level of the PDF engine's streams.
//
// Qt's PDF engine (the PDF file and CUPS printers) deflates every page's
// content at zlib's default level, which took a third of a bound label job's
// processor time. A page of labels is a long run of short, alike drawing
// operators; the fastest level compresses it about a quarter less tightly in
// a third of the time. While a PdfFastDeflate lives on a thread, streams that
// thread starts at the default level get the fastest one instead; an explicit
// level asked for is kept, and other threads are not touched.
#pragma once

namespace kv::gdi {

class PdfFastDeflate {
 public:
  PdfFastDeflate();
  ~PdfFastDeflate();
  PdfFastDeflate(const PdfFastDeflate&) = delete;
  PdfFastDeflate& operator=(const PdfFastDeflate&) = delete;
};

// The level a stream started now at the default level gets on this thread.
int PdfDeflate_DefaultLevel();

}  // namespace kv::gdi
