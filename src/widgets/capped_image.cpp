#include "widgets/capped_image.h"

#include <QBuffer>
#include <QImageReader>

namespace zk {

namespace capped_image_detail {
// Larger than any real icon or photo; beyond it the header is taken as hostile.
constexpr int kMaxDeclaredSide = 16384;
}  // namespace capped_image_detail

QImage cappedImage(const QByteArray& bytes, int maxSide) {
    if (bytes.isEmpty() || maxSide <= 0) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    if (size.width() > capped_image_detail::kMaxDeclaredSide || size.height() > capped_image_detail::kMaxDeclaredSide)
        return {};
    if (size.width() > maxSide || size.height() > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace zk
