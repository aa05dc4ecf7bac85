#include "core/net/app_lifecycle.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace zk {

AppLifecycle::AppLifecycle(const Clock* clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_inactiveAt(clock->now()) {}

void AppLifecycle::inactive() { m_inactiveAt = now(); }

bool AppLifecycle::shouldLock(const QDateTime& inactiveAt, const QDateTime& now, qint64 lockDelayMs, bool alreadyShown,
                              bool hasSecret, bool deferred) {
    if (alreadyShown || !hasSecret || deferred) return false;
    return inactiveAt.addMSecs(lockDelayMs) <= now;
}

void AppLifecycle::resumed() {
    const QDateTime present = now();
    if (m_hooks.biometricExcuses && m_hooks.biometricExcuses(m_inactiveAt, present)) return;
    if (!m_hooks.lockState) return;
    const std::optional<LockState> lock = m_hooks.lockState();
    if (!lock) return;
    if (shouldLock(m_inactiveAt, present, lock->lockDelayMs, lock->alreadyShown, lock->hasSecret, lock->deferred) &&
        m_hooks.showScreenUnlock) {
        m_hooks.showScreenUnlock(lock->unlockType);
    }
}

void AppLifecycle::flushPending() {
    for (const auto& step : m_hooks.flushSteps) {
        try {
            if (step) step();
        } catch (const std::exception& e) {
            qWarning().noquote() << "life cycle: saving pending state failed:" << e.what();
        } catch (...) {
            qWarning() << "life cycle: saving pending state failed";
        }
    }
}

void AppLifecycle::stateChange(State state) {
    switch (state) {
    case State::paused:
    case State::detached:
        flushPending();
        if (m_hooks.interruptMedia) m_hooks.interruptMedia();
        if (m_hooks.pausePresence) m_hooks.pausePresence();
        break;
    case State::resumed:
        if (m_hooks.resumeMedia) m_hooks.resumeMedia();
        if (m_hooks.resumePresence) m_hooks.resumePresence();
        break;
    default:
        break;
    }
    Q_EMIT stateChanged(state);
}

void AppLifecycle::enterPaused(bool wasActive) {
    if (m_paused) return;
    m_paused = true;
    // Hidden counts as inactive from now on, even if focus has not moved yet.
    if (wasActive) inactive();
    hide();
    pause();
    stateChange(State::paused);
}

void AppLifecycle::leavePaused() {
    if (!m_paused) return;
    m_paused = false;
    stateChange(State::resumed);
}

void AppLifecycle::applicationStateChanged(Qt::ApplicationState state) {
    const Qt::ApplicationState before = std::exchange(m_appState, state);
    switch (state) {
    case Qt::ApplicationSuspended:
    case Qt::ApplicationHidden:
        enterPaused(before == Qt::ApplicationActive);
        break;
    case Qt::ApplicationInactive:
        if (before != Qt::ApplicationActive) break;
        inactive();
        stateChange(State::inactive);
        // Focus may not come back before the user quits: keep what was typed.
        flushPending();
        break;
    case Qt::ApplicationActive:
        resumed();
        if (anyWindowOnScreen() || !m_windowSeen) leavePaused();
        Q_EMIT focusRegained();
        break;
    }
}

bool AppLifecycle::anyWindowOnScreen() {
    const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow* w) {
        const Qt::WindowType type = w->type();
        return (type == Qt::Window || type == Qt::Dialog) && w->isVisible() &&
               !(w->windowStates() & Qt::WindowMinimized);
    });
}

void AppLifecycle::windowsChanged() {
    if (anyWindowOnScreen()) {
        m_windowSeen = true;
        if (m_appState != Qt::ApplicationHidden && m_appState != Qt::ApplicationSuspended) leavePaused();
    } else if (m_windowSeen) {
        enterPaused(m_appState == Qt::ApplicationActive);
    }
}

bool AppLifecycle::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // Qt has already updated the window's visibility and state when these arrive.
        if (watched->isWindowType() && !static_cast<QWindow*>(watched)->parent()) windowsChanged();
        break;
    default:
        break;
    }
    return false;
}

void AppLifecycle::attach(QGuiApplication* app) {
    if (!app || m_app == app) return;
    m_app = app;
    m_appState = app->applicationState();
    m_windowSeen = anyWindowOnScreen();
    connect(app, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::applicationStateChanged);
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_paused) return;  // paused has saved everything already
        detach();
        stateChange(State::detached);
    });
    app->installEventFilter(this);
}

}  // namespace zk
