/*
 * Decides what one event does to the pending record of an external payment, and builds the EVM
 * call the wallet is asked to send. extTransition returns an ExtStep that either keeps a changed
 * copy of the record or drops it; nothing here stores or sends. Paths that accept a hash go
 * through extSubmitted, so they agree on a lower-case txid and a fresh clock. extRevive and
 * extSameRecent judge cleared attempts by their tombstones, up to kExtDayMs old. buildExtTx throws
 * ArgumentError on bad input rather than return a partial transaction.
 */
#include "services/wallet/ext/ext_state_machine.h"

#include "core/json.h"
#include "core/text/amount_format.h"
#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_encoding.h"

#include <QRegularExpression>

namespace zk {

namespace ext_state_machine_detail {

// Being noreturn, this lets extTransition end without a return value after its switch.
[[noreturn]] void illegal(const ExtPendingTx& r, const ExtEvent& e) {
    throw ExtIllegalTransition(
        ("ext_pending: " + extStateName(r.state) + " + " + extEventName(e)).toStdString());
}

ExtStep keep(const ExtPendingTx& r, QString message = {}) { return ExtStep{r, false, false, false, false, std::move(message)}; }
// tomb asks for a tombstone; only the user-clear events pass true, as those payments may still
// turn up on chain.
ExtStep dropStep(bool tomb, QString message = {}) { return ExtStep{std::nullopt, true, tomb, false, false, std::move(message)}; }

// Codes without a case, including the 0 and -1 used when the wallet gave none, end in the general
// wallet error.
QString rejectMessage(int code) {
    switch (code) {
    case 4001: return QStringLiteral("wallet_ext_rejected");
    case 4100: return QStringLiteral("wallet_ext_unauthorized");
    case 4200: return QStringLiteral("wallet_ext_unsupported");
    case 4900:
    case 4901: return QStringLiteral("wallet_ext_session_gone");
    case 4902: return QStringLiteral("wallet_ext_chain_missing");
    default: return QStringLiteral("wallet_ext_wallet_error");
    }
}

// Lower-casing comes first, so the letter case of the input is not checked as a checksum; the
// result is the EIP-55 form. name tells the caller which argument was bad.
QString canon(const QString& address, const QString& name) {
    const QString lower = address.toLower();
    if (!wallet::isEvmAddressText(lower)) throw ArgumentError(name, address);
    return wallet::eip55(lower);
}

// Gives lower-case digits without "0x", so 255 becomes "ff". Callers must refuse negative values
// first.
QString hexOf(const BigInt& v) {
    if (v == 0) return QStringLiteral("0");
    std::string s = v.str(0, std::ios_base::hex);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return toQString(s);
}

// The pattern refuses an empty text, signs, blanks and decimal points before the parsed value is
// dereferenced.
BigInt parseAmount(const QString& amount) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    if (!re.match(amount).hasMatch()) throw ArgumentError(QStringLiteral("amount"), amount);
    return *parseBigInt(amount);
}

}  // namespace ext_state_machine_detail

QString extEventName(const ExtEvent& e) {
    // Indexed by the variant's position, so the order must stay that of the alternatives in
    // ExtEvent; a new event needs its name at the same place.
    static const char* const names[] = {"ExtNotSent", "ExtRequested", "ExtResumed", "ExtHash", "ExtWalletRejected",
                                        "ExtNoAnswer", "ExtLookup", "ExtUserClear", "ExtUserClearUnverifiable",
                                        "ExtReceipt"};
    return QString::fromLatin1(names[e.index()]);
}

bool extIsHash(const QString& text) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{64}")));
    return re.match(text).hasMatch();
}

bool extIsLowerHash(const QString& text) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-f]{64}")));
    return re.match(text).hasMatch();
}

// hashAt restarts the time limits used for receipts, and clearing looked means a later unknown
// state needs a new lookup before ExtUserClear. seenAt is carried over, so a payment already seen
// does not count as a first sighting again.
ExtPendingTx extSubmitted(const ExtPendingTx& record, const QString& hash, qint64 now) {
    ExtPendingTx r = record;
    r.state = ExtPendingState::submitted;
    r.txid = hash.toLower();
    r.hashAt = now;
    r.looked = false;
    return r;
}

// Each accepted pair returns from inside its case; whatever breaks out reaches illegal and throws.
// The record passed in is never changed, only copies of it.
ExtStep extTransition(const ExtPendingTx& record, const ExtEvent& event, qint64 now) {
    namespace d = ext_state_machine_detail;
    const ExtPendingTx& r = record;
    switch (r.state) {
    case ExtPendingState::created:
        if (std::holds_alternative<ExtNotSent>(event)) return d::dropStep(false);
        if (const auto* e = std::get_if<ExtRequested>(&event)) {
            ExtPendingTx n = r;
            n.state = ExtPendingState::requested;
            n.via = e->via;
            n.sentAt = now;
            return d::keep(n);
        }
        if (std::holds_alternative<ExtResumed>(event)) {
            ExtPendingTx n = r;
            n.state = ExtPendingState::requested;
            // An existing sentAt is kept because ExtAttempt compares it; a new stamp would cut the
            // record off from its own attempt.
            if (n.sentAt < 1) n.sentAt = now;
            return d::keep(n);
        }
        break;
    case ExtPendingState::requested:
        if (const auto* e = std::get_if<ExtHash>(&event)) {
            if (extIsHash(e->hash)) return d::keep(extSubmitted(r, e->hash, now));
            // A malformed answer does not prove that nothing was sent, so the record is kept as
            // unknown instead of dropped.
            ExtPendingTx n = r;
            n.state = ExtPendingState::unknown;
            return d::keep(n, QStringLiteral("wallet_ext_bad_hash"));
        }
        if (const auto* e = std::get_if<ExtWalletRejected>(&event)) return d::dropStep(false, d::rejectMessage(e->code));
        if (std::holds_alternative<ExtNoAnswer>(event)) {
            ExtPendingTx n = r;
            n.state = ExtPendingState::unknown;
            return d::keep(n);
        }
        break;
    case ExtPendingState::unknown:
        if (const auto* e = std::get_if<ExtHash>(&event)) {
            if (extIsHash(e->hash)) return d::keep(extSubmitted(r, e->hash, now), QStringLiteral("wallet_ext_late_hash"));
            return d::keep(r, QStringLiteral("wallet_ext_bad_hash"));
        }
        if (const auto* e = std::get_if<ExtLookup>(&event)) {
            // Any usable lookup result sets looked, even "uncertain", and that is what later
            // permits ExtUserClear. A found hash starts from r instead, as extSubmitted resets the
            // flag anyway.
            ExtPendingTx looked = r;
            looked.looked = true;
            if (e->state == QLatin1String("found")) {
                if (extIsHash(e->txid)) return d::keep(extSubmitted(r, e->txid, now));
                return d::keep(looked, QStringLiteral("wallet_ext_lookup_uncertain"));
            }
            if (e->state == QLatin1String("none")) return d::keep(looked, QStringLiteral("wallet_ext_not_found_yet"));
            if (e->state == QLatin1String("uncertain")) return d::keep(looked, QStringLiteral("wallet_ext_lookup_uncertain"));
            break;
        }
        // Without a lookup a plain clear is illegal here; ExtUserClearUnverifiable skips that
        // condition.
        if (std::holds_alternative<ExtUserClear>(event) && r.looked) return d::dropStep(true);
        if (std::holds_alternative<ExtUserClearUnverifiable>(event)) return d::dropStep(true);
        break;
    case ExtPendingState::submitted:
        if (const auto* e = std::get_if<ExtReceipt>(&event)) {
            const bool seen = e->state == QLatin1String("pending") || e->state == QLatin1String("confirmed");
            const bool first = seen && r.seenAt == 0;
            // With hashAt 1000000, a first sighting at 1060000 is fresh and one at 1060001 is not,
            // though both are first sightings.
            const bool fresh = first && now - r.hashAt <= kExtFreshMs;
            if (e->state == QLatin1String("pending")) {
                ExtPendingTx n = r;
                if (first) n.seenAt = now;
                ExtStep s = d::keep(n);
                s.fresh = fresh;
                s.firstSighting = first;
                return s;
            }
            if (e->state == QLatin1String("confirmed")) {
                // The record goes, so the flags on the step are the only trace of a payment first
                // seen when already confirmed. After an earlier "pending" both are false.
                ExtStep s = d::dropStep(false);
                s.fresh = fresh;
                s.firstSighting = first;
                return s;
            }
            if (e->state == QLatin1String("failed")) return d::dropStep(false, QStringLiteral("wallet_ext_tx_failed"));
            if (e->state == QLatin1String("mismatch")) {
                ExtPendingTx n = r;
                n.state = ExtPendingState::mismatch;
                return d::keep(n, QStringLiteral("wallet_ext_tx_mismatch"));
            }
            if (e->state == QLatin1String("unknown")) {
                // At exactly 600000 ms the record still stays submitted; one millisecond more
                // makes it unknown.
                if (now - r.hashAt > kExtUnknownAfterMs) {
                    ExtPendingTx n = r;
                    n.state = ExtPendingState::unknown;
                    return d::keep(n);
                }
                return d::keep(r);
            }
            if (e->state == QLatin1String("uncertain")) return d::keep(r);
            break;
        }
        if (std::holds_alternative<ExtUserClearUnverifiable>(event)) return d::dropStep(true);
        break;
    // Only ExtUserClear leads out of this state; a further receipt or hash throws.
    case ExtPendingState::mismatch:
        if (std::holds_alternative<ExtUserClear>(event)) return d::dropStep(true);
        break;
    }
    d::illegal(r, event);
}

// Turns a cleared attempt back into a submitted record when the wallet delivers a hash after all.
// It gives nothing if the tombstone holds no record, was already revived or is too old.
std::optional<ExtPendingTx> extRevive(const ExtTombstone& tomb, const QString& hash, qint64 now) {
    if (!tomb.cleared || tomb.revived) return std::nullopt;
    if (now - tomb.clearedAt > kExtDayMs) return std::nullopt;
    if (!extIsHash(hash)) return std::nullopt;
    // The hash the user cleared is no news. txid is stored in lower case, so the incoming text is
    // lowered before comparing.
    if (hash.toLower() == tomb.cleared->txid) return std::nullopt;
    return extSubmitted(*tomb.cleared, hash, now);
}

// Finds the latest cleared payment with the same payee, contract, amount and symbol. Addresses are
// compared without regard to case, amount and symbol as exact text, so "10" and "010" differ.
std::optional<ExtTombstone> extSameRecent(const QList<ExtTombstone>& tombs, const QString& amount,
                                          const QString& contract, qint64 now, const QString& symbol,
                                          const QString& to) {
    std::optional<ExtTombstone> best;
    for (const ExtTombstone& t : tombs) {
        if (now - t.clearedAt > kExtDayMs) continue;
        if (t.to.toLower() != to.toLower() || t.contract.toLower() != contract.toLower()) continue;
        if (t.amount != amount || t.symbol != symbol) continue;
        if (!best || t.clearedAt > best->clearedAt) best = t;
    }
    return best;
}

// Numbers go out as hex quantities, so chainId 137 becomes "0x89". data is left out for a native
// payment.
Json ExtTx::toRequest() const {
    Json j = Json::object();
    j["from"] = toStd(from);
    j["to"] = toStd(to);
    j["value"] = toStd(value);
    if (data) j["data"] = toStd(*data);
    j["chainId"] = toStd(hexQuantity(chainId));
    return j;
}

// Takes text because amounts can exceed 64 bits: "1000000000000000000" gives "0xde0b6b3a7640000".
QString hexQuantity(const QString& decimal) {
    const std::optional<BigInt> v = parseBigInt(decimal);
    if (!v || *v < 0) throw ArgumentError(QStringLiteral("v"), decimal);
    return QStringLiteral("0x") + ext_state_machine_detail::hexOf(*v);
}

QString hexQuantity(qint64 v) {
    if (v < 0) throw ArgumentError(QStringLiteral("v"), QString::number(v));
    return QStringLiteral("0x") + QString::number(v, 16);
}

// Encodes an ERC-20 transfer call: the selector, then recipient and amount, each left-padded with
// zeros to 64 digits. An amount of 255 ends in 62 zeros and "ff".
QString erc20TransferData(const QString& recipient, const QString& amount) {
    namespace d = ext_state_machine_detail;
    const QString to = d::canon(recipient, QStringLiteral("recipient")).mid(2).toLower();
    const std::optional<BigInt> v = parseBigInt(amount);
    if (!v || *v < 0) throw ArgumentError(QStringLiteral("amount"), amount);
    const QString hex = d::hexOf(*v);
    // rightJustified pads but does not cut, so a longer number would spoil the fixed layout.
    if (hex.size() > 64) throw ArgumentError(QStringLiteral("amount"), amount);
    return QStringLiteral("0xa9059cbb") + to.rightJustified(64, QLatin1Char('0')) + hex.rightJustified(64, QLatin1Char('0'));
}

ExtTx buildExtTx(const QString& amount, qint64 chainId, const QString& contract, const QString& from, const QString& to) {
    namespace d = ext_state_machine_detail;
    if (chainId < 1 || chainId > 9007199254740992LL) throw ArgumentError(QStringLiteral("chainId"), QString::number(chainId));
    const BigInt a = d::parseAmount(amount);
    // The sign test must come first, since msb throws for zero. 2^256 has its top bit at index 256
    // and is refused; 2^256 - 1 passes.
    if (a <= 0 || boost::multiprecision::msb(a) >= 256) throw ArgumentError(QStringLiteral("amount"), amount);
    ExtTx tx;
    tx.from = d::canon(from, QStringLiteral("from"));
    const QString payee = d::canon(to, QStringLiteral("recipient"));
    tx.chainId = chainId;
    if (!contract.isEmpty()) {
        // For a token the call goes to the contract with no native value, and the payee appears
        // only inside data.
        tx.to = d::canon(contract, QStringLiteral("contract"));
        tx.value = QStringLiteral("0x0");
        tx.data = erc20TransferData(payee, amount);
    } else {
        tx.to = payee;
        tx.value = hexQuantity(amount);
    }
    return tx;
}

}  // namespace zk
