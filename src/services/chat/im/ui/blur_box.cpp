/*
 * Paints a blur text as a soft colour field. Each paint asks render() for an image in device
 * pixels; render() answers from the cache or decodes the grid, fills its cells, blurs the result
 * and stores it. The cache and the blur counter are shared by all boxes.
 */
#include "services/chat/im/ui/blur_box.h"

#include "services/chat/im/im_media_types.h"
#include "themes/theme_color.h"
#include "themes/themes.h"

#include <QCache>
#include <QPainter>

#include <cmath>
#include <vector>

namespace zk {

namespace blur_box_detail {

int g_blurs = 0;

QCache<QString, QImage>& cache() {
    // Every image is inserted at cost 1, so the limit is 64 images whatever their size.
    static QCache<QString, QImage> images(64);
    return images;
}

// One pass of a box blur of radius r along rows (horizontal) or columns.
void boxPass(std::vector<float>& ch, int w, int h, int r, bool horizontal) {
    // The result goes to a second buffer because the window still needs source values at places
    // already written.
    std::vector<float> out(ch.size());
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> float& {
            // Beyond an edge the edge pixel repeats, so borders do not darken.
            const int c = std::clamp(i, 0, len - 1);
            return horizontal ? ch[size_t(line) * w + c] : ch[size_t(c) * w + line];
        };
        float sum = 0;
        for (int i = -r; i <= r; ++i) sum += at(i);
        for (int i = 0; i < len; ++i) {
            const float v = sum / float(2 * r + 1);
            (horizontal ? out[size_t(line) * w + i] : out[size_t(i) * w + line]) = v;
            // Slides the window by one instead of summing it anew, so the cost does not grow with
            // r. With r 1 and i 0 the window is -1 to 1; adding 2 and dropping -1 leaves 0 to 2.
            sum += at(i + r + 1) - at(i - r);
        }
    }
    ch.swap(out);
}

// Three box passes per direction approximate a Gaussian of sigma.
void gaussian(QImage& image, double sigma) {
    const int w = image.width();
    const int h = image.height();
    // For sigma 12 the root of 577 is about 24.02, half of it rounds to 12, and the window is 25
    // pixels wide.
    const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
    std::vector<float> channels[3];
    for (auto& c : channels) c.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        // Reading lines as QRgb needs a 32-bit format, which render() provides.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            channels[0][size_t(y) * w + x] = float(qRed(line[x]));
            channels[1][size_t(y) * w + x] = float(qGreen(line[x]));
            channels[2][size_t(y) * w + x] = float(qBlue(line[x]));
        }
    }
    for (auto& c : channels)
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(c, w, h, r, true);
            boxPass(c, w, h, r, false);
        }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            line[x] = qRgb(int(std::lround(channels[0][i])), int(std::lround(channels[1][i])), int(std::lround(channels[2][i])));
        }
    }
}

}  // namespace blur_box_detail

namespace bbd = blur_box_detail;

BlurBox::BlurBox(QString blur, int width, int height, QWidget* parent)
    : QWidget(parent), m_blur(std::move(blur)), m_size(width, height) {
    setObjectName(QStringLiteral("im_blur_box"));
    // One side of 0 or less is enough to drop both; the fallback size then serves only as the size
    // hint.
    if (m_size.isEmpty()) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_size = QSize(160, 100);
    } else {
        setFixedSize(m_size);
    }
}

int BlurBox::blurCount() { return bbd::g_blurs; }

QImage BlurBox::render(const QString& blur, QSize size) {
    if (blur.isEmpty() || size.isEmpty()) return {};
    const QString key = blur + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    // The cache owns the image and may delete it at a later insert, so a copy is returned.
    if (const QImage* hit = bbd::cache().object(key)) return *hit;
    const std::optional<im_media::BlurGrid> grid = im_media::decodeBlur(blur);
    // A grid with fewer than n * n cells is refused, as the loop below would read past its end.
    if (!grid || grid->n < 1 || grid->cells.size() < qsizetype(grid->n) * grid->n) return {};
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int n = grid->n;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const im_media::BlurCell& c = grid->cells[qsizetype(row) * n + col];
            // Multiplying before dividing leaves neither gaps nor overlaps: width 100 with n 3
            // gives columns 0-32, 33-65 and 66-99. The -1 is there because QRect takes its second
            // corner as inclusive.
            const QRect cell(QPoint(col * size.width() / n, row * size.height() / n),
                             QPoint((col + 1) * size.width() / n - 1, (row + 1) * size.height() / n - 1));
            p.fillRect(cell, QColor(c.r, c.g, c.b));
        }
    // Painting has to end before the blur writes to the pixels directly.
    p.end();
    bbd::gaussian(image, kSigma);
    ++bbd::g_blurs;
    bbd::cache().insert(key, new QImage(image), 1);
    return image;
}

void BlurBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    // The size is in device pixels, so a changed pixel ratio makes a new cache key and a new blur.
    const QImage image = render(m_blur, QSize(int(std::lround(width() * dpr)), int(std::lround(height() * dpr))));
    if (image.isNull()) {
        p.fillRect(rect(), presentThemeColor().fieldFill());
        return;
    }
    p.drawImage(rect(), image);
}

}  // namespace zk
