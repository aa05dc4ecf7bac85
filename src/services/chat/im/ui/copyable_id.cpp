/*
 * Builds a centred line of label, value and copy icon, and puts the value on the clipboard when
 * the left button is released over it. An empty value turns all of this off: no children, no hand
 * cursor, no size.
 */
#include "services/chat/im/ui/copyable_id.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace zk {

CopyableId::CopyableId(const QString& value, const QString& label, int size, QWidget* parent)
    : QWidget(parent), m_value(value) {
    setObjectName(QStringLiteral("copyable_id"));
    // Returns before the layout exists, so the later methods test m_value too.
    if (m_value.isEmpty()) {
        setFixedSize(0, 0);
        return;
    }
    const ThemeColor& tc = presentThemeColor();
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(0);
    QFont font = this->font();
    font.setPixelSize(size);
    auto* labelText = new QLabel(label + QLatin1Char(' '), this);
    labelText->setTextFormat(Qt::PlainText);
    labelText->setFont(font);
    labelText->setStyleSheet(QStringLiteral("color: %1;").arg(tc.muted().name()));
    QFont valueFont = font;
    valueFont.setWeight(QFont::DemiBold);
    valueFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    auto* valueText = new QLabel(m_value, this);
    valueText->setObjectName(QStringLiteral("copyable_id_value"));
    valueText->setFont(valueFont);
    // Plain text, so an id containing markup characters is shown as it is.
    valueText->setTextFormat(Qt::PlainText);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(AppIcon::copy, tc.muted(), 12, devicePixelRatioF()));
    // The two stretches centre the line. The click test uses the whole rect, so the free space at
    // the sides copies as well.
    row->addStretch(1);
    row->addWidget(labelText);
    row->addWidget(valueText);
    row->addSpacing(4);
    row->addWidget(icon);
    row->addStretch(1);
}

void CopyableId::copy(const QString& text) {
    if (text.isEmpty()) return;
    if (QClipboard* board = QGuiApplication::clipboard()) board->setText(text, QClipboard::Clipboard);
    SnackbarUtil::say(zk::tr(QStringLiteral("copied")), MessageType::success);
}

void CopyableId::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release, and only inside the widget: pressing and dragging off before letting go
    // copies nothing.
    if (!m_value.isEmpty() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        copy(m_value);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QSize CopyableId::sizeHint() const { return m_value.isEmpty() ? QSize(0, 0) : QWidget::sizeHint(); }

}  // namespace zk
