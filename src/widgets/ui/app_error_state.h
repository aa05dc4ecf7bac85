// The panels shown instead of content that is missing: an empty list and a
// failed load with a retry. The full error form scrolls (a page body of its
// own); the compact one sits inside a part of a page.
#pragma once

#include "widgets/ui/app_icons.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace zk {

// An icon (40 points, faint) over a centred muted message.
class AppEmptyState : public QWidget {
    Q_OBJECT
public:
    AppEmptyState(AppIcon icon, const QString& message, QWidget* parent = nullptr);
    QLabel* messageLabel() const { return m_message; }

private:
    QLabel* m_message;
};

struct AppErrorStateArgs {
    QString message;  // "msg_load_failed" when empty
    std::function<void()> onRetry;  // no retry button when empty
    QString messageKey = QStringLiteral("app_error_message");
    QString retryKey = QStringLiteral("app_error_retry");
    QList<QWidget*> extras;
    bool compact = false;
    // A second, main action above the retry (full form only); retry then becomes outlined.
    QString actionLabel;
    std::function<void()> onAction;
    QString actionKey = QStringLiteral("app_error_action");
};

class AppErrorState : public QWidget {
    Q_OBJECT
public:
    explicit AppErrorState(AppErrorStateArgs args, QWidget* parent = nullptr);
    QLabel* messageLabel() const { return m_message; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* actionButton() const { return m_action; }

private:
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_action = nullptr;
};

}  // namespace zk
