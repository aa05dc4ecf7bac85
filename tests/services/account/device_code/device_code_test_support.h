// Doubles of the listener's collaborators: an IM source the test drives, timers
// fired by hand, and server calls whose replies the test gives when it wants.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "services/account/device_code/device_code_im_source.h"
#include "services/account/device_code/device_code_ws_service.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zk::test {

class TestImSource : public DeviceCodeImSource {
public:
    QMetaObject::Connection subscribeEvents(QObject* ctx, std::function<void(const Json&)> fn) override {
        ++eventSubscriptions;
        return QObject::connect(&m_bus, &RxNotifier::changed, ctx, [this, fn = std::move(fn)] { fn(m_last); });
    }
    QMetaObject::Connection subscribeConnStates(QObject* ctx, std::function<void(ConnState)> fn) override {
        return state.changes(ctx, std::move(fn));
    }
    ConnState connState() const override { return state.get(); }
    QString deviceId() const override { return dev; }

    void send(const Json& event) {
        m_last = event;
        Q_EMIT m_bus.changed();
    }

    Rx<ConnState> state{ConnState::idle};
    QString dev = QStringLiteral("dev-1");
    int eventSubscriptions = 0;

private:
    RxNotifier m_bus;
    Json m_last;
};

// The IM parts of the listener's hooks over a source, as the register function fills them.
inline void feedFrom(DeviceCodeImSource* im, DeviceCodeHooks& h) {
    using ConnState = DeviceCodeImSource::ConnState;
    h.events = [im](QObject* ctx, std::function<void(const Json&)> fn) { return im->subscribeEvents(ctx, std::move(fn)); };
    h.connStates = [im](QObject* ctx, std::function<void(ConnState)> fn) {
        return im->subscribeConnStates(ctx, std::move(fn));
    };
    h.online = [im] { return im->connState() == ConnState::online; };
    h.myDeviceId = [im] { return im->deviceId(); };
}

// The session parts of the listener's hooks over a gateway.
template <typename Session>
void sessionFrom(Session* session, DeviceCodeHooks& h) {
    h.loggedIn = [session] { return session->isLoggedIn(); };
    h.mySn = [session] { return session->sn(); };
    h.sessionEpoch = [session]() -> quint64 { return session->sessionEpoch(); };
}

// Timers the test fires by hand; a destroyed handle is cancelled.
class ManualTimers {
public:
    struct Entry {
        qint64 delay;
        std::function<void()> fire;
        bool cancelled = false;
    };
    class Handle : public DeviceCodeTimer {
    public:
        explicit Handle(std::shared_ptr<Entry> e) : m_entry(std::move(e)) {}
        ~Handle() override { m_entry->cancelled = true; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    OneShotTimerFactory factory() {
        return [this](qint64 delay, std::function<void()> fire) -> std::unique_ptr<DeviceCodeTimer> {
            auto e = std::make_shared<Entry>(Entry{delay, std::move(fire)});
            entries.push_back(e);
            return std::make_unique<Handle>(e);
        };
    }
    // The delay of the one live timer; none when no timer is live (fails when several are).
    std::optional<qint64> liveDelay() const {
        std::optional<qint64> out;
        int n = 0;
        for (const auto& e : entries) {
            if (e->cancelled) continue;
            ++n;
            out = e->delay;
        }
        return n == 1 ? out : std::nullopt;
    }
    int live() const {
        int n = 0;
        for (const auto& e : entries) n += e->cancelled ? 0 : 1;
        return n;
    }
    // Fires the live timer; false when there is none.
    bool fire() {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            auto e = *it;  // keeps the entry alive while its handle goes
            if (e->cancelled) continue;
            e->fire();
            return true;
        }
        return false;
    }

    std::vector<std::shared_ptr<Entry>> entries;
};

// A server call left open until the test answers it.
class PendingCall {
public:
    // The waiter resumes through a queued call: delivered here, so the caller
    // sees its effects on return.
    void answer(Result r) {
        m_result = std::move(r);
        Q_EMIT m_done.changed();
        QCoreApplication::sendPostedEvents();
    }
    void fail() {
        m_throw = true;
        Q_EMIT m_done.changed();
        QCoreApplication::sendPostedEvents();
    }
    bool answered() const { return m_result || m_throw; }

    static QCoro::Task<Result> wait(std::shared_ptr<PendingCall> call) {
        if (!call->answered()) co_await qCoro(&call->m_done, &RxNotifier::changed);
        if (call->m_throw) throw std::runtime_error("connection reset");
        Result r = *call->m_result;
        co_return r;
    }

private:
    std::optional<Result> m_result;
    bool m_throw = false;
    RxNotifier m_done;
};

inline Result successWith(const Json& value) { return Result::fromMap(Json{{"state", 1}, {"value", value}}); }
inline Result failure() { return Result::fromMap(Json{{"state", -1}, {"code", 1000}, {"message", "nope"}}); }

inline QCoro::Task<std::optional<QString>> readyValue(std::optional<QString> v) { co_return v; }
inline QCoro::Task<Result> readyResult(Result r) { co_return r; }

}  // namespace zk::test
