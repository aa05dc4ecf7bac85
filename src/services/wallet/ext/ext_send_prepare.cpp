/*
 * Decides whether a new payment may go ahead and what to warn about. It looks for an open record
 * first, then asks the server, compares the reply with a locally built transaction, and finally
 * weighs balances and recent clearings. Each early exit returns none, in many cases after showing
 * a view; each co_await is followed by a check that this object still exists.
 */
#include "services/wallet/ext/ext_send_prepare.h"

#include "core/text/big_int.h"
#include "models/wallet/common/wallet_amount.h"
#include "repositories/wallet/common/wallet_repository.h"

#include <QPointer>

namespace zk {

ExtSendPrepare::ExtSendPrepare(ExtSendRecord& record, QObject* parent) : QObject(parent), m_rec(record) {}

QCoro::Task<std::optional<Json>> ExtSendPrepare::prepare(ExtSendIntent intent) {
    if (m_rec.disposed()) co_return std::nullopt;
    QPointer<ExtSendPrepare> self(this);
    auto reading = m_rec.get(intent.key());
    const auto [ok, existing] = co_await reading;
    if (!self || m_rec.disposed() || !ok) co_return std::nullopt;
    // An open record under the intent's key takes over the screen, so a second payment is not
    // prepared beside it.
    if (existing) {
        m_rec.attach(*existing);
        co_return std::nullopt;
    }
    if (!intent.payer.usableOn(intent.chainId)) {
        m_rec.emitBack(QStringLiteral("wallet_ext_unsupported"));
        co_return std::nullopt;
    }
    WalletRepository* repo = m_rec.deps().repo;
    auto asking = repo->extPrepare(intent.network, intent.payer.address, intent.to, intent.contract, intent.amount,
                                   extNetOf(intent.net));
    const Result r = co_await asking;
    if (!self || m_rec.disposed()) co_return std::nullopt;
    if (r.isFailure()) {
        // This key gets a view of its own; other failures go back with the server's key and
        // message.
        if (r.key() == QLatin1String("wallet.unavailable")) m_rec.emitView(ExtSendView::of(ExtSendView::Kind::unavailable));
        else m_rec.emitBack(r.key(), {}, r.message());
        co_return std::nullopt;
    }
    ExtTx tx;
    try {
        // Built from the intent alone, so the server's reply can be compared with something it had
        // no part in.
        tx = buildExtTx(intent.amount, intent.chainId, intent.contract, intent.payer.address, intent.to);
    } catch (...) {
        m_rec.emitBack(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    }
    const Json value = r.value().value_or(Json());
    const auto nonce = value.is_object() ? value.find("nonce") : Json::const_iterator();
    const auto fee = value.is_object() ? value.find("estimated_fee") : Json::const_iterator();
    // The object test comes first: for another kind of value the two iterators are only
    // default-made and must not be compared.
    if (!value.is_object() || nonce == value.end() || !ext_send_detail::isNatural(*nonce) || fee == value.end() ||
        !fee->is_string()) {
        m_rec.emitBack(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    }
    const std::optional<BigInt> feeValue = parseBigInt(toQString(fee->get<std::string>()));
    const Json data = value.value("data", Json());
    const QString dataText = data.is_string() ? toQString(data.get<std::string>()) : QString();
    // The plan must name the intent's chain and carry the same call data as the local transaction.
    // Absent data on both sides compares as two empty texts, and a fee that is negative or does
    // not parse is refused too.
    if (!feeValue || *feeValue < 0 || value.value("chain_id", Json()) != Json(intent.chainId) ||
        dataText != tx.data.value_or(QString())) {
        m_rec.emitBack(QStringLiteral("wallet_send_mismatch"));
        co_return std::nullopt;
    }
    // Balances: a failed read counts as missing, and missing counts as not enough.
    auto balances = repo->balance(intent.network, extNetOf(intent.net), intent.payer.address);
    const Reply<QList<WalletBalance>> b = co_await balances;
    if (!self || m_rec.disposed()) co_return std::nullopt;
    std::optional<BigInt> native, asset;
    if (b.value) {
        for (const WalletBalance& wb : *b.value) {
            // An empty contract marks the native coin. The first matching entry counts, and
            // contracts are compared without regard to letter case.
            if (wb.contract.isEmpty() && !native) native = parseBigInt(wb.amount);
            if (!intent.contract.isEmpty() && wb.contract.toLower() == intent.contract.toLower() && !asset)
                asset = parseBigInt(wb.amount);
        }
        if (intent.contract.isEmpty()) asset = native;
    }
    const BigInt amount = *parseBigInt(intent.amount);
    bool insufficient = false, feeWarnOnly = false;
    const bool unknown = !b.value || !native || !asset;
    if (!unknown) {
        if (*asset < amount) insufficient = true;
        else {
            // A native payment must cover amount and fee from one balance: amount 100 and fee 5
            // need 105, so 103 falls short. A token payment needs only the 5 in native coin, its
            // amount having been checked against the token balance above.
            const BigInt need = intent.contract.isEmpty() ? amount + *feeValue : *feeValue;
            if (*native < need) {
                // For these two payer kinds a native shortfall only warns; for the rest it counts
                // as insufficient. A token balance below the amount is insufficient for all kinds.
                if (intent.payer.kind == 2 || intent.payer.kind == 3) feeWarnOnly = true;
                else insufficient = true;
            }
        }
    }
    if (unknown) insufficient = true;
    // Stays 0 when no recent clearing matches this payment; otherwise it holds the time of that
    // clearing.
    qint64 sameRecentAt = 0;
    try {
        ExtPendingStore store = m_rec.store();
        auto tombs = store.tombstones();
        const QList<ExtTombstone> list = co_await tombs;
        if (!self) co_return std::nullopt;
        if (auto t = extSameRecent(list, intent.amount, intent.contract, m_rec.now(), intent.symbol, intent.to))
            sameRecentAt = t->clearedAt;
    } catch (const ExtStoreCorrupt&) {
        // A corrupt document gets its own view, apart from other read failures, which go back as
        // an unavailable store.
        if (self) m_rec.emitView(ExtSendView::of(ExtSendView::Kind::corrupt));
        co_return std::nullopt;
    } catch (...) {
        if (self) {
            m_rec.log(QStringLiteral("ext send: store read failed ") + ext_send_detail::typeOf(std::current_exception()));
            m_rec.emitBack(QStringLiteral("wallet_ext_store_unavailable"));
        }
        co_return std::nullopt;
    }
    // The server's fields are kept as they came and the four findings are added beside them.
    Json out = value;
    out["insufficient"] = insufficient;
    out["feeWarnOnly"] = feeWarnOnly;
    out["balanceUnknown"] = unknown;
    out["sameRecentAt"] = sameRecentAt;
    co_return out;
}

}  // namespace zk
