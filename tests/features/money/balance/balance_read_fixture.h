// The balance reading pages' controllers over the test peer's ledger, answered
// in process, with manual time and the deps' effects recorded.
#pragma once

#include "core/keep_captures.h"
#include "features/money/balance/balance_read_deps.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "support/manual_time.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace zk::test {

// Runs the balance pages' controllers against an in-process ledger: api() answers their posts from
// the peer, and deps() adds callbacks that record toasts, log lines, copied texts and opened
// routes. Members are built in the order they are declared, so time stands before the peers that
// read it and auth before the ledger that points to it. The callbacks hold this fixture's address
// and deps() hands out a pointer to timeSource, so the fixture must outlive its controllers.
struct BalanceReadFixture {
    static constexpr qint64 kNow = 1'710'000'000;  // 2024-03-09 16:00 UTC

    ManualTime time{kNow * 1000};
    TimeSource timeSource = time.source();
    peer::AuthPeer auth{[this] { return time.clock.nowMs(); }};
    peer::BalancePeer ledger{&auth, [this] { return time.clock.nowSec(); }};
    QString sn = QStringLiteral("10001");
    int offset = 0;

    QStringList paths;
    QList<Json> bodies;
    QStringList said;
    QStringList logged;
    QStringList copied;
    QList<QPair<RouteId, std::any>> opened;
    // While set, answers wait until release() hands them out, oldest first.
    bool holdAnswers = false;
    std::function<bool(const QString& path)> failPath;

    BalanceReadFixture() { ledger.openDemoAccount(sn, QStringLiteral("Mei Tan"), QStringLiteral("135790")); }

    BalanceApi api() {
        // A coroutine lambda's captures live in the lambda object, not in the coroutine frame, so
        // a post that is still held must not outlive them.
        BalanceApi::Post post = keepCaptures([this](QString path, Json body, bool) -> QCoro::Task<Result> {
            paths << path;
            bodies << body;
            if (holdAnswers) {
                auto promise = std::make_shared<QPromise<void>>();
                promise->start();
                m_held.append(promise);
                co_await promise->future();
            }
            ++answered;
            // The failure and the ledger are looked at after the hold, so a held post gets the
            // answer that fits the moment of its release, not of its asking. A failed post leaves
            // the ledger unasked.
            if (failPath && failPath(path)) co_return Result::fromMap(Json{{"state", -1}, {"key", "balance.busy"}, {"message", "server busy"}});
            co_return Result::fromMap(ledger.answer(path, body, sn).map);
        });
        return BalanceApi(post, {}, {});
    }

    // Lets the oldest held answer go.
    void release() {
        if (m_held.isEmpty()) return;
        auto p = m_held.takeFirst();
        p->finish();
    }
    int held() const { return int(m_held.size()); }
    int answered = 0;  // posts that got their answer

    BalanceReadDeps deps() {
        BalanceReadDeps d;
        d.makeApi = [this] { return api(); };
        d.accountSn = [this] { return sn; };
        d.open = [this](RouteId id, std::any a) { opened.append({id, std::move(a)}); };
        d.say = [this](QString text, MessageType) { said << text; };
        d.copyText = [this](QString text) { copied << text; };
        d.log = [this](QString line) { logged << line; };
        d.tzOffset = [this] { return offset; };
        d.time = &timeSource;
        return d;
    }

private:
    QList<std::shared_ptr<QPromise<void>>> m_held;
};

}  // namespace zk::test
