/*
 * Turns the codes and names the server uses for orders into language keys, then into text. A key
 * function checks its input against a fixed list or range, so a server name becomes part of a key
 * only after it matched; anything else gets a fallback key or an empty result. The matching text
 * function passes that key to tr. A value added to a list or range here therefore also needs its
 * entry in the language texts. Apart from one compiled pattern, no state is kept between calls.
 */
#include "models/shop/order/shop_order_text.h"

#include "core/json.h"
#include "core/text/amount_format.h"
#include "core/translator.h"

#include <QMap>
#include <QRegularExpression>

#include <array>

namespace zk {

namespace shop_order_text_detail {

// Exact, case-sensitive search; N comes from the array, so lists of different lengths share it.
template <std::size_t N>
bool among(const QString& name, const std::array<const char*, N>& names) {
    // Were an array declared longer than its texts, the spare entries would be null pointers,
    // which QLatin1String reads as empty. Returning early keeps an empty name from matching one.
    if (name.isEmpty()) return false;
    for (const char* n : names)
        if (name == QLatin1String(n)) return true;
    return false;
}

// These are key tails, not whole keys: "partial" becomes "shopo_sub_partial". A sub-state left out
// of this list falls back to the text of its main state.
constexpr std::array<const char*, 10> kSubs = {"await_confirm", "crypto_pending", "crypto_short",  "qr_verify",
                                                "await_pickup_pay", "refund_pending", "partial", "delivering",
                                                "ready_pickup", "stock_short"};
// The values have gaps, so they are listed instead of tested as a range: 23 is known, 24 is not.
constexpr std::array<int, 12> kStates = {10, 20, 21, 22, 23, 30, 40, 50, 60, 70, 71, 80};
constexpr std::array<const char*, 4> kActors = {"buyer", "store", "system", "platform"};
constexpr std::array<const char*, 24> kSteps = {
    "created",        "paid",        "accepted",        "shipped",        "delivered",     "ready_pickup",
    "picked",         "completed",   "cancelled",       "refund",         "claimed",       "pay_denied",
    "pay_verify",     "rejected",    "partial_shipped", "delivering",     "store_signed",  "extended",
    "ship_late",      "auto_confirmed", "closed_unpicked", "stock_short", "accept_timeout", "invoice_applied"};
constexpr std::array<const char*, 13> kFulfilStates = {"await_ship", "partial", "shipped", "store_signed", "signed",
                                                       "await_delivery", "delivering", "delivered", "received",
                                                       "preparing", "ready", "picked", "closed"};
// Unlike the other lists, these are complete language keys, compared with noteKey as it arrives.
constexpr std::array<const char*, 7> kNotes = {"shopo_note_reject_r3", "shopo_note_reject_r4",
                                               "shopo_note_reject_r5", "shopo_note_reject_r6",
                                               "shopo_note_deny_not_received", "shopo_note_deny_amount_mismatch",
                                               "shopo_note_deny_payee_mismatch"};

}  // namespace shop_order_text_detail

namespace otd = shop_order_text_detail;

std::optional<QString> shopOrderSubKey(const QString& sub) {
    if (!otd::among(sub, otd::kSubs)) return std::nullopt;
    return QStringLiteral("shopo_sub_") + sub;
}

// State 20 with sub "partial" gives "shopo_sub_partial"; with an empty or unknown sub it gives
// "shopo_state_20"; state 25 without a known sub gives "shopo_state_other".
QString shopOrderStateKey(qint64 state, const QString& sub) {
    if (shopOrderSubKey(sub)) return QStringLiteral("shopo_sub_") + sub;
    for (int s : otd::kStates)
        if (s == state) return QStringLiteral("shopo_state_") + QString::number(state);
    return QStringLiteral("shopo_state_other");
}

// 0 gives the fallback key, but ShopPayRow::fromJson turns a state of 0 into 1, so a row read
// there never arrives with 0.
QString shopPayRowStateKey(qint64 state) {
    return state >= 1 && state <= 11 ? QStringLiteral("shopo_pay_state_") + QString::number(state) : QStringLiteral("shopo_state_other");
}

// State 0 has the prefix "shopinv_state_" while 1 to 4 have "shopo_invoice_", so the two cases
// can't be folded into one range.
QString shopInvoiceStateKey(qint64 state) {
    if (state == 0) return QStringLiteral("shopinv_state_0");
    return state >= 1 && state <= 4 ? QStringLiteral("shopo_invoice_") + QString::number(state) : QStringLiteral("shopinv_state_unknown");
}

// Reasons outside 1 to 3, 0 included, share key 9.
QString shopInvoiceRejectKey(qint64 reason) {
    return reason >= 1 && reason <= 3 ? QStringLiteral("shopinv_reject_") + QString::number(reason) : QStringLiteral("shopinv_reject_9");
}

// Empty instead of a fallback key, which lets shopActorText leave the actor out.
QString shopActorKey(const QString& actor) {
    return otd::among(actor, otd::kActors) ? QStringLiteral("shopo_actor_") + actor : QString();
}

QString shopTimelineKey(const QString& step) {
    return otd::among(step, otd::kSteps) ? QStringLiteral("shopo_tl_") + step : QStringLiteral("shopo_tl_other");
}

QString shopFulfilStateKey(const QString& stateKey) {
    return otd::among(stateKey, otd::kFulfilStates) ? QStringLiteral("shopo_fs_") + stateKey
                                                : QStringLiteral("shopo_state_other");
}

// 0 means there is no reason to show and stays apart from an unknown one: 13 gives
// "shopo_close_13", while 14 or -1 gives "shopo_close_other".
QString shopCloseReasonKey(qint64 reason) {
    if (reason == 0) return {};
    return reason >= 1 && reason <= 13 ? QStringLiteral("shopo_close_") + QString::number(reason) : QStringLiteral("shopo_close_other");
}

// The two sub-states are tested before the state and win over it: state 20 with "await_pickup_pay"
// gives "shopo_dl_pickup", not "shopo_dl_accept". Other sub-states have no say here, so state 30
// with "partial" still gives "shopo_dl_ship".
QString shopDeadlineKey(qint64 state, const QString& sub, qint64 deadlineMs) {
    if (deadlineMs < 1) return {};
    if (sub == QLatin1String("await_pickup_pay")) return QStringLiteral("shopo_dl_pickup");
    if (sub == QLatin1String("await_confirm")) return QStringLiteral("shopo_dl_confirm");
    switch (state) {
    case 10: return QStringLiteral("shopo_dl_pay");
    case 20: return QStringLiteral("shopo_dl_accept");
    case 30: return QStringLiteral("shopo_dl_ship");
    case 40: return QStringLiteral("shopo_dl_receive");
    default: return QStringLiteral("shopo_dl_other");
    }
}

QString shopOrderStateText(qint64 state, const QString& sub) { return tr(shopOrderStateKey(state, sub)); }

// None tells the caller that the sub-state has no text of its own, where shopOrderStateText would
// fall back to the state.
std::optional<QString> shopOrderSubText(const QString& sub) {
    const std::optional<QString> key = shopOrderSubKey(sub);
    if (!key) return std::nullopt;
    return tr(*key);
}

QString shopPayRowStateText(qint64 state) { return tr(shopPayRowStateKey(state)); }
QString shopInvoiceStateText(qint64 state) { return tr(shopInvoiceStateKey(state)); }
QString shopInvoiceRejectText(qint64 reason) { return tr(shopInvoiceRejectKey(reason)); }

QString shopActorText(const QString& actor) {
    if (shopActorKey(actor).isEmpty()) return {};
    return tr(QStringLiteral("shopo_actor_") + actor);
}

QString shopTimelineText(const QString& step) { return tr(shopTimelineKey(step)); }

// The arguments become named parameters for the translation. Strings are taken as plain text,
// since their JSON form would carry quotes; numbers and other kinds go through jsonText. The
// is_object test matters because items() on an array would yield index keys such as "0". Without
// arguments a known note is still translated, just with no parameters.
QString shopTimelineNote(const ShopOrderStep& step) {
    QMap<QString, QString> params;
    if (step.args.is_object())
        for (const auto& [key, value] : step.args.items())
            params.insert(toQString(key),
                          value.is_string() ? toQString(value.get<std::string>()) : jsonText(value));
    for (const char* note : otd::kNotes)
        if (step.noteKey == QLatin1String(note)) return tr(QString::fromLatin1(note), params);
    return {};
}

QString shopFulfilStateText(const QString& stateKey) { return tr(shopFulfilStateKey(stateKey)); }

QString shopCloseReasonText(qint64 reason) {
    const QString key = shopCloseReasonKey(reason);
    return key.isEmpty() ? QString() : tr(key);
}

QString shopDeadlineText(qint64 state, const QString& sub, qint64 deadlineMs, const TimeBasis& basis) {
    const QString key = shopDeadlineKey(state, sub, deadlineMs);
    if (key.isEmpty()) return {};
    return tr(key, {{QStringLiteral("time"), localTimeText(deadlineMs, basis)}});
}

// The decimals are checked before formatting, which also turns away the -1 that the row reader
// stores for an out-of-range count. With 6 decimals and symbol "USDT", "1500000" gives "1.5 USDT";
// without a symbol the bare number is returned.
QString shopCryptoQtyText(const ShopPayRow& row, const QString& digits) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("\\d{1,78}")));
    if (row.decimals < 0 || row.decimals > AmountFormat::kMaxDecimals || !re.match(digits).hasMatch()) return {};
    const QString amount = AmountFormat::trimmed(digits, row.decimals);
    return row.symbol.isEmpty() ? amount : amount + QLatin1Char(' ') + row.symbol;
}

// Both amounts must be readable, as half a comparison would tell the buyer nothing. The row reader
// leaves "" for a malformed amount, and that empties the whole text; a received "0" is a proper
// amount and is shown.
QString shopCryptoShortText(const ShopPayRow& row) {
    if (row.state != shop_pay_state::kShort) return {};
    const QString received = shopCryptoQtyText(row, row.received);
    const QString need = shopCryptoQtyText(row, row.need);
    if (received.isEmpty() || need.isEmpty()) return {};
    return tr(QStringLiteral("shopo_crypto_short_n"), {{QStringLiteral("received"), received}, {QStringLiteral("need"), need}});
}

}  // namespace zk
