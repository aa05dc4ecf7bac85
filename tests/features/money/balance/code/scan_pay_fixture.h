// The test server's ledger, pay codes, receive codes and scanned-code module
// answered in process on manual time, for the pages a scanned code opens and
// the pending sheet. The step-up dialog answers the trading-password step at
// once; a reply the server drops arrives as a failure without a key.
#pragma once

#include "core/keep_captures.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/pay_code_peer.h"
#include "peer/receive_peer.h"
#include "peer/scan_pay_peer.h"
#include "services/money/balance/balance_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"

namespace zk::test {

// Stands in for the whole balance server within the test process. A BalanceApi from api() sends
// each call to post(), which notes the path, lets route() choose the peer that answers and turns
// the reply into a Result. The peers share one manual clock and one ledger, so a payment made
// through a scanned or collected code shows in the balances a test reads. Calls run under the
// account number given to api(), so payer and merchant can act side by side.
constexpr qint64 kScanPayNow = 1'720'000'000;

// The peers hold pointers to one another and lambdas over this object, so it must stay where it
// was built. Members are constructed in the order declared: scan comes last because it needs the
// three before it.
struct ScanPayFixture {
    ManualTime time{kScanPayNow * 1000};
    peer::AuthPeer auth{[this] { return time.clock.nowMs(); }};
    peer::BalancePeer ledger{&auth, [this] { return time.clock.nowSec(); }};
    peer::PayCodePeer codes{[this] { return time.clock.nowSec(); }};
    peer::ReceivePeer receive{&auth, [this] { return time.clock.nowSec(); }};
    peer::ScanPayPeer scan{&ledger, &receive, &codes};
    QString payer = QStringLiteral("10001");
    QString merchant = QStringLiteral("20002");
    QStringList paths;
    int dialogs = 0;

    ScanPayFixture() {
        ledger.openDemoAccount(payer, QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.openAccount(merchant, QStringLiteral("Kopi Corner"), {}, QStringLiteral("246800"));
        codes.name(payer, QStringLiteral("Mei Tan"));
        codes.name(merchant, QStringLiteral("Kopi Corner"));
        codes.useLedger(&ledger);
    }

    peer::SealedReply route(const QString& path, const Json& body, const QString& sn) {
        // Order matters, as the prefixes overlap. "/balance/code/static" would also match the
        // wider "/balance/code" test below and reach codes instead of receive. Whatever matches
        // nothing, such as "/balance/home", goes to the ledger.
        if (path == QLatin1String("/balance/code/resolve") || path == QLatin1String("/balance/pay"))
            return scan.answer(path, body, sn);
        if (path.startsWith(QLatin1String("/balance/code/static")) || path == QLatin1String("/balance/code/receive"))
            return receive.answer(path, body, sn);
        if (path.startsWith(QLatin1String("/balance/paycode")) || path.startsWith(QLatin1String("/balance/code")) ||
            path.startsWith(QLatin1String("/balance/pending")))
            return codes.answer(path, body, sn);
        return ledger.answer(path, body, sn);
    }

    Result post(const QString& path, const Json& body, const QString& sn) {
        // Noted before routing, so a request whose reply is dropped still counts.
        paths << path;
        const peer::SealedReply r = route(path, body, sn);
        if (r.dropConnection) return Result();
        return Result::fromMap(r.map);
    }

    BalanceApi api(const QString& sn) {
        BalanceApi::Post p = [this, sn](QString path, Json body, bool) -> QCoro::Task<Result> {
            co_return post(path, body, sn);
        };
        BalanceApi::OpenValidate open = keepCaptures([this, sn](StepUpRequest request, StepUpCompletion onFinish) -> QCoro::Task<> {
            ++dialogs;
            // The step's answer is added to a copy of the original body, which is then posted to
            // the same path under the same account. That post lands in paths as well.
            Json body = request.data;
            body["stepname"] = "tradingpwd";
            body["stepvalue"] = toStd(peer::AuthPeer::tradingAnswer(QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword)));
            const Result answer = post(request.path, body, sn);
            if (answer.isSuccess()) {
                co_await onFinish(*answer.value());
            } else if (request.onBusinessError) {
                request.onBusinessError(answer);
            }
        });
        BalanceApi::AskTradingPwd ask = []() -> QCoro::Task<> { co_return; };
        return BalanceApi(p, open, ask);
    }

    // Counts exact matches only, not paths that merely begin with it.
    int count(const char* path) const { return int(paths.count(QString::fromLatin1(path))); }
};

}  // namespace zk::test
