/*
 * Sends the balance requests through an injected post function and turns the answers into records.
 * Plain calls go through value(), which throws BalanceApiError on a refusal. Calls that move money
 * go through stepUp(), which posts once and, if the refusal carries a verification plan, checks
 * the plan's summary against what was asked before the validation dialog opens. Its result has
 * three forms that callers must keep apart: an object when done, none when the user left or was
 * sent to set a trading password, and an exception for a failure.
 */
#include "services/money/balance/balance_api.h"

#include "core/net/not_known.h"

#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "models/account/step_up/sbsv_info.h"
#include "repositories/money/balance/balance_repository.h"
#include "routing/navigation.h"
#include "services/account/step_up/step_up_verifier.h"

#include <sodium.h>

namespace zk {

namespace balance_api_detail {

// A failure made locally, in the form of a server refusal, so that callers handle a summary that
// doesn't match like any other BalanceApiError.
Result mismatch() { return Result::fromMap(Json{{"state", -1}, {"key", "balance.client_tx_mismatch"}}); }

// A refusal is a verification plan only when it names steps or a summary to
// sign; any other map is the server's reason and stays the refusal it is.
std::optional<SbsvInfo> planIn(const Result& refused) {
    const std::optional<Json>& v = refused.value();
    if (!v || !v->is_object() || (!v->contains("steps") && !v->contains("tx"))) return std::nullopt;
    return SbsvInfo::planOf(refused);
}

// Where a step-up call stands: the dialog's callbacks race for it, and the
// first to arrive wins.
struct Pending {
    // Set together with either map or failure, never both; each callback tests it first and drops
    // its answer when it is already true.
    bool settled = false;
    std::optional<Json> map;
    std::optional<Result> failure;
};

}  // namespace balance_api_detail

// The base class is built before m_result, so key() and message() are read before the result is
// moved away.
BalanceApiError::BalanceApiError(Result result)
    : std::runtime_error(QStringLiteral("BalanceApiError(%1 %2)").arg(result.key(), result.message()).toStdString()),
      m_result(std::move(result)) {}

BalanceApi::BalanceApi(Post post, OpenValidate openValidate, AskTradingPwd askTradingPwd)
    : m_post(std::move(post)), m_openValidate(std::move(openValidate)), m_askTradingPwd(std::move(askTradingPwd)) {}

// A coroutine lambda reaches its captures through the closure object, not its own frame, so the
// closure has to live until the coroutine ends. The repository is not owned, and a null one
// answers with a default Result.
BalanceApi::Post BalanceApi::httpPost(BalanceRepository* repo) {
    return keepCaptures([repo](QString path, Json body, bool silent) -> QCoro::Task<Result> {
        if (!repo) co_return Result();
        co_return co_await repo->postBody(std::move(path), std::move(body), silent);
    });
}

// With a null verifier the task ends without calling onFinish; stepUp() then finds nothing settled
// and answers none.
BalanceApi::OpenValidate BalanceApi::openValidateWith(StepUpVerifier* stepUp) {
    return keepCaptures([stepUp](StepUpRequest request, StepUpCompletion onFinish) -> QCoro::Task<> {
        if (!stepUp) co_return;
        co_await stepUp->showValidate(std::move(request), std::move(onFinish));
    });
}

// The client keeps bare pointers to both objects, so they must outlive its calls.
BalanceApi BalanceApi::over(BalanceRepository* repo, StepUpVerifier* stepUp) {
    return BalanceApi(httpPost(repo), openValidateWith(stepUp), [] { return balanceAskTradingPwd(); });
}

// A success without a value gives a null Json, so the record parsers that take this result must
// cope with null.
QCoro::Task<Json> BalanceApi::value(QString path, Json body, bool silent) const {
    const Result r = co_await m_post(std::move(path), std::move(body), silent);
    if (!r.isSuccess()) throw BalanceApiError(r);
    co_return r.value().value_or(Json());
}

QCoro::Task<std::optional<Json>> BalanceApi::stepUp(QString path, Json body, ValidateType type,
                                                    step_up::TxGuard guard) const {
    namespace d = balance_api_detail;
    // The page holding this client may close while the first post is out:
    // nothing below reads a member once the coroutine has suspended.
    const AskTradingPwd askTradingPwd = m_askTradingPwd;
    const OpenValidate openValidate = m_openValidate;
    // Path and body are passed as copies because the step-up request below needs them again. The
    // post is silent, which leaves it to this method to show a refusal.
    auto posting = m_post(path, body, true);
    const Result first = co_await posting;
    if (first.isSuccess()) {
        // A success without a value becomes {}, since none would tell the caller that nothing was
        // done.
        const Json v = first.value().value_or(Json());
        co_return v.is_null() ? Json::object() : v;
    }
    // The user has no trading password to verify with yet. The call ends with none rather than an
    // error, and the request is not sent again from here.
    if (first.key() == QLatin1String("account.tradingpwd_first")) {
        if (askTradingPwd) {
            auto asking = askTradingPwd();
            co_await asking;
        }
        co_return std::nullopt;
    }
    if (const std::optional<SbsvInfo> plan = d::planIn(first)) {
        // Runs before any dialog opens: if the summary to be signed differs from what the caller
        // asked for, the user is never asked to approve it.
        if (guard && !guard(plan->tx())) throw BalanceApiError(d::mismatch());
        // Shared with the callbacks, so one that arrives after this coroutine has gone still
        // writes to live memory.
        auto pending = std::make_shared<d::Pending>();
        StepUpRequest request = StepUpRequest::of(path, body, type);
        // planIn() has found a value in the refusal, so the dereference holds here.
        request.plan = *first.value();
        request.refused = first;
        request.txGuard = guard;
        // Only records the failure. It is thrown further down, once the dialog's task has ended,
        // so that it reaches the caller of stepUp() and not the code running the callback.
        request.onBusinessError = [pending](const Result& failure) {
            if (pending->settled) return;
            pending->settled = true;
            pending->failure = failure;
        };
        request.onUnknown = [pending](const Result& reply) {
            if (pending->settled) return;
            pending->settled = true;
            // Nobody knows whether it was paid; the flow keeps the payment's key,
            // so sending it again pays once.
            pending->failure = notKnownOutcome(reply);
        };
        // An answer that is not an object is stored as {}, which keeps a finished call apart from
        // an abandoned one.
        auto onFinish = [pending](Json v) -> QCoro::Task<> {
            if (!pending->settled) {
                pending->settled = true;
                pending->map = v.is_object() ? v : Json::object();
            }
            // With no co_await in the body, this statement is what makes the lambda a coroutine
            // that returns a task.
            co_return;
        };
        if (openValidate) {
            auto validating = openValidate(std::move(request), onFinish);
            co_await validating;
        }
        if (pending->failure) throw BalanceApiError(*pending->failure);
        // Nothing settled: the dialog was left before its last answer went out.
        co_return std::optional<Json>(pending->map);
    }
    // Reached by a refusal that carries no plan and is not about the trading password. The silent
    // post showed nothing, so the notice comes from here before the caller gets the exception.
    if (shouldToast(first)) SnackbarUtil::show(first);
    throw BalanceApiError(first);
}

// The currency is sent in lower case, and left out when empty.
QCoro::Task<BalanceHome> BalanceApi::home(QString fiat) const {
    Json body = Json::object();
    if (!fiat.isEmpty()) body["fiat"] = toStd(fiat.toLower());
    co_return BalanceHome::fromJson(co_await value(QStringLiteral("/balance/home"), std::move(body), true));
}

QCoro::Task<BalanceAccountResp> BalanceApi::account(QString asset) const {
    Json body{{"asset", toStd(asset)}};
    co_return BalanceAccountResp::fromJson(co_await value(QStringLiteral("/balance/account"), std::move(body), true));
}

// Unset filters are left out of the body, and dir 0 counts as unset. A from or to of 0 is still
// sent, because only a missing value drops it, and cursor is sent even when empty.
QCoro::Task<BalanceEntriesPage> BalanceApi::entries(std::optional<QString> asset, QString cursor, int dir,
                                                    std::optional<qint64> from, std::optional<qint64> to,
                                                    QList<qint64> types) const {
    Json body = Json::object();
    if (asset) body["asset"] = toStd(*asset);
    if (!types.isEmpty()) {
        Json list = Json::array();
        for (qint64 t : types) list.push_back(t);
        body["types"] = list;
    }
    if (dir != 0) body["dir"] = dir;
    if (from) body["from"] = *from;
    if (to) body["to"] = *to;
    body["cursor"] = toStd(cursor);
    co_return BalanceEntriesPage::fromJson(co_await value(QStringLiteral("/balance/entries"), std::move(body), true));
}

QCoro::Task<BalanceBill> BalanceApi::bill(QString asset, QString month, int tzOffset) const {
    Json body{{"asset", toStd(asset)}, {"month", toStd(month)}, {"tz_offset", tzOffset}};
    co_return BalanceBill::fromJson(co_await value(QStringLiteral("/balance/bill"), std::move(body), true));
}

QCoro::Task<BalanceTxn> BalanceApi::txnDetail(QString txnid) const {
    Json body{{"txnid", toStd(txnid)}};
    co_return BalanceTxn::fromJson(co_await value(QStringLiteral("/balance/txn/detail"), std::move(body), true));
}

QCoro::Task<BalancePeerLookup> BalanceApi::lookup(QString sn, QString asset, bool silent) const {
    Json body{{"sn", toStd(sn)}};
    if (!asset.isEmpty()) body["asset"] = toStd(asset);
    co_return BalancePeerLookup::fromJson(co_await value(QStringLiteral("/balance/peer/lookup"), std::move(body), silent));
}

// The amount text, idem and payee sn go both into the body and into the expectation, so the
// summary is checked against the very values that were posted. None means the transfer was not
// completed here: the user left the dialog or has no trading password.
QCoro::Task<std::optional<BalanceSendResult>> BalanceApi::transfer(BigInt amount, QString asset, int decimals,
                                                                   QString idem, QString payeeName, QString payeeSn,
                                                                   QString remark, int source) const {
    const QString amountText = balanceAmountText(amount);
    Json body{{"peer_sn", toStd(payeeSn)}, {"asset", toStd(asset)}, {"amount", toStd(amountText)},
              {"remark", toStd(remark)},   {"idem", toStd(idem)},    {"source", source}};
    const TransferTxExpect expect = TransferTxExpect::build(amountText, asset, decimals, idem, payeeName, payeeSn);
    // Holds its own copy of the expectation, because the guard is also stored in the step-up
    // request.
    auto guard = [expect](const std::optional<TxSummary>& tx) { return expect.matches(tx); };
    const auto map = co_await stepUp(QStringLiteral("/balance/transfer"), std::move(body), ValidateType::verifyTrading,
                                     guard);
    if (!map) co_return std::nullopt;
    co_return BalanceSendResult::fromJson(*map);
}

QCoro::Task<BalanceCode> BalanceApi::paycodeNew(std::optional<BigInt> amount, QString contract, QString network,
                                                std::optional<QString> prev, QString source, qint64 tokenId) const {
    Json body{{"source", toStd(source)}};
    if (!network.isEmpty()) body["network"] = toStd(network);
    // A token id of 1 or more wins over the contract: 7 with a contract sends only tokenid 7, 0
    // with a contract sends the contract, and 0 with an empty contract sends neither.
    if (tokenId >= 1)
        body["tokenid"] = tokenId;
    else if (!contract.isEmpty())
        body["contract"] = toStd(contract);
    if (amount) body["amount"] = toStd(balanceAmountText(*amount));
    if (prev) body["prev"] = toStd(*prev);
    co_return BalanceCode::fromJson(co_await value(QStringLiteral("/balance/paycode/new"), std::move(body), true));
}

// The answer is dropped; only a refusal matters, and it is thrown.
QCoro::Task<> BalanceApi::codeCancel(QString codeHash) const {
    Json body{{"code_hash", toStd(codeHash)}};
    co_await value(QStringLiteral("/balance/code/cancel"), std::move(body), true);
}

QCoro::Task<std::optional<BalancePending>> BalanceApi::pendingWatch(QString after) const {
    Json body = Json::object();
    if (!after.isEmpty()) body["after"] = toStd(after);
    const Json v = co_await value(QStringLiteral("/balance/pending/watch"), std::move(body), true);
    // An answer that is no object, or whose "pending" is absent or null, means nothing is waiting
    // and gives none. A failed request throws instead, so a polling caller can tell the two apart.
    if (!v.is_object()) co_return std::nullopt;
    const auto it = v.find("pending");
    if (it == v.end() || it->is_null()) co_return std::nullopt;
    co_return BalancePending::fromJson(*it);
}

QCoro::Task<BalancePending> BalanceApi::pendingStatus(QString pendid) const {
    Json body{{"pendid", toStd(pendid)}};
    co_return BalancePending::fromJson(co_await value(QStringLiteral("/balance/pending/status"), std::move(body), true));
}

// Posts with silent off, unlike pendingStatus().
QCoro::Task<BalancePending> BalanceApi::pendingReject(QString pendid) const {
    Json body{{"pendid", toStd(pendid)}};
    co_return BalancePending::fromJson(co_await value(QStringLiteral("/balance/pending/reject"), std::move(body), false));
}

// Only pendid is sent. Amount, asset and payee serve the guard alone, which compares them with the
// summary in the server's plan, so they must be the values the user was shown.
QCoro::Task<std::optional<BalancePendingConfirm>> BalanceApi::pendingConfirm(QString pendid, BigInt amount,
                                                                             QString asset, int decimals,
                                                                             QString payeeName,
                                                                             QString payeeSn) const {
    // The expected route carries the "/api/v1" prefix, while the path posted below does not; a
    // change to one needs the same change to the other.
    const TransferTxExpect expect = TransferTxExpect::forRoute(
        balanceAmountText(amount), asset, decimals, {pendid}, QStringLiteral("paycode"), payeeName, payeeSn,
        {QStringLiteral("/api/v1/balance/pending/confirm")});
    auto guard = [expect](const std::optional<TxSummary>& tx) { return expect.matches(tx); };
    Json body{{"pendid", toStd(pendid)}};
    const auto map = co_await stepUp(QStringLiteral("/balance/pending/confirm"), std::move(body),
                                     ValidateType::verifyTrading, guard);
    if (!map) co_return std::nullopt;
    co_return BalancePendingConfirm::fromJson(*map);
}

QCoro::Task<std::optional<Json>> BalanceApi::stepUpTrading(QString path, Json body, step_up::TxGuard guard) const {
    co_return co_await stepUp(std::move(path), std::move(body), ValidateType::verifyTrading, std::move(guard));
}

// Builds a random version 4 UUID. A retry of the same payment must reuse the key it was first sent
// with, as a new one would make it a separate payment.
QString BalanceApi::newIdem() {
    unsigned char b[16];
    randombytes_buf(b, sizeof b);
    // Sets the version and variant bits: 0xAB in byte 6 becomes 0x4B and 0xFF in byte 8 becomes
    // 0xBF. The third group therefore starts with 4 and the fourth with 8, 9, a or b.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), 16).toHex());
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-') +
           hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

QString BalanceApi::maskSn(const QString& sn) { return TxSummary::maskSn(sn); }

// Ends without doing anything when there is no window to show a dialog in or the user declines. It
// does not report which, so stepUp() answers none in either case.
QCoro::Task<> balanceAskTradingPwd(QString descKey) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return;
    ConfirmDialogArgs args;
    args.title = tr(QStringLiteral("balance_tradingpwd_title"));
    args.content = tr(descKey);
    args.confirmText = tr(QStringLiteral("balance_tradingpwd_go"));
    const bool go = co_await dialogs->confirmDialog(args);
    if (!go) co_return;
    // The sheet that asked would cover the settings page: it closes, and the
    // payment is started again once the password is set.
    if (Dialogs* open = windowDialogs()) open->closeAll();
    openRoute(RouteId::mainTradingPassword);
}

}  // namespace zk
