#include "core/net/app_lifecycle.h"

#include <QDebug>
#include <QGuiApplication>

namespace zk {

AppLifecycle::AppLifecycle(QDateTime startedAt, QObject* parent) : QObject(parent), m_inactiveAt(std::move(startedAt)) {}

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
}

void AppLifecycle::attach(QGuiApplication* app) {
    if (!app) return;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        switch (s) {
        case Qt::ApplicationSuspended:
            pause();
            stateChange(State::paused);
            break;
        case Qt::ApplicationHidden:
            hide();
            stateChange(State::hidden);
            break;
        case Qt::ApplicationInactive:
            inactive();
            stateChange(State::inactive);
            break;
        case Qt::ApplicationActive:
            resumed();
            stateChange(State::resumed);
            break;
        }
    });
}

}  // namespace zk
