// Reading barcodes out of pixels, behind a plain interface. The module that
// implements it over ZXing (zk_codes_zxing, built from zxing_reader/) is loaded
// the first time a picture or a camera frame is read, so a start that scans
// nothing never maps the barcode library.
//
// Only this abstract type and standard types cross the module boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zk {

enum class CodeKind : unsigned { qr = 1, code128 = 2 };

class CodeReader {
public:
    virtual ~CodeReader() = default;
    // The UTF-8 texts of the codes of the kinds asked for (a mask of CodeKind)
    // in opaque 32-bit pixels laid out B, G, R, X in memory; at most one text
    // when firstOnly. Never throws: a failure reads as no code.
    virtual std::vector<std::string> read(const std::uint8_t* bits, int width, int height, int bytesPerLine,
                                          unsigned kinds, bool firstOnly) = 0;
};

// The reader, loaded on the first call; none when the module cannot be loaded
// (the reason is logged once). Safe to call from any thread.
CodeReader* codeReader();
// Whether the module has been loaded in this process.
bool codeReaderLoaded();

}  // namespace zk

// The module's one entry point.
extern "C" {
using ZkCodeReaderEntry = zk::CodeReader* (*)();
}
