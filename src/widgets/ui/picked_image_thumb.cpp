/*
 * Decodes a picked picture once, at a bounded size, and paints it cropped to a rounded square.
 * With a parent given, the remove control is the thumbnail's sibling, so Qt does not move, show,
 * hide or delete it along with the thumbnail. event() and the destructor do that instead, with
 * placeControl() as the one place that positions it. Without a parent the control is an ordinary
 * child.
 */
#include "widgets/ui/picked_image_thumb.h"

#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace zk {

namespace picked_image_thumb_detail {

class RemoveControl : public QAbstractButton {
public:
    explicit RemoveControl(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("thumb_remove"));
        setFixedSize(PickedImageThumb::kControl, PickedImageThumb::kControl);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal border = 1.5;
        // The pen is centred on the ellipse's edge, so half its width is taken off each side to
        // keep the border inside the widget.
        const QRectF outer = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        p.setPen(QPen(presentThemeColor().isDark() ? QColor(0xFF2C2C2C) : QColor(Qt::white), border));
        p.setBrush(QColor(0xFF780000));
        p.drawEllipse(outer);
        const QRect icon(rect().center().x() - 13 / 2, rect().center().y() - 13 / 2, 13, 13);
        p.drawPixmap(icon, AppIcons::pixmap(AppIcon::close, Qt::white, 13, devicePixelRatioF()));
    }
};

}  // namespace picked_image_thumb_detail

PickedImageThumb::PickedImageThumb(const QByteArray& bytes, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_picture(decodeCapped(bytes, kDecodeCap)) {
    setObjectName(QStringLiteral("picked_image_thumb"));
    setFixedSize(kEdge, kEdge);
    // The control lives beside the thumbnail so that it can overhang it unclipped.
    m_remove = new picked_image_thumb_detail::RemoveControl(parent ? parent : this);
    connect(m_remove, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] {
        if (onRemove) onRemove();
    });
    placeControl();
}

PickedImageThumb::~PickedImageThumb() {
    // A sibling control would outlive the thumbnail, so it is deleted here; a child is left to
    // QWidget. The QPointer is null if the shared parent destroyed the control first.
    if (m_remove && m_remove->parent() != this) delete m_remove.data();
}

QImage PickedImageThumb::decodeCapped(const QByteArray& bytes, int cap) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the picture, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The reduction is set before read(), so the result arrives already small: with a cap of 1080,
    // 4000 x 3000 becomes 1080 x 810. The cap is the same on both sides, so a quarter turn by the
    // orientation still fits.
    if (size.isValid() && (size.width() > cap || size.height() > cap))
        reader.setScaledSize(size.scaled(cap, cap, Qt::KeepAspectRatio));
    return reader.read();
}

void PickedImageThumb::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;  // no error view of its own
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    // Cover: scaled until the square is filled, the overflow cut off.
    const QSizeF covered = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // Centres the overflow: 1080 x 810 covers the 76 square as about 101.3 x 76, so x starts near
    // -12.7 and both sides lose the same amount.
    const QRectF target((width() - covered.width()) / 2, (height() - covered.height()) / 2, covered.width(),
                        covered.height());
    p.drawImage(target, m_picture);
}

// Each change of place, visibility or stacking is passed on to the control, and the event then
// goes on to QWidget as usual.
bool PickedImageThumb::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ZOrderChange:
        placeControl();
        break;
    case QEvent::Hide:
        if (m_remove && m_remove->parent() != this) m_remove->hide();
        break;
    default: break;
    }
    return QWidget::event(e);
}

void PickedImageThumb::placeControl() {
    if (!m_remove) return;
    if (m_remove->parent() == this) {
        // A child is clipped to the thumbnail, so it sits flush in the corner, without the
        // overhang.
        m_remove->move(width() - kControl, 0);
    } else {
        // Parent coordinates. QRect::right() is the last pixel inside, hence the + 1: a thumbnail
        // at (10, 10) puts the control at (72, 4), reaching 6 past the top and right edges.
        m_remove->move(geometry().right() + 1 + kOverhang - kControl, geometry().top() - kOverhang);
        m_remove->setVisible(isVisible());
    }
    // Siblings overlap by stacking order, so the control has to go back on top after the thumbnail
    // is raised.
    m_remove->raise();
}

}  // namespace zk
