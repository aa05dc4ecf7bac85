// The pay code page's controller over the test server's ledger and pay codes,
// answered in process on manual time, with the deps' effects recorded.
#pragma once

#include "core/keep_captures.h"
#include "features/money/balance/code/paycode_controller.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/pay_code_peer.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace zk::test {


// Builds a PaycodeController whose requests are answered in process by two peers, with one manual
// clock behind the server and the page. api() turns each post into a direct call to a peer, make()
// wires the recording deps and runs onInit(), and the tests steer the rest through locked, holdNew
// and sheetDone. The start time is in seconds, while ManualTime takes milliseconds.
constexpr qint64 kPaycodeNow = 1'710'000'000;

// Its lambdas capture this, so the fixture must stay where it was built and outlive the
// controllers it makes.
struct PaycodeFixture {
    ManualTime time{kPaycodeNow * 1000};
    peer::AuthPeer auth{[this] { return time.clock.nowMs(); }};
    peer::BalancePeer ledger{&auth, [this] { return time.clock.nowSec(); }};
    peer::PayCodePeer codes{[this] { return time.clock.nowSec(); }};
    QString sn = QStringLiteral("10001");
    QString merchant = QStringLiteral("20002");
    Rx<bool> locked{false};
    PaycodeIssuedLog log;
    QStringList paths, warned, said;
    QString savedSource;
    int left = 0;
    // While set, "/balance/paycode/new" answers wait for releaseNew().
    bool holdNew = false;
    // Oldest first, so releaseNew() answers requests in the order they were sent.
    QList<std::shared_ptr<QPromise<void>>> held;
    // The confirm sheet: requests shown, each answered by finishing sheetDone.
    QList<BalancePending> sheets;
    // Replaced for each sheet shown; a test finishes it to close the latest one.
    std::shared_ptr<QPromise<void>> sheetDone;

    PaycodeFixture() {
        ledger.openDemoAccount(sn, QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.openAccount(merchant, QStringLiteral("Kopi Corner"), {}, {});
        codes.name(merchant, QStringLiteral("Kopi Corner"));
    }

    BalanceApi api() {
        BalanceApi::Post post = keepCaptures([this](QString path, Json body, bool) -> QCoro::Task<Result> {
            // Recorded before the hold, so count() includes requests still waiting for an answer.
            paths << path;
            if (holdNew && path == QLatin1String("/balance/paycode/new")) {
                auto promise = std::make_shared<QPromise<void>>();
                promise->start();
                held.append(promise);
                co_await promise->future();
            }
            // These three prefixes go to the pay code peer; other paths, such as /balance/home, go
            // to the ledger.
            const bool ours = path.startsWith(QLatin1String("/balance/paycode")) ||
                              path.startsWith(QLatin1String("/balance/code")) ||
                              path.startsWith(QLatin1String("/balance/pending"));
            co_return Result::fromMap(ours ? codes.answer(path, body, sn).map : ledger.answer(path, body, sn).map);
        });
        return BalanceApi(post, {}, {});
    }

    void releaseNew() {
        // Needs at least one held request, so tests wait for the size of held first.
        auto p = held.takeFirst();
        p->finish();
        // Lets the coroutine waiting on the promise resume and reach the server before the test
        // goes on.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<PaycodeController> make(const std::function<void(PaycodeDeps&)>& adjust = {}) {
        PaycodeDeps deps{api()};
        deps.accountSn = [this] { return sn; };
        deps.time = time.source();
        deps.locked = &locked;
        deps.issuedLog = &log;
        // Reads what writeSource stored, whatever key is passed, so a choice saved by one
        // controller is seen by the next.
        deps.readSource = [this](QString) { return savedSource; };
        deps.writeSource = [this](QString, QString id) { savedSource = id; };
        deps.leave = [this] { ++left; };
        deps.warn = [this](QString t) { warned << t; };
        deps.say = [this](QString t) { said << t; };
        deps.showPending = keepCaptures([this](PaycodeController&, BalancePending p) -> QCoro::Task<std::optional<PendingSheetOutcome>> {
            sheets << p;
            sheetDone = std::make_shared<QPromise<void>>();
            sheetDone->start();
            auto done = sheetDone->future();
            co_await done;
            // No outcome means the sheet was closed without paying.
            co_return std::nullopt;
        });
        // Runs after the defaults, so a test can replace any of them.
        if (adjust) adjust(deps);
        auto c = std::make_unique<PaycodeController>(std::move(deps));
        c->onInit();
        return c;
    }

    int count(const char* path) const { return int(paths.count(QString::fromLatin1(path))); }
};

}  // namespace zk::test
