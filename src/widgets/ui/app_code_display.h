// One live verification code: where it comes from, an optional label and
// warning, the code in large grouped digits, an optional request code, a
// countdown ring over its validity and a copy action that leaves the code on
// the clipboard only until it expires.
//
// It knows the code has expired from its own one-second timer (or the owner's
// tick), tells the owner once, and dims the code. Copying goes through the
// registered SecureClipboard.
//
// Object names: "app_code_display", "app_code_source", "app_code_expired",
// "app_code_label", "app_code_ring", "app_code_seconds", "app_code_copy",
// "app_code_purpose", "app_code_value", "app_code_reqcode".
#pragma once

#include "core/clock.h"

#include <QMargins>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QToolButton;

namespace zk {

class ElidedLabel;
class OneShotTimer;
class RxNotifier;

enum class CodeSource { totp, email, sms, device };

struct AppCodeDisplayArgs {
    QString code;
    CodeSource source = CodeSource::totp;
    std::optional<qint64> expiresAt;  // epoch ms; none: never expires
    std::optional<qint64> periodMs;   // the whole validity, the ring's 100 %
    // The clock; none: the server-corrected time when a TimeService is
    // registered, else the clock of time.
    std::function<qint64()> now;
    QString label;
    QString purpose;
    QString reqCode;
    bool expired = false;  // the owner declares the code expired
    std::function<void(const QString& code)> onCopied;
    std::function<void()> onExpired;
    bool compact = false;
    // The owner's one-second tick; none: the display runs its own timer.
    const RxNotifier* tick = nullptr;
    bool tapToCopy = false;
    std::function<void()> onLongPress;
    std::optional<QMargins> padding;
    // Fresh values to copy instead of the shown ones (code, expiry).
    std::function<std::pair<std::optional<QString>, std::optional<qint64>>()> snapshot;
    TimeSource time;
};

class AppCodeDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kTickMs = 1000;
    static constexpr qint64 kLongPressMs = 500;

    explicit AppCodeDisplay(AppCodeDisplayArgs args, QWidget* parent = nullptr);
    ~AppCodeDisplay() override;

    // The owner rebuilt the display: a new code or expiry can expire and be
    // copied again.
    void setArgs(AppCodeDisplayArgs args);
    const AppCodeDisplayArgs& args() const { return m_args; }

    // Six- and eight-digit codes split in two halves by a blank; anything else unchanged.
    static QString groupCode(const QString& code);
    // The whole seconds shown in the ring: ceil(remaining / 1000), none at 0.
    static std::optional<qint64> secondsLeft(qint64 remainingMs);

    bool isExpired() const { return m_expired; }
    bool isCopied() const { return m_copied; }
    bool isCopyable() const;
    bool hasRing() const;
    bool ownTimerRunning() const { return static_cast<bool>(m_timer); }
    // Milliseconds the ring shows as left, 0 to the period.
    qint64 remainingMs() const;

    // Copies as the copy button does.
    void copy();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class Ring;
    class Badge;

    qint64 nowMs() const;
    bool computeExpired() const;
    void syncTimer();
    void onTick();
    void listenTo(const RxNotifier* tick);
    void refresh();

    AppCodeDisplayArgs m_args;
    bool m_expired = false;
    bool m_copied = false;
    bool m_expiryReported = false;
    std::unique_ptr<PeriodicTimer> m_timer;
    std::unique_ptr<OneShotTimer> m_longPress;
    bool m_longPressed = false;
    bool m_restyling = false;
    QMetaObject::Connection m_tickConnection;

    QWidget* m_inner = nullptr;
    Badge* m_sourceBadge = nullptr;
    Badge* m_expiredBadge = nullptr;
    ElidedLabel* m_label = nullptr;
    Ring* m_ring = nullptr;
    QToolButton* m_copy = nullptr;
    QLabel* m_purpose = nullptr;
    QLabel* m_value = nullptr;
    QWidget* m_reqLine = nullptr;
    QLabel* m_reqTitle = nullptr;
    QLabel* m_reqValue = nullptr;
};

}  // namespace zk
