// Send-all: the amount field filled with the most the selected asset's balance
// can send. A token sends its whole balance (the fee is paid in the native
// coin); a native coin leaves the fee a prepare reply names, for the local
// wallet through "/wallet/prepare", for an external payer through
// "/wallet/ext/prepare" with a quarter more than the estimate kept back.
#include "features/wallet_send/wallet_send_controller.h"
#include "features/wallet_send/wallet_send_ext.h"
#include "features/wallet_send/wallet_send_recalc.h"

#include "core/text/big_int.h"
#include "core/translator.h"
#include "models/wallet/wallet_read.h"
#include "services/wallet/wallet_channel.h"
#include "platform/wallet_core/wallet_address.h"
#include "repositories/wallet/wallet_repository.h"

#include <QPointer>

namespace zk {

namespace wallet_send_ext_fill_detail {

// None stands for a balance that is not known: no row for the contract, or an amount that does not
// parse. The caller must not read it as zero. The native coin is looked up with an empty contract.
std::optional<BigInt> balanceOf(const QList<WalletBalance>& balances, const QString& contract) {
    for (const WalletBalance& b : balances)
        if (b.contract.compare(contract, Qt::CaseInsensitive) == 0) return parseBigInt(b.amount);
    return std::nullopt;
}

QString messageOr(const Result& r, const QString& key) { return r.message().isEmpty() ? zk::tr(key) : r.message(); }

// Fits fillAll to launch, which needs no result: the text is already in the amount field when the
// task ends.
QCoro::Task<> dropText(QCoro::Task<std::optional<QString>> task) { co_await task; }

// Clears the flag when the send-all ends, whichever way.
struct Filling {
    // The flag is a member of the controller, so it may be written only while the controller still
    // exists.
    QPointer<WalletSendController> owner;
    Rx<bool>* flag;
    ~Filling() {
        if (owner) *flag = false;
    }
};

}  // namespace wallet_send_ext_fill_detail

void WalletSendController::requestFillAll() { launch(wallet_send_ext_fill_detail::dropText(fillAll())); }

QCoro::Task<std::optional<QString>> WalletSendController::fillAll() {
    namespace d = wallet_send_ext_fill_detail;
    QPointer<WalletSendController> self(this);
    // A copy, because the selection can change during the awaits below; moved() compares the
    // current asset with this one.
    const std::optional<WalletSendAsset> picked = m_asset.get();
    const bool locked = amountLocked() || (m_preset && m_preset->merchant);
    if (m_fillingAll.get() || m_preparing.get() || locked || !picked || isClosed()) co_return std::nullopt;
    const WalletSendAsset asset = *picked;
    // No await lies between the check above and this line, so a second call finds the flag set and
    // leaves without touching the note.
    m_fillingAll = true;
    m_note = QString();
    const d::Filling filling{self, &m_fillingAll};
    // The answer goes into the amount while the flag still keeps the note.
    const auto answer = [&](const QString& text) -> std::optional<QString> {
        setAmount(text);
        return text;
    };
    const std::optional<BigInt> balance = d::balanceOf(m_balances.get().value(asset.network.key), asset.token.contract);
    if (!balance) {
        m_note = zk::tr(QStringLiteral("wallet_send_balance_unknown"));
        co_return std::nullopt;
    }
    const int decimals = int(asset.token.decimals);
    // No recipient or prepare call is needed here, so a token can be filled in before an address
    // is typed.
    if (!asset.token.contract.isEmpty()) co_return answer(amountTrimmed(*balance, decimals));

    const QString& family = asset.network.family;
    const bool testnet = m_config.get() && m_config.get()->isTestnet();
    // The native coin's fee comes from a prepare call that names the recipient, so any issue with
    // the address ends the send-all here.
    if (wallet::WalletAddressCheck::check(family, m_address.get().trimmed(), asset.token.contract, fromOf(family), testnet)) {
        m_note = zk::tr(QStringLiteral("wallet_send_all_need_address"));
        co_return std::nullopt;
    }
    const QString to = wallet::WalletAddressCheck::canonical(family, m_address.get().trimmed());
    // Must be asked after each await before a member is touched, and self must be tested first,
    // since the other tests read the controller. A changed asset also discards the answer, as the
    // amount would belong to the old one.
    const auto moved = [&] { return !self || isClosed() || !m_asset.get() || m_asset.get()->id() != asset.id(); };

    if (payerIsExternal()) {
        auto filling = ext().fillAllNative(asset, to, QString::fromStdString(balance->str()));
        const std::optional<QString> text = co_await filling;
        // Without a text the external step has left its note, and the amount stays as it was. A
        // "0" is a text and is written.
        if (moved() || !text) co_return std::nullopt;
        co_return answer(*text);
    }
    if (family == QLatin1String("btc")) {
        auto filling = fillAllBtc(asset, to, QString::fromStdString(balance->str()));
        const std::optional<QString> text = co_await filling;
        if (moved() || !text) co_return std::nullopt;
        co_return answer(*text);
    }

    // The amount of one smallest unit only serves to get a reply that names the fee; this method
    // signs and sends nothing.
    auto preparing = m_deps.repository->prepare(family, asset.network.key, to, QString(), QStringLiteral("1"), net());
    Reply<WalletPreparedPtr> reply = co_await preparing;
    if (moved()) co_return std::nullopt;
    const BigInt rentFloor(5000);
    // The balance must exceed the floor so that the second amount stays above zero: a balance of
    // 2000000 asks again with 1995000. The fee kept back in the end still comes from the reply,
    // not from this floor.
    if (family == QLatin1String("sol") && reply.result.isFailure() &&
        reply.result.key() == QLatin1String("wallet.rent_required") && *balance > rentFloor) {
        // A new account needs more than one lamport: ask again with all but the base fee.
        auto again = m_deps.repository->prepare(family, asset.network.key, to, QString(),
                                                QString::fromStdString(BigInt(*balance - rentFloor).str()), net());
        reply = co_await again;
        if (moved()) co_return std::nullopt;
    }
    // Covers the first answer as well as the repeated one, which has replaced it in reply.
    if (reply.result.isFailure()) {
        m_note = d::messageOr(reply.result, QStringLiteral("wallet_load_failed"));
        co_return std::nullopt;
    }
    const std::optional<QString> fee = reply.value && *reply.value ? walletAllFee(**reply.value) : std::nullopt;
    const std::optional<BigInt> reserve = fee ? parseBigInt(*fee) : std::nullopt;
    // Reached when the reply carries no value, names no fee, or names one that does not parse.
    if (!reserve) {
        m_note = zk::tr(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    }
    const BigInt left = *balance - *reserve;
    // A balance equal to the fee leaves nothing either. The field is then set to "0" and the note
    // stays, because setAmount runs while the flag is set.
    if (left <= BigInt(0)) {
        m_note = zk::tr(QStringLiteral("wallet_send_all_not_enough"));
        co_return answer(QStringLiteral("0"));
    }
    co_return answer(amountTrimmed(left, decimals));
}

// Bitcoin: what is left after the fee depends on the coins the vault picks, so
// the vault plans a send-max transfer over the outputs a dust-sized prepare offers.
QCoro::Task<std::optional<QString>> WalletSendController::fillAllBtc(WalletSendAsset asset, QString to, QString balanceText) {
    namespace d = wallet_send_ext_fill_detail;
    // An unreadable balance counts as zero, which also rules out the second prepare below.
    const BigInt balance = parseBigInt(balanceText).value_or(BigInt(0));
    QPointer<WalletSendController> self(this);
    const auto moved = [&] { return !self || isClosed() || !m_asset.get() || m_asset.get()->id() != asset.id(); };
    const QString dust = QStringLiteral("546");
    auto preparing = m_deps.repository->prepare(asset.network.family, asset.network.key, to, QString(), dust, net());
    Reply<WalletPreparedPtr> reply = co_await preparing;
    if (moved()) co_return std::nullopt;
    // If the server finds 546 satoshi too small, the whole balance is tried as the amount, again
    // only to obtain the outputs.
    if (reply.result.isFailure() && reply.result.key() == QLatin1String("wallet.amount_too_small") && balance > BigInt(0)) {
        auto again = m_deps.repository->prepare(asset.network.family, asset.network.key, to, QString(),
                                                QString::fromStdString(balance.str()), net());
        reply = co_await again;
        if (moved()) co_return std::nullopt;
    }
    // Null for a failed reply, an empty one and one of another family alike; the note below tells
    // a failure from a bad reply.
    const auto* prepared = reply.value && *reply.value ? dynamic_cast<const BitcoinPrepared*>(reply.value->get()) : nullptr;
    if (!prepared) {
        m_note = reply.result.isFailure() ? d::messageOr(reply.result, QStringLiteral("wallet_load_failed"))
                                          : zk::tr(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    }
    // Holds the reply's object, since prepared points into it and is read again after the vault
    // has answered.
    const WalletPreparedPtr keep = *reply.value;
    const int decimals = int(asset.token.decimals);
    // The dust amount is not the answer; what counts is the sendAmount of the plan the vault
    // returns.
    const WalletTransferDraft draft{asset.network.key, fromOf(QStringLiteral("btc")), to, QString(), dust,
                                    asset.token.symbol, decimals, true};
    wallet::WalletTxPlan plan;
    try {
        const wallet::WalletSignRequest request = walletSendRequestOf(*keep, draft);
        const auto* btc = std::get_if<wallet::BitcoinTransferRequest>(&request);
        // Thrown into the handler below, so a request of the wrong kind gives the same note as a
        // reply that cannot be turned into one.
        if (!btc) throw WalletFormatError(QStringLiteral("wallet.family"));
        auto planning = m_deps.channel->planTx(m_sn, *btc);
        plan = co_await planning;
    } catch (const WalletFormatError&) {
        if (!moved()) m_note = zk::tr(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    } catch (const WalletException& e) {
        if (moved()) co_return std::nullopt;
        // Only a failed error whose message contains "not_enough", in any case, is reported as too
        // little balance; other errors get the general planning note.
        const bool shortOfCoins = e.error() == WalletError::failed &&
                            e.message().value_or(QString()).toLower().contains(QLatin1String("not_enough"));
        m_note = zk::tr(shortOfCoins ? QStringLiteral("wallet_send_all_not_enough") : QStringLiteral("wallet_send_plan_failed"));
        co_return std::nullopt;
    }
    if (moved()) co_return std::nullopt;
    const std::optional<BigInt> amount = parseBigInt(plan.sendAmount);
    // Unlike the other native coins, this answers none and not "0", so the amount field keeps its
    // text.
    if (!amount || *amount <= BigInt(0)) {
        m_note = zk::tr(QStringLiteral("wallet_send_all_not_enough"));
        co_return std::nullopt;
    }
    const QString text = amountTrimmed(*amount, decimals);
    // Recorded before fillAll passes the same text to setAmount.
    m_sendMaxText = text;
    // With a shortened list the plan covers only the outputs offered, so the amount can be less
    // than the full balance allows. The note names how many there were.
    if (prepared->utxoTruncated)
        m_note = zk::tr(QStringLiteral("wallet_send_btc_all_truncated"), {{QStringLiteral("n"), QString::number(prepared->utxos.size())}});
    co_return text;
}

QCoro::Task<std::optional<QString>> WalletSendExt::fillAllNative(WalletSendAsset asset, QString to, QString balanceText) {
    namespace d = wallet_send_ext_fill_detail;
    QPointer<WalletSendExt> self(this);
    const BigInt balance = parseBigInt(balanceText).value_or(BigInt(0));
    const std::optional<ExtAddress> payer = payerAddress();
    if (!payer) {
        m_owner.m_note = zk::tr(QStringLiteral("wallet_ext_gone"));
        co_return std::nullopt;
    }
    auto asking = m_owner.m_deps.repository->extPrepare(asset.network.key, payer->address, to, QString(), QStringLiteral("1"),
                                                        WalletNet::mainnet);
    const Result reply = co_await asking;
    // The controller owns this object, so self is tested before m_owner is read. A closed page or
    // another asset drops the reply without a note.
    if (!self || m_owner.isClosed() || !m_owner.m_asset.get() || m_owner.m_asset.get()->id() != asset.id())
        co_return std::nullopt;
    std::optional<BigInt> fee;
    if (reply.isSuccess() && reply.value() && reply.value()->is_object()) {
        const Json& v = *reply.value();
        // A fee that is missing, not a string, unreadable or negative stays empty and ends in the
        // note below; zero is accepted.
        if (v.contains("estimated_fee") && v["estimated_fee"].is_string()) {
            fee = parseBigInt(toQString(v["estimated_fee"].get<std::string>()));
            if (fee && *fee < BigInt(0)) fee.reset();
        }
    }
    if (!fee) {
        m_owner.m_note = reply.isFailure() ? d::messageOr(reply, QStringLiteral("wallet_load_failed"))
                                           : zk::tr(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    }
    // The wallet may price the gas above the estimate: a quarter more is kept back, rounded up.
    const BigInt left = balance - (*fee * 5 + 3) / 4;
    // A balance of 100000 and a fee of 21001 keep back (105005 + 3) / 4 = 26252 and leave 73748.
    // When nothing is left, the "0" goes to fillAll, which writes it into the field.
    if (left <= BigInt(0)) {
        m_owner.m_note = zk::tr(QStringLiteral("wallet_send_all_not_enough"));
        co_return QStringLiteral("0");
    }
    co_return amountTrimmed(left, int(asset.token.decimals));
}

}  // namespace zk
