// The barcode reader over ZXing, built as its own module and loaded on first
// use (code_reader.h); nothing outside this folder includes ZXing.
#include "platform/codes/code_reader.h"

// Decodes QR and Code 128 texts from caller-owned pixels with ZXing and hands a single reader out
// through a C entry point. Each read builds its own view and hints and keeps no state between
// calls.
#define ZX_USE_UTF8 1  // text() gives UTF-8
#include <ZXing/ReadBarcode.h>

namespace zk {

namespace {

class ZxingCodeReader final : public CodeReader {
public:
    std::vector<std::string> read(const std::uint8_t* bits, int width, int height, int bytesPerLine,
                                  unsigned kinds, bool firstOnly) override {
        std::vector<std::string> out;
        // No asked kind means no result; ZXing itself would take an empty format set as every
        // format.
        if (!bits || width < 1 || height < 1 || kinds == 0) return out;
        try {
            // The view borrows the pixels without copying, so bits must stay valid until the call
            // returns.
            const ZXing::ImageView view(bits, width, height, ZXing::ImageFormat::BGRX, bytesPerLine);
            ZXing::BarcodeFormats formats;
            // The kinds combine as bits: 3 asks for both formats.
            if (kinds & unsigned(CodeKind::qr)) formats |= ZXing::BarcodeFormat::QRCode;
            if (kinds & unsigned(CodeKind::code128)) formats |= ZXing::BarcodeFormat::Code128;
            ZXing::DecodeHints hints;
            hints.setFormats(formats);
            hints.setBinarizer(ZXing::Binarizer::LocalAverage);
            if (firstOnly) {
                const auto result = ZXing::ReadBarcode(view, hints);
                if (result.isValid()) out.push_back(result.text());
                return out;
            }
            for (const auto& r : ZXing::ReadBarcodes(view, hints))
                if (r.isValid()) out.push_back(r.text());
        } catch (...) {
            // A throw part way through also drops the texts already collected.
            out.clear();
        }
        return out;
    }
};

}  // namespace

}  // namespace zk

extern "C" __attribute__((visibility("default"))) zk::CodeReader* zk_code_reader() {
    // The module owns this one instance, so callers must not delete it.
    static zk::ZxingCodeReader reader;
    return &reader;
}
