/*
 * Works out from a checkout snapshot what is left to pay, whether paying is over and which times
 * to watch, and picks the texts that go with it. The functions keep no state and leave their
 * arguments unchanged, so they can run again on each fresh snapshot. shopPaySteps() selects the
 * rows that count, and the paid and terminal checks walk those steps, so a row it leaves out
 * cannot hold them back. shopPayDeadlines() reads the rows of the orders directly instead.
 */
#include "services/shop/order/shop_pay_rules.h"

#include "models/shop/order/shop_crypto_sent_record.h"

#include <algorithm>

namespace zk {

// Rows without a payid never become steps in shopPaySteps(), so the keys of its steps are not
// empty.
QString ShopPayStep::key() const { return row ? row->payid : QStringLiteral("points"); }

// The points step, if there is one, comes first and has no row; code walking the list must test
// isPoints() before it reads row.
QList<ShopPayStep> shopPaySteps(const ShopPayCheckout& checkout) {
    QList<ShopPayStep> out;
    if (checkout.hasPoints()) out.append(ShopPayStep{});
    for (const ShopPayOrder& order : checkout.orders)
        for (const ShopPayRow& row : order.rows)
            if (row.kind == 1 && row.method != shop_pay_method::kPoints && !row.payid.isEmpty())
                out.append(ShopPayStep{row, order});
    return out;
}

bool shopPayRowPaid(int state) { return state >= 3 && state <= 5; }

bool shopPayRowTerminal(int state) { return shopPayRowPaid(state) || state == shop_pay_state::kClosed; }

bool shopPayPointsDone(const ShopPayCheckout& checkout) { return !checkout.hasPoints() || checkout.ptsState == 3; }

bool shopPayAllPaid(const std::optional<ShopPayCheckout>& checkout) {
    if (!checkout) return false;
    // This state settles the question without a look at points or rows.
    if (checkout->state == 4) return true;
    if (checkout->hasPoints() && checkout->ptsState != 3) return false;
    bool anyRow = false;
    for (const ShopPayStep& step : shopPaySteps(*checkout)) {
        if (step.isPoints()) continue;
        anyRow = true;
        if (!shopPayRowPaid(step.row->state)) return false;
    }
    // Something must have been there to pay: no points and no rows gives false, while finished
    // points without rows give true.
    return checkout->hasPoints() || anyRow;
}

bool shopPayClosed(const std::optional<ShopPayCheckout>& checkout) { return checkout && checkout->state == 5; }

// Over does not mean paid: with one row paid and another closed, shopPayAllPaid() is false but
// this is true.
bool shopPayTerminal(const std::optional<ShopPayCheckout>& checkout) {
    if (!checkout) return false;
    if (shopPayAllPaid(checkout) || shopPayClosed(checkout)) return true;
    if (checkout->hasPoints() && checkout->ptsState != 3 && checkout->ptsState != 4) return false;
    for (const ShopPayStep& step : shopPaySteps(*checkout))
        if (!step.isPoints() && !shopPayRowTerminal(step.row->state)) return false;
    return true;
}

// Collects times from three sources, unsorted and possibly repeated. The checkout's own expiry
// counts only while it is neither paid nor closed, and times of zero or less are left out.
QList<qint64> shopPayDeadlines(const std::optional<ShopPayCheckout>& checkout,
                               const QMap<QString, ShopCryptoQuote>& quotes) {
    QList<qint64> out;
    if (checkout && !shopPayAllPaid(checkout) && !shopPayClosed(checkout) && checkout->expireMs > 0)
        out.append(checkout->expireMs);
    for (const ShopCryptoQuote& q : quotes)
        if (q.expireMs >= 1) out.append(q.expireMs);
    // Quotes in the map count even without a checkout, so this return comes after them.
    if (!checkout) return out;
    // A row's own quote time is used only if quotes has no entry for its payid; otherwise the
    // entry added above stands for it.
    for (const ShopPayOrder& order : checkout->orders)
        for (const ShopPayRow& row : order.rows)
            if (row.state == shop_pay_state::kQuoted && !quotes.contains(row.payid) && !row.payTo.isEmpty() &&
                row.quoteExpireMs > 0)
                out.append(row.quoteExpireMs);
    return out;
}

// Works on a copy and fills in only stores with an empty name, so a name from the checkout wins
// over a hint.
ShopPayCheckout shopPayWithHints(const ShopPayCheckout& checkout, const ShopPayHints& hints) {
    ShopPayCheckout out = checkout;
    for (ShopPayOrder& order : out.orders)
        if (order.store.name.isEmpty() && hints.stores.contains(order.key())) order.store = hints.stores.value(order.key());
    return out;
}

QString shopPayLeft(qint64 ms) {
    // Rounds up, so "00:00" appears only once no time is left: 1 ms still shows "00:01".
    const qint64 ceil = ms <= 0 ? 0 : (ms + 999) / 1000;
    // The cap is 99:59:59. 65000 ms gives "01:05" and 3725000 ms gives "1:02:05".
    const qint64 s = std::clamp<qint64>(ceil, 0, 359999);
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (s < 3600) return two(s / 60) + QLatin1Char(':') + two(s % 60);
    return QString::number(s / 3600) + QLatin1Char(':') + two(s / 60 % 60) + QLatin1Char(':') + two(s % 60);
}

// Returns either a "shopo_" text key or the server's own message, which is used only for keys not
// handled here.
QString shopPayFailText(const QString& key, const QString& why, const QString& message) {
    if (key == QLatin1String("shop.crypto_tx_mismatch")) {
        static const QStringList known{QStringLiteral("to"),   QStringLiteral("token"),     QStringLiteral("network"),
                                       QStringLiteral("amount"), QStringLiteral("used"), QStringLiteral("not_found"),
                                       QStringLiteral("pending")};
        // Only a listed reason goes into the key: "used" gives "shopo_tx_bad_used", while an
        // unlisted or empty one gives "shopo_tx_bad_other".
        return QStringLiteral("shopo_tx_bad_") + (known.contains(why) ? why : QStringLiteral("other"));
    }
    if (key == QLatin1String("shop.qr_changed")) return QStringLiteral("shopo_qr_changed");
    if (key == QLatin1String("shop.store_paused_pay")) return QStringLiteral("shopo_store_paused");
    if (key == QLatin1String("shop.claim_limit")) return QStringLiteral("shopo_claim_limit");
    return message.isEmpty() ? QStringLiteral("shopo_pay_failed") : message;
}

// A record with st kShort counts only while the row is kShort, any other only while the row is
// open or quoted. A record sent for an open row therefore stops counting once the row turns
// kShort.
bool shopSentActive(const ShopCryptoSent& sent, int rowState) {
    if (sent.st == shop_pay_state::kShort) return rowState == shop_pay_state::kShort;
    return rowState == shop_pay_state::kOpen || rowState == shop_pay_state::kQuoted;
}

// Checks the form only. "0x" with 64 hex digits has 66 characters and passes; inner spaces or
// signs fail. Outer spaces are ignored here, and cryptoSubmit() trims them before sending.
bool shopTxHashOk(const QString& hash) {
    const QString h = hash.trimmed();
    if (h.size() < 32 || h.size() > 128) return false;
    return std::all_of(h.begin(), h.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

std::optional<qint64> shopSubmitRetryDelayMs(int retriesSoFar) {
    // The delays grow: 0 retries so far gives 3000 ms, 1 gives 10000, 2 gives 30000. Raising
    // kShopSubmitRetries without adding entries would leave zeros at the end, meaning a retry
    // without a wait.
    static constexpr qint64 kDelays[kShopSubmitRetries] = {3000, 10000, 30000};
    if (retriesSoFar < 0 || retriesSoFar >= kShopSubmitRetries) return std::nullopt;
    return kDelays[retriesSoFar];
}

}  // namespace zk
