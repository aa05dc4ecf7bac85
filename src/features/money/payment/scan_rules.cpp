/*
 * Turns a scanned text into an action. Each factory returns a coroutine that first checks whether
 * the text is of its kind and answers false if not, so that the next rule can try. A rule that
 * recognises its text answers true even when the work behind it fails; by then it has left the
 * scanner, restarted it or let it stand. The rules reach the scanner only through ScanMoves and
 * share no state with each other.
 */
#include "features/money/payment/scan_rules.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "models/chat/im/group_code.h"
#include "services/account/authenticator/authenticator_account.h"
#include "services/chat/im/device_pairing.h"

#include <QtDebug>

#include <exception>

namespace zk {

QStringList scanRuleOrder() {
    return {scan_slot::authenticator, scan_slot::qrLogin, scan_slot::balance,
            scan_slot::im,            scan_slot::pairing, scan_slot::shopLink};
}


ScanRule authenticatorScanRule(std::function<QCoro::Task<AddResult>(QString uri)> addFromUri) {
    // Captures of a coroutine lambda live in the lambda object, not in the coroutine frame; text
    // and moves are by-value parameters, which the frame keeps across co_await.
    return keepCaptures([addFromUri](QString text, ScanMoves moves) -> QCoro::Task<bool> {
        if (!text.startsWith(QStringLiteral("otpauth://"))) co_return false;
        const AddResult result = co_await addFromUri(text);
        switch (result) {
        case AddResult::added: moves.toast(QStringLiteral("totp_added"), MessageType::success); break;
        case AddResult::duplicate: moves.toast(QStringLiteral("totp_already_added"), MessageType::warn); break;
        case AddResult::invalid: moves.toast(QStringLiteral("totp_add_failed"), MessageType::fail); break;
        case AddResult::unsupported: moves.toast(QStringLiteral("totp_unsupported"), MessageType::warn); break;
        }
        // The scanner is left on each result, a failed add included: an otpOnly scanner goes back,
        // another is replaced by the authenticator page.
        if (moves.otpOnly)
            moves.back();
        else
            moves.replace(RouteId::authenticator, {}, {});
        co_return true;
    });
}

ScanRule qrLoginScanRule() {
    return [](QString text, ScanMoves moves) -> QCoro::Task<bool> {
        const std::optional<QString> id = scan_text::qrLoginId(text);
        if (!id) co_return false;
        moves.replace(RouteId::mainQrLogin, {}, Json{{"id", id->toStdString()}});
        co_return true;
    };
}

ScanRule balanceScanRule(BalanceScanDeps deps) {
    return keepCaptures([deps](QString text, ScanMoves moves) -> QCoro::Task<bool> {
        if (!scan_text::isBalanceScheme(text)) co_return false;
        const std::optional<QString> token = scan_text::balanceToken(text);
        if (!token) {
            moves.toast(QStringLiteral("balance_code_bad"), MessageType::warn);
            co_await moves.restart();
            co_return true;
        }
        // An unset switch counts as on.
        if (deps.enabled && !deps.enabled()) {
            moves.toast(QStringLiteral("feature_off_title"), MessageType::warn);
            co_await moves.restart();
            co_return true;
        }
        std::optional<ScannedBalanceCode> code;
        try {
            // Throwing here sends a missing resolver down the same path as a failed call: logged,
            // with code left empty.
            if (!deps.resolve) throw std::runtime_error("no balance resolver");
            code = co_await deps.resolve(*token);
        } catch (const std::exception& e) {
            qDebug().noquote() << "balance.resolve: " << e.what();
        }
        // The restart sits outside the handler because co_await is not allowed in a catch block.
        if (!code) {
            co_await moves.restart();
            co_return true;
        }
        // The roles mirror each other: a receive code opens the page for paying, a pay code the
        // one for collecting.
        const RouteId target =
            code->kind == ScannedBalanceCode::Kind::receive ? RouteId::balancePayTo : RouteId::balanceCollect;
        moves.replace(target, {}, code->record);
        co_return true;
    });
}

ScanRule imScanRule(std::function<QCoro::Task<bool>(QString groupId, QString token)> join) {
    return keepCaptures([join](QString text, ScanMoves moves) -> QCoro::Task<bool> {
        if (const std::optional<QString> sn = scan_text::friendSn(text)) {
            moves.replace(RouteId::imAddFriend, {}, Json{{"sn", sn->toStdString()}, {"source", 3}});
            co_return true;
        }
        const std::optional<GroupCode> group = parseGroupQr(text);
        if (!group) co_return false;
        const bool accepted = co_await join(group->id, group->token);
        // A refused join leaves the scanner up, yet the text counts as taken.
        if (accepted) moves.back();
        co_return true;
    });
}

ScanRule pairingScanRule(std::function<QCoro::Task<PairResult>(PairRequest request)> approve,
                         std::function<void(PairResult)> report) {
    return keepCaptures([approve, report](QString text, ScanMoves moves) -> QCoro::Task<bool> {
        const std::optional<PairRequest> request = DevicePairing::parse(text);
        if (!request) co_return false;
        const PairResult result = co_await approve(*request);
        // report hears each result, but only ok closes the scanner.
        if (report) report(result);
        if (result == PairResult::ok) moves.back();
        co_return true;
    });
}

}  // namespace zk
