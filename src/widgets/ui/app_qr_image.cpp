/*
 * Encodes the text once, in the constructor, and paints the result as black modules on a white
 * rounded square. The outer widget works out sizes and places the inner Frame on each resize;
 * Frame reads the owner's matrix and full-size measures and scales them to its own width.
 */
#include "widgets/ui/app_qr_image.h"

#include "core/translator.h"
#include "widgets/qr_matrix.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zk {

class AppQrImage::Frame : public QWidget {
public:
    explicit Frame(AppQrImage* owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("app_qr_frame"));
        setAccessibleName(zk::tr(QStringLiteral("qr_code")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With a size of 236 the full frame is 260; drawn 130 wide, k is 0.5 and the corner radius
        // 6.
        const double k = width() / m_owner->frameSide();  // the shrink factor
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 12 * k, 12 * k);
        p.fillPath(box, Qt::white);
        if (!m_owner->m_matrix) return;
        const QrMatrix& m = *m_owner->m_matrix;
        // One pixel per module, scaled without smoothing: square modules, no gaps.
        QImage modules(m.size(), m.size(), QImage::Format_Mono);
        modules.setColor(0, qRgb(255, 255, 255));
        modules.setColor(1, qRgb(0, 0, 0));
        for (int y = 0; y < m.size(); ++y) {
            for (int x = 0; x < m.size(); ++x) modules.setPixel(x, y, m.dark(x, y) ? 1 : 0);
        }
        const double q = m_owner->quietZone() * k;
        const QRectF code(q, q, width() - 2 * q, height() - 2 * q);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawImage(code, modules);
    }

private:
    AppQrImage* m_owner;
};

AppQrImage::AppQrImage(const QString& data, double size, QWidget* parent)
    : QWidget(parent), m_data(data), m_size(std::max(size, 1.0)) {
    setObjectName(QStringLiteral("app_qr_image"));
    if (auto matrix = QrMatrix::encode(data)) m_matrix = std::make_unique<QrMatrix>(std::move(*matrix));
    // Without a code the smallest QR side, 21, stands in, so the quiet zone can still be computed.
    m_modules = m_matrix ? m_matrix->size() : 21;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_frame = new Frame(this);
}

// Defined here, where QrMatrix is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
AppQrImage::~AppQrImage() = default;

bool AppQrImage::hasCode() const { return static_cast<bool>(m_matrix); }

// The frame is the code plus 2.3 modules on both sides, hence modules + 4.6. A frame of 260 with
// 25 modules gives 598 / 29.6, about 20.2; with 49 modules it would be about 11.2, so 12 is used.
double AppQrImage::quietZoneFor(double frame, int modules) { return std::max(12.0, 2.3 * frame / (modules + 4.6)); }

double AppQrImage::quietZone() const { return quietZoneFor(frameSide(), m_modules); }

QRectF AppQrImage::frameRect() const { return QRectF(m_frame->geometry()); }

QSize AppQrImage::sizeHint() const {
    const int side = int(std::ceil(frameSide()));
    return QSize(side, side);
}

QSize AppQrImage::minimumSizeHint() const { return QSize(24, 24); }

int AppQrImage::heightForWidth(int w) const { return std::min(w, int(std::ceil(frameSide()))); }

void AppQrImage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Centred; scaled down, never up.
    const double side = std::min({double(width()), double(height()), frameSide()});
    m_frame->setGeometry(QRectF((width() - side) / 2, (height() - side) / 2, side, side).toRect());
}

}  // namespace zk
