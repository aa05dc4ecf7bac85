#include "widgets/ui/icon_label.h"

#include "widgets/ui/elided_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace zk {

namespace icon_label_detail {
constexpr int kIcon = 18;
constexpr int kGap = 6;
}  // namespace icon_label_detail

IconLabel::IconLabel(AppIcon icon, const QString& label, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_iconLabel(new QLabel), m_label(new ElidedLabel(label)) {
    namespace d = icon_label_detail;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(d::kGap);
    m_iconLabel->setObjectName(QStringLiteral("icon_label_icon"));
    m_iconLabel->setFixedSize(d::kIcon, d::kIcon);
    m_label->setObjectName(QStringLiteral("icon_label_text"));
    // As wide as the text when there is room; shrinks (cut) when there is not.
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_iconLabel);
    row->addWidget(m_label, 1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(label);
    paintIcon();
}

void IconLabel::paintIcon() {
    m_iconLabel->setPixmap(AppIcons::pixmap(m_icon, palette().color(QPalette::WindowText), icon_label_detail::kIcon,
                                            devicePixelRatioF()));
}

void IconLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) paintIcon();
}

}  // namespace zk
