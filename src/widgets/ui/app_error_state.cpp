#include "widgets/ui/app_error_state.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

AppErrorState::AppErrorState(AppErrorStateArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app_error_state"));
    const ThemeColor& tc = presentThemeColor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(12);
    col->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(AppIcon::error, tc.dangerAction(), 48));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    m_message = new QLabel(args.message, this);
    m_message->setObjectName(args.messageKey);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    col->addWidget(m_message);
    for (QWidget* extra : args.extras) {
        if (extra) col->addWidget(extra);
    }
    if (args.onRetry) {
        m_retry = new QPushButton(AppIcons::icon(AppIcon::refresh, tc.onPrimary(), 18), zk::tr(QStringLiteral("retry")),
                                  this);
        m_retry->setObjectName(args.retryKey);
        m_retry->setStyleSheet(tc.filledIconStyleSheet() + QStringLiteral(" padding: 8px 20px; border-radius: 8px;"));
        connect(m_retry, &QPushButton::clicked, this, [cb = args.onRetry] { cb(); });
        col->addWidget(m_retry, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
}

}  // namespace zk
