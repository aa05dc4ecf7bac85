/*
 * Paints a round badge, with a picture or a drawn initial on it, turned by an angle taken from a
 * running animation. Each animation step only asks for a repaint, and paintEvent reads the angle
 * afresh. setRotating starts the animation or resets it.
 */
#include "widgets/ui/image_rotation_widget.h"

#include "themes/themes.h"
#include "widgets/kit_animation.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace zk {

// Width and height are raised to at least 1, so the badge's diameter cannot be zero or negative.
ImageRotationWidget::ImageRotationWidget(ImageRotationArgs args, QWidget* parent)
    : QWidget(parent), m_w(std::max(args.width, 1.0)), m_h(std::max(args.height, 1.0)) {
    setObjectName(QStringLiteral("image_rotation"));
    if (!args.image.isEmpty()) {
        // A compiled-in resource of that name wins over a file. If loading fails the pixmap stays
        // null and the initial is drawn.
        const QString resource = QStringLiteral(":/") + args.image;
        m_picture.load(QFile::exists(resource) ? resource : args.image);
    }
    setFixedSize(int(std::ceil(m_w)), int(std::ceil(m_h)));
    m_turn = std::make_unique<KitAnimation>(std::move(args.time), kTurnMs, [this](double) { update(); });
    // Must follow the creation of m_turn, which setRotating uses without a check.
    setRotating(args.rotating);
}

// Defined here because the unique_ptr needs the complete KitAnimation, which the header only
// declares.
ImageRotationWidget::~ImageRotationWidget() = default;

void ImageRotationWidget::setRotating(bool rotating) {
    m_rotating = rotating;
    if (rotating) {
        m_turn->repeat();
    } else {
        m_turn->reset();  // upright at once
    }
    update();
}

double ImageRotationWidget::angle() const { return m_turn->value() * 360.0; }

QSize ImageRotationWidget::sizeHint() const { return QSize(int(std::ceil(m_w)), int(std::ceil(m_h))); }

void ImageRotationWidget::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the origin at the centre the rotation turns about the middle, and the shapes below are
    // laid out around zero.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(angle());
    const double d = std::min(m_w, m_h);
    const QRectF badge(-d / 2, -d / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(tc.primary());
    p.drawEllipse(badge);
    if (!m_picture.isNull()) {
        QPainterPath clip;
        clip.addEllipse(badge);
        p.setClipPath(clip);
        // The picture fills the full width and height but is clipped to the circle: at 60 by 40, a
        // circle of 40 shows.
        p.drawPixmap(QRectF(-m_w / 2, -m_h / 2, m_w, m_h), m_picture, QRectF(m_picture.rect()));
        return;
    }
    // The logo's initial, drawn from the mark's outline (deploy/linux/zemko.svg,
    // a 256 box whose circle has radius 120) rather than from a font: this is
    // the splash's first frame, and a font would start the font system first.
    static const QPolygonF mark({{80, 78}, {176, 78}, {176, 98}, {110, 160}, {176, 160},
                                 {176, 180}, {80, 180}, {80, 160}, {146, 98}, {80, 98}});
    // Points are shifted first and scaled second, the reverse of the calls. With d at 48 the scale
    // is 0.2, so (80, 78) becomes (-48, -50) and then (-9.6, -10).
    QTransform toBadge;
    toBadge.scale(d / 240.0, d / 240.0);
    toBadge.translate(-128, -128);
    p.setBrush(tc.onPrimary());
    p.drawPolygon(toBadge.map(mark));
}

}  // namespace zk
