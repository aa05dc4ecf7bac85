// The one way to copy a text that must not linger on the system clipboard (codes,
// addresses, payment texts): when its time is up the clipboard is emptied, but
// only while it still holds exactly that text and only with the window in front.
// At the app's end (the guard leaves the registry) a copy still due goes at once.
#pragma once

#include "core/clock.h"
#include "core/one_shot_timer.h"
#include "core/registry.h"
#include "core/rx.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ClipboardGuard : public QObject, public Lifecycle {
    Q_OBJECT
public:
    using Timer = OneShotTimer;
    using TimerFactory = OneShotTimerFactory;

    // The system clipboard's plain text; read answers none when it cannot be read.
    struct ClipboardAccess {
        std::function<std::optional<QString>()> read;
        std::function<void(const QString&)> write;
    };

    static constexpr qint64 kDefaultDelayMs = 60000;
    static constexpr qint64 kGiveUpMs = 600000;
    // The entry that keeps a copy out of desktop clipboard histories.
    static constexpr const char* kManagerHintType = "x-kde-passwordManagerHint";

    // clock: the wall clock expiries are judged against.
    explicit ClipboardGuard(const Clock* clock = &Clock::system(), QObject* parent = nullptr);
    ~ClipboardGuard() override;

    // Copies text, marked to stay out of clipboard histories; it is cleared
    // after 60 s, or at expireAtMs (epoch ms, judged against nowMs or the
    // clock) when that comes sooner.
    void copy(const QString& text, std::optional<qint64> expireAtMs = std::nullopt,
              std::optional<qint64> nowMs = std::nullopt);
    // Clears at once what the last copy put there (when it is still there),
    // without waiting for its time or the window.
    void clearNow();
    // The app ends: what the last copy put there goes now, as clearNow; a text
    // the user put on the clipboard since stays.
    void onClose() override;
    // Empties the clipboard at once when it holds secret (alone or within a
    // longer text), however it got there: a copy of ours given up on, one the
    // user made by hand. Anything else on it is left alone.
    void clearIfHolds(const QString& secret);

    // Seams (defaults: always enabled, no foreground flag (a due clear runs at
    // once; start-up hands the window's), QTimer, the application clipboard).
    void setEnabled(std::function<bool()> enabled) { m_enabled = std::move(enabled); }
    void setForeground(std::function<const Rx<bool>*()> foreground) { m_foreground = std::move(foreground); }
    void setTimerFactory(TimerFactory factory) { m_timers = std::move(factory); }
    void setClipboard(ClipboardAccess access) { m_clipboard = std::move(access); }

    // Inspection for the owner and tests.
    bool armed() const { return static_cast<bool>(m_timer); }
    bool waitingForForeground() const { return static_cast<bool>(m_waitTimer); }
    std::optional<QString> pendingText() const { return m_text; }

private:
    void onDue();
    void clearIfOurs();
    void stopDefer();

    std::function<bool()> m_enabled;
    std::function<const Rx<bool>*()> m_foreground;
    TimerFactory m_timers;
    ClipboardAccess m_clipboard;
    const Clock* m_clock;

    std::unique_ptr<Timer> m_timer;
    std::optional<QString> m_text;
    std::unique_ptr<QObject> m_waitListener;  // context of the foreground subscription
    QMetaObject::Connection m_waitConnection;
    std::unique_ptr<Timer> m_waitTimer;
};

}  // namespace zk
