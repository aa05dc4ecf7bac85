// Awaiting a wallet operation for a bounded time: the vault deletion and the
// state flush give up after 10 s. The operation itself runs on; its late
// outcome is dropped.
#pragma once

#include "core/async_util.h"
#include "core/one_shot_timer.h"
#include "core/uncaught_error.h"

#include <QString>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

class WalletTimeLimitExceeded : public std::runtime_error {
public:
    WalletTimeLimitExceeded() : std::runtime_error("timeout") {}
};

namespace wallet_time_limit_detail {

struct Race {
    bool finished = false;
    bool timedOut = false;
    std::exception_ptr error;
    FlightSignal signal;
};

inline QCoro::Task<> runInto(QCoro::Task<> task, std::shared_ptr<Race> race) {
    try {
        co_await std::move(task);
    } catch (...) {
        race->error = std::current_exception();
    }
    race->finished = true;
    Q_EMIT race->signal.done();
}

}  // namespace wallet_time_limit_detail

// Completes with task, or fails with WalletTimeLimitExceeded once limitMs
// passed on timers (startOneShot when none is given).
inline QCoro::Task<> walletWithinLimit(QCoro::Task<> task, qint64 limitMs, OneShotTimerFactory timers = {}) {
    namespace d = wallet_time_limit_detail;
    auto race = std::make_shared<d::Race>();
    runDetached(d::runInto(std::move(task), race), QStringLiteral("wallet: limited operation"));
    std::unique_ptr<OneShotTimer> timer;
    if (!race->finished) {
        std::function<void()> fire = [weak = std::weak_ptr<d::Race>(race)] {
            if (auto r = weak.lock()) {
                r->timedOut = true;
                Q_EMIT r->signal.done();
            }
        };
        timer = timers ? timers(limitMs, std::move(fire)) : startOneShot(limitMs, std::move(fire));
        co_await qCoro(&race->signal, &FlightSignal::done);
    }
    timer.reset();
    if (!race->finished) throw WalletTimeLimitExceeded();
    if (race->error) std::rethrow_exception(race->error);
}

}  // namespace zk
