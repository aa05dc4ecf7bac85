#include "widgets/ui/app_error_state.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "core/util/load_fail.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace app_error_state_detail {
QLabel* mutedText(const QString& text, qreal pointSize, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);  // messages may come from the server
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(pointSize));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().muted());
    l->setPalette(pal);
    return l;
}

QLabel* icon(AppIcon glyph, const QColor& colour, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(AppIcons::pixmap(glyph, colour, size, parent ? parent->devicePixelRatioF() : 1.0));
    l->setFixedSize(size, size);
    l->setScaledContents(true);
    return l;
}

QPushButton* button(const QString& text, const QString& key, const char* variant, std::function<void()> onTap,
                    QWidget* parent) {
    auto* b = new QPushButton(plainButtonText(text), parent);
    b->setObjectName(key);
    b->setProperty("variant", QString::fromLatin1(variant));
    b->setCursor(Qt::PointingHandCursor);
    if (onTap) QObject::connect(b, &QPushButton::clicked, b, [fn = std::move(onTap)] { fn(); });
    return b;
}
}  // namespace app_error_state_detail

AppEmptyState::AppEmptyState(AppIcon glyph, const QString& message, QWidget* parent) : QWidget(parent) {
    namespace d = app_error_state_detail;
    setObjectName(QStringLiteral("app_empty_state"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 28, 16, 28);
    col->setSpacing(10);
    col->addWidget(d::icon(glyph, presentThemeColor().onSurfaceFaint(), 40, this), 0, Qt::AlignHCenter);
    m_message = d::mutedText(message, 14, this);
    m_message->setObjectName(QStringLiteral("app_empty_message"));
    col->addWidget(m_message);
}

AppErrorState::AppErrorState(AppErrorStateArgs args, QWidget* parent) : QWidget(parent) {
    namespace d = app_error_state_detail;
    setObjectName(QStringLiteral("app_error_state"));
    const QString text = args.message.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : args.message;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    if (args.compact) {
        auto* col = new QVBoxLayout;
        col->setSpacing(4);
        m_message = d::mutedText(text, 14, this);
        m_message->setObjectName(args.messageKey);
        col->addWidget(m_message);
        if (args.onRetry) {
            m_retry = d::button(zk::tr(QStringLiteral("retry")), args.retryKey, "text", args.onRetry, this);
            m_retry->setProperty("compact", true);
            col->addWidget(m_retry, 0, Qt::AlignHCenter);
        }
        for (QWidget* extra : args.extras) {
            if (extra) col->addWidget(extra);
        }
        outer->addLayout(col);
        return;
    }

    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(8, 48, 8, 0);
    col->setSpacing(16);
    col->addWidget(d::icon(AppIcon::error, presentThemeColor().muted(), 48, content), 0, Qt::AlignHCenter);
    m_message = d::mutedText(text, 14, content);
    m_message->setObjectName(args.messageKey);
    col->addWidget(m_message);
    col->addSpacing(8);
    if (!args.actionLabel.isEmpty()) {
        m_action = d::button(args.actionLabel, args.actionKey, "filled", args.onAction, content);
        col->addWidget(m_action);
    }
    if (args.onRetry) {
        m_retry = d::button(zk::tr(QStringLiteral("retry")), args.retryKey, m_action ? "outlined" : "filled",
                            args.onRetry, content);
        col->addWidget(m_retry);
    }
    bool first = true;
    for (QWidget* extra : args.extras) {
        if (!extra) continue;
        if (first) col->addSpacing(8);
        first = false;
        col->addWidget(extra);
    }
    outer->addWidget(new AppFormBody({content}));
}

AppDeniedState::AppDeniedState(bool compact, const QString& textKey, QWidget* parent) : QWidget(parent) {
    namespace d = app_error_state_detail;
    setObjectName(QStringLiteral("app_denied_state"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const QString text = zk::tr(textKey);
    if (compact) {
        auto* empty = new AppEmptyState(AppIcon::lock, text, this);
        m_text = empty->messageLabel();
        outer->addWidget(empty);
        return;
    }
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(8, 48, 8, 0);
    col->setSpacing(16);
    col->addWidget(d::icon(AppIcon::lock, presentThemeColor().muted(), 48, content), 0, Qt::AlignHCenter);
    m_text = d::mutedText(text, 14, content);
    m_text->setObjectName(QStringLiteral("app_perm_denied_text"));
    col->addWidget(m_text);
    outer->addWidget(new AppFormBody({content}));
}

std::optional<QString> AppLoadFailState::lockOf(const AppLoadFailStateArgs& args) {
    const QString key = !args.result.key().isEmpty() ? args.result.key()
                        : args.error                  ? loadFailKey(args.error)
                                                      : QString();
    return lockTextOfKey(key);
}

AppLoadFailState::AppLoadFailState(AppLoadFailStateArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app_load_fail_state"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (const std::optional<QString> lock = lockOf(args)) {
        // A refused load is not retried from here.
        m_denied = true;
        auto* denied = new AppDeniedState(args.compact, *lock, this);
        denied->setObjectName(args.deniedKey);
        outer->addWidget(denied);
        return;
    }
    AppErrorStateArgs error;
    error.message = args.message;
    error.onRetry = std::move(args.onRetry);
    error.compact = args.compact;
    error.messageKey = args.messageKey;
    error.retryKey = args.retryKey;
    error.extras = args.extras;
    outer->addWidget(new AppErrorState(std::move(error), this));
}

QString AppScanUnavailable::messageKeyOf(ScanUnavailablePhase phase, const QString& deniedKey) {
    switch (phase) {
        case ScanUnavailablePhase::denied: return deniedKey;
        case ScanUnavailablePhase::noCamera: return QStringLiteral("scan_camera_none");
        case ScanUnavailablePhase::busy: return QStringLiteral("scan_camera_busy");
        case ScanUnavailablePhase::failed: break;
    }
    return QStringLiteral("scan_camera_failed");
}

AppScanUnavailable::AppScanUnavailable(AppScanUnavailableArgs args, QWidget* parent) : QWidget(parent) {
    namespace d = app_error_state_detail;
    setObjectName(QStringLiteral("app_scan_unavailable"));
    AppErrorStateArgs error;
    error.message = zk::tr(messageKeyOf(args.phase, args.deniedKey));
    error.messageKey = QStringLiteral("scan_error_text");
    error.onRetry = std::move(args.onRetry);
    error.retryKey = QStringLiteral("scan_error_retry");
    error.actionLabel = zk::tr(QStringLiteral("scan_from_image"));
    error.onAction = std::move(args.onPickImage);
    error.actionKey = QStringLiteral("scan_error_pick");
    if (args.phase == ScanUnavailablePhase::denied && args.onOpenSettings) {
        error.extras << d::button(zk::tr(QStringLiteral("scan_open_camera_settings")),
                                  QStringLiteral("scan_error_settings"), "text", std::move(args.onOpenSettings),
                                  nullptr);
    }
    error.extras << args.extras;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppErrorState(std::move(error), this));
}

}  // namespace zk
