// Reacts to the application's life cycle: remembers when the window went
// inactive, saves pending page state and pauses background work when the app
// is paused, and shows the app-lock screen on resume once the lock delay has
// passed. The services it touches plug in through Hooks.
//
// A desktop never suspends the application, so attach() maps what a desktop
// does: the application going inactive saves pending page state; its windows
// all hidden or minimised pause it (save, interrupt media, stop presence);
// a window shown again resumes it; quitting detaches it.
#pragma once

#include "core/clock.h"
#include "core/registry.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QGuiApplication;

namespace zk {

class AppLifecycle : public QObject, public Lifecycle {
    Q_OBJECT
public:
    enum class State { detached, resumed, inactive, hidden, paused };
    enum class UnlockKind { gesture, password };

    // What the app lock says at a resume.
    struct LockState {
        qint64 lockDelayMs = 30000;
        bool hasSecret = false;
        bool deferred = false;      // the lock was deferred to the login page
        bool alreadyShown = false;  // an unlock dialog or screen is showing
        UnlockKind unlockType = UnlockKind::gesture;
    };

    struct Hooks {
        // True when the inactivity came from the app's own biometric prompt.
        std::function<bool(const QDateTime& inactiveAt, const QDateTime& now)> biometricExcuses;
        // None while there is no app lock.
        std::function<std::optional<LockState>()> lockState;
        std::function<void(UnlockKind)> showScreenUnlock;
        // Pending page state to save on pause, in order (friend page, then chat draft).
        QList<std::function<void()>> flushSteps;
        std::function<void()> interruptMedia;
        std::function<void()> resumeMedia;
        std::function<void()> pausePresence;
        std::function<void()> resumePresence;
    };

    // The app counts as inactive since it was built.
    explicit AppLifecycle(const Clock* clock = &Clock::system(), QObject* parent = nullptr);

    Hooks& hooks() { return m_hooks; }
    const QDateTime& inactiveAt() const { return m_inactiveAt; }

    void inactive();
    void resumed();
    void stateChange(State state);
    void hide() {}
    void pause() {}
    void detach() {}

    static bool shouldLock(const QDateTime& inactiveAt, const QDateTime& now, qint64 lockDelayMs, bool alreadyShown,
                           bool hasSecret, bool deferred = false);

    // Follows the application's state and its top-level windows from now on,
    // starting from their present state (which fires nothing).
    void attach(QGuiApplication* app);
    // One change of the application's state, as attach() hands it over.
    void applicationStateChanged(Qt::ApplicationState state);
    // Looks at the top-level windows again: pauses when none is on screen any
    // more, resumes when one is back.
    void windowsChanged();
    bool paused() const { return m_paused; }

Q_SIGNALS:
    // Every state handed to stateChange(), after its hooks ran.
    void stateChanged(zk::AppLifecycle::State state);
    // The application has focus again; unlike resumed, also after an
    // inactivity that never paused the app.
    void focusRegained();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDateTime now() const { return m_clock->now(); }
    void flushPending();
    void enterPaused(bool wasActive);
    void leavePaused();
    static bool anyWindowOnScreen();

    const Clock* m_clock;
    QDateTime m_inactiveAt;
    Hooks m_hooks;
    QPointer<QGuiApplication> m_app;
    Qt::ApplicationState m_appState = Qt::ApplicationActive;
    bool m_windowSeen = false;  // a window has been on screen: its absence can pause
    bool m_paused = false;
};

}  // namespace zk
