// The cancellation token of every download, and the outcome of one media GET.
#pragma once

#include "core/async_util.h"
#include "core/media_cache/media_store_port.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// Copies share one token: cancel() completes it once, later calls do nothing.
class DownloadCancel {
public:
    DownloadCancel() : m_state(std::make_shared<State>()) {}

    void cancel() {
        if (m_state->cancelled) return;
        m_state->cancelled = true;
        Q_EMIT m_state->signal.done();
    }
    bool isCancelled() const { return m_state->cancelled; }
    // Completes on cancellation; never fails.
    QCoro::Task<> whenCancelled() const {
        auto state = m_state;
        if (!state->cancelled) co_await qCoro(&state->signal, &FlightSignal::done);
    }
    // Calls fn once when the token fires (at once when it already has), while ctx lives.
    void onCancel(QObject* ctx, std::function<void()> fn) const {
        if (m_state->cancelled) {
            fn();
            return;
        }
        QObject::connect(&m_state->signal, &FlightSignal::done, ctx, std::move(fn), Qt::SingleShotConnection);
    }
    bool operator==(const DownloadCancel& o) const { return m_state == o.m_state; }

private:
    struct State {
        bool cancelled = false;
        FlightSignal signal;
    };
    std::shared_ptr<State> m_state;
};

enum class FetchStatus { ok, cancelled, notFound, forbidden, httpError, writeFailed, empty, tooLarge, network };

QString fetchStatusName(FetchStatus status);

// The outcome of one GET.
struct FetchResult {
    FetchStatus status = FetchStatus::network;
    std::optional<QByteArray> bytes{};  // the body, when kept in memory and ok
    MediaPartFile* part = nullptr;    // the part written to, when one was given and ok
    int httpStatus = 0;
    QString code = QStringLiteral("-");
    qint64 received = 0;

    static FetchResult of(FetchStatus status) { return FetchResult{status}; }
};

}  // namespace zk
