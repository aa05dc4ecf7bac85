/*
 * Lays out and paints a field that opens something when tapped; what opens is left to the subclass
 * through open(). The setters for value, label and tappable state store their change and call
 * sync, which derives visibility, label size, cursor and enabled state from it, while the error
 * setter updates its line directly. The border is painted by the field around its inner box, so a
 * change of state also asks for a repaint. Mouse and keyboard both end in open(), and both check
 * the tappable state first.
 */
#include "widgets/ui/app_pick_field.h"

#include "themes/themes.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zk {

AppPickField::AppPickField(AppPickFieldArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(m_args.key.isEmpty() ? QStringLiteral("app_pick_field") : m_args.key);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the field when the pointer enters or leaves, which the hover border in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    const ThemeColor& tc = presentThemeColor();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);

    m_box = new QWidget(this);
    m_box->setMinimumHeight(56);
    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(10);
    if (m_args.icon) {
        m_icon = new QLabel(m_box);
        m_icon->setObjectName(QStringLiteral("app_pick_field_icon"));
        m_icon->setPixmap(AppIcons::pixmap(*m_args.icon, tc.soft(), 22, devicePixelRatioF()));
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_label = new QLabel(m_args.label, m_box);
    m_label->setObjectName(QStringLiteral("app_pick_field_label"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setProperty("textRole", QStringLiteral("secondary"));
    texts->addWidget(m_label);
    m_text = new ElidedLabel({}, m_box);
    m_text->setObjectName(m_args.textKey.isEmpty() ? QStringLiteral("app_pick_field_text") : m_args.textKey);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    m_chevron = new QLabel(m_box);
    m_chevron->setObjectName(QStringLiteral("app_pick_field_chevron"));
    m_chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, tc.soft(), 20, devicePixelRatioF()));
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    col->addWidget(m_box);

    m_error = new ClampedLabel({}, kErrorLines, this);
    m_error->setObjectName(m_args.errorKey.isEmpty() ? QStringLiteral("app_pick_field_error") : m_args.errorKey);
    m_error->setColor(tc.dangerAction());
    m_error->setContentsMargins(12, 0, 12, 0);
    // Hidden, the error line keeps its room: the fields below stay in place.
    m_error->setMinimumHeight(m_error->fontMetrics().height());
    QSizePolicy keep = m_error->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_error->setSizePolicy(keep);
    col->addWidget(m_error);
    // Comes after the error line exists, as does sync, which touches the label, value, chevron and
    // box without checking them for null.
    setErrorText(m_args.errorText, m_args.errorKey);
    sync();
}

void AppPickField::setText(const QString& text) {
    // The label keeps the full text even when it shows an ellipsis, so text() returns the value
    // uncut.
    m_text->setFullText(text);
    sync();
}

QString AppPickField::text() const { return m_text->fullText(); }

void AppPickField::setLabel(const QString& label) {
    m_args.label = label;
    m_label->setText(label);
    sync();
}

void AppPickField::setErrorText(const std::optional<QString>& text, const QString& key) {
    m_args.errorText = text;
    // An empty key keeps the present object name.
    if (!key.isEmpty()) m_error->setObjectName(key);
    m_error->setText(text.value_or(QString()));
    // Presence counts, not content: an empty string still shows the line and gives the error
    // border, and nullopt clears both.
    m_error->setVisible(text.has_value());
    update();
}

std::optional<QString> AppPickField::errorText() const { return m_args.errorText; }

void AppPickField::setTappable(bool tappable) {
    m_tappable = tappable;
    sync();
}

// isHidden tells whether the chevron itself was hidden; isVisible would also be false while the
// window is not shown yet.
bool AppPickField::chevronShown() const { return !m_chevron->isHidden(); }

bool AppPickField::showsEmpty() const { return m_text->fullText().isEmpty(); }

void AppPickField::sync() {
    const bool empty = m_text->fullText().isEmpty();
    m_text->setVisible(!empty);
    // A field without a label (one under a section's title) has no empty caption line over its value.
    m_label->setVisible(!m_args.label.isEmpty());
    // With no value the label takes the value's place and size.
    QFont f = font();
    // Starts from the field's own font on each run, so repeated calls don't shrink the label
    // further: 10 points gives 8.5 each time.
    if (!empty) f.setPointSizeF(f.pointSizeF() * 0.85);
    m_label->setFont(f);
    m_chevron->setVisible(m_tappable);
    setCursor(m_tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Just the box is disabled, not the field, so the field still receives events and the handlers
    // test m_tappable themselves.
    m_box->setEnabled(m_tappable);
    update();
}

void AppPickField::mouseReleaseEvent(QMouseEvent* event) {
    // The error line lies outside the box, so a click on it does not open anything.
    if (event->button() == Qt::LeftButton && m_tappable && m_box->geometry().contains(event->position().toPoint())) {
        event->accept();
        open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AppPickField::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (m_tappable && (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)) {
        event->accept();
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppPickField::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = m_args.errorText ? tc.dangerAction() : tc.divider();
    // An error keeps its colour over focus and hover, and a field that can't be tapped keeps the
    // divider colour; focus still widens the line to 2 in either case.
    if (m_tappable && (hasFocus() || underMouse()) && !m_args.errorText) border = tc.primary();
    QPainterPath path;
    path.addRoundedRect(QRectF(m_box->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setPen(QPen(border, hasFocus() ? 2 : 1));
    p.setBrush(m_tappable ? Qt::NoBrush : QBrush(tc.fieldFill()));
    p.drawPath(path);
}

void AppPickField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // sync gives the label a font of its own, so the label has to be sized again when the field's
    // font changes. Setting the label's font sends no FontChange to the field, so this does not
    // loop.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) sync();
}

}  // namespace zk
