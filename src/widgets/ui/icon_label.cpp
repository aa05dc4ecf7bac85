/*
 * Pairs an icon with an eliding label, and builds a push button that uses this pair as its face.
 * The icon is a pixmap rendered in the widget's own text colour, so it is rendered again when the
 * icon, size or palette changes. The button keeps the pair outside any layout: it derives its size
 * hints from the face, copies its colour and font onto it, and positions it by hand after each
 * change that may affect these.
 */
#include "widgets/ui/icon_label.h"

#include "widgets/ui/elided_label.h"
#include "widgets/ui/plain_button_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace zk {

namespace icon_label_detail {
constexpr int kIcon = 18;
constexpr int kGap = 6;

void paintAll(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}
}  // namespace icon_label_detail

IconLabel::IconLabel(AppIcon icon, const QString& label, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_iconSize(icon_label_detail::kIcon), m_iconLabel(new QLabel),
      m_label(new ElidedLabel(label)) {
    namespace d = icon_label_detail;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(d::kGap);
    m_iconLabel->setObjectName(QStringLiteral("icon_label_icon"));
    m_iconLabel->setFixedSize(m_iconSize, m_iconSize);
    m_label->setObjectName(QStringLiteral("icon_label_text"));
    // As wide as the text when there is room; shrinks (cut) when there is not.
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_iconLabel);
    row->addWidget(m_label, 1);
    // Maximum makes the size hint the upper limit, so spare room in a row does not stretch the
    // pair, yet it can still shrink.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(label);
    paintIcon();
}

void IconLabel::setText(const QString& label) {
    m_label->setFullText(label);
    setAccessibleName(label);
}

void IconLabel::setIcon(AppIcon icon) {
    m_icon = icon;
    paintIcon();
}

void IconLabel::setIconSize(int points) {
    m_iconSize = points;
    m_iconLabel->setFixedSize(points, points);
    paintIcon();
}

void IconLabel::setColor(const QColor& colour) {
    // Set on both: under the app's style sheet a child does not take its parent's palette.
    icon_label_detail::paintAll(m_label, colour);
    icon_label_detail::paintAll(this, colour);
    paintIcon();
}

// Reads this widget's palette, so a new colour must be set on it before the call.
void IconLabel::paintIcon() {
    m_iconLabel->setPixmap(AppIcons::pixmap(m_icon, palette().color(QPalette::WindowText), m_iconSize, devicePixelRatioF()));
}

void IconLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) paintIcon();
}

IconLabelButton::IconLabelButton(AppIcon icon, const QString& label, QWidget* parent)
    : QPushButton(plainButtonText(label), parent), m_content(new IconLabel(icon, label, this)) {
    // Taps land on the button, the face only shows.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    follow();
}

void IconLabelButton::setLabel(const QString& label) {
    setText(label);
    m_content->setText(label);
    updateGeometry();
    place();
}

// Asks the style for the button size around a given content. Text and icon are emptied so that the
// option describes a bare button, and the size passed in stands for the face.
QSize IconLabelButton::around(const QSize& content) const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    return style()->sizeFromContents(QStyle::CT_PushButton, &opt, content, this);
}

QSize IconLabelButton::sizeHint() const {
    // The style sheet's font and padding must be applied before measuring, even if the button was
    // not shown yet.
    ensurePolished();
    return around(m_content->sizeHint());
}

QSize IconLabelButton::minimumSizeHint() const {
    ensurePolished();
    return around(m_content->minimumSizeHint());
}

// Writes only to the face, so the change events this causes there do not come back to the button.
void IconLabelButton::follow() {
    m_content->setColor(palette().color(QPalette::ButtonText));
    m_content->label()->setFont(font());
}

// Centres the face in the style's contents area at its preferred size, cut to the room. A face of
// 60 in a room of 100 leaves about 20 on each side; one of 140 is held to 100 and its label
// elides.
void IconLabelButton::place() {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    QRect face(QPoint(0, 0), m_content->sizeHint().boundedTo(room.size()));
    face.moveCenter(room.center());
    m_content->setGeometry(face);
}

bool IconLabelButton::event(QEvent* event) {
    const bool done = QPushButton::event(event);
    switch (event->type()) {
    case QEvent::Polish:
        // The style sheet's colour and font arrive with the polish.
        follow();
        place();
        break;
    // The face is in no layout of the button, so when its preferred size changes the button has to
    // pass on its own new hint and place it again.
    case QEvent::LayoutRequest:
        updateGeometry();
        place();
        break;
    default:
        break;
    }
    return done;
}

void IconLabelButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    const QEvent::Type t = event->type();
    // A new style or font can alter both the padding and the text width, so the size hint is
    // announced again as well.
    if (t == QEvent::PaletteChange || t == QEvent::FontChange || t == QEvent::StyleChange) {
        follow();
        updateGeometry();
        place();
    }
}

void IconLabelButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    place();
}

void IconLabelButton::paintEvent(QPaintEvent*) {
    // The frame and fill only; the face draws itself.
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The button still holds the label as its text, which the style would otherwise draw
    // underneath the face.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);
}

}  // namespace zk
