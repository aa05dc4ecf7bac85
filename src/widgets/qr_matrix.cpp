#include "widgets/qr_matrix.h"

#include <qrencode.h>

#include <memory>

namespace zk {

std::optional<QrMatrix> QrMatrix::encode(const QString& data) {
    const QByteArray bytes = data.toUtf8();
    // Version 0: the smallest that fits; 8-bit data (byte mode).
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) return std::nullopt;
    const int n = code->width;
    std::vector<bool> dark(size_t(n) * size_t(n));
    for (size_t i = 0; i < dark.size(); ++i) dark[i] = (code->data[i] & 1) != 0;
    return QrMatrix(n, code->version, std::move(dark));
}

int QrMatrix::moduleCount(const QString& data) {
    const auto m = encode(data);
    return m ? m->size() : 21;
}

}  // namespace zk
