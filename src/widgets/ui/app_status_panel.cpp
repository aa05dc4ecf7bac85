#include "widgets/ui/app_status_panel.h"

#include "themes/themes.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zk {

AppStatusPanel::AppStatusPanel(AppStatusPanelArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(args.valueKey.isEmpty() ? QStringLiteral("app_status_panel") : args.valueKey);
    const ThemeColor& tc = presentThemeColor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 32, 24, 32);
    col->setSpacing(12);
    // Only vertical: wrapped texts take the full width and get their height for it.
    col->setAlignment(Qt::AlignTop);
    if (args.busy) {
        auto* spin = new QProgressBar(this);
        spin->setObjectName(QStringLiteral("status_busy"));
        spin->setRange(0, 0);
        spin->setTextVisible(false);
        spin->setFixedSize(64, 6);
        col->addWidget(spin, 0, Qt::AlignHCenter);
    } else if (!args.icon.isNull()) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("status_icon"));
        icon->setPixmap(args.icon.pixmap(64, 64));
        col->addWidget(icon, 0, Qt::AlignHCenter);
    }
    m_title = new QLabel(args.title, this);
    m_title->setObjectName(QStringLiteral("status_title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    QFont tf = m_title->font();
    tf.setPointSizeF(18);
    tf.setBold(true);
    m_title->setFont(tf);
    col->addWidget(m_title);
    if (!args.description.isEmpty()) {
        m_description = new QLabel(args.description, this);
        m_description->setObjectName(QStringLiteral("status_description"));
        m_description->setTextFormat(Qt::PlainText);
        m_description->setWordWrap(true);
        m_description->setAlignment(Qt::AlignCenter);
        QPalette pal = m_description->palette();
        pal.setColor(QPalette::WindowText, tc.onSurfaceFaint());
        m_description->setPalette(pal);
        col->addWidget(m_description);
    }
    for (QWidget* d : args.details) {
        if (d) col->addWidget(d);
    }
    if (!args.actions.isEmpty()) {
        col->addSpacing(8);
        for (QWidget* a : args.actions) {
            if (a) col->addWidget(a, 0, Qt::AlignHCenter);
        }
    }
}

}  // namespace zk
