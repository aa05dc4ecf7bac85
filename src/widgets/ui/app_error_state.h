// The panels shown instead of content that is missing: an empty list, a
// failed load with a retry, a load refused for lack of rights (no retry), and
// a camera that cannot scan. The full forms scroll (a page body of their own);
// the compact ones sit inside a part of a page.
#pragma once

#include "widgets/ui/app_icons.h"

#include "core/result.h"

#include <QList>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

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
    QString actionLabel{};
    std::function<void()> onAction{};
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

// A refused load: compact, an empty state with a lock icon; full, the error
// page's layout with a lock icon and no buttons. The text keeps the key
// "app_perm_denied_text" in the full form.
class AppDeniedState : public QWidget {
    Q_OBJECT
public:
    AppDeniedState(bool compact, const QString& textKey, QWidget* parent = nullptr);
    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_text = nullptr;
};

struct AppLoadFailStateArgs {
    // The failure: its server key picks the panel (the Result's key when it
    // has one, else the error's).
    std::exception_ptr error;
    Result result;
    QString message;
    std::function<void()> onRetry;
    bool compact = false;
    QString messageKey = QStringLiteral("app_error_message");
    QString retryKey = QStringLiteral("app_error_retry");
    QString deniedKey = QStringLiteral("app_denied_state");
    QList<QWidget*> extras;
};

// The error panel, or the refusal panel (no retry) for a permission or
// not-found lock-out.
class AppLoadFailState : public QWidget {
    Q_OBJECT
public:
    explicit AppLoadFailState(AppLoadFailStateArgs args, QWidget* parent = nullptr);
    // The refusal text key of the failure, none for an ordinary failure.
    static std::optional<QString> lockOf(const AppLoadFailStateArgs& args);
    bool denied() const { return m_denied; }

private:
    bool m_denied = false;
};

// Why the camera cannot scan (the scan source's phase as the kit sees it).
enum class ScanUnavailablePhase { denied, noCamera, busy, failed };

struct AppScanUnavailableArgs {
    ScanUnavailablePhase phase = ScanUnavailablePhase::failed;
    std::function<void()> onPickImage;
    std::function<void()> onRetry;
    std::function<void()> onOpenSettings;  // only offered for a refused permission
    QList<QWidget*> extras;
    QString deniedKey;  // the scan source's text key for a refused permission
};

class AppScanUnavailable : public QWidget {
    Q_OBJECT
public:
    explicit AppScanUnavailable(AppScanUnavailableArgs args, QWidget* parent = nullptr);
    // The translation key of the message for a phase.
    static QString messageKeyOf(ScanUnavailablePhase phase, const QString& deniedKey);
};

}  // namespace zk
