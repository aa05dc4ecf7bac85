// The payment page's rules as functions over values: its steps, when a
// checkout is paid, closed or settled, the deadlines its clock follows, the
// countdown text, the row failure texts, when a sent payment stands for a row,
// the transaction hash form and the submission retry delays.
#pragma once

#include "models/shop/order/shop_pay_hints.h"
#include "models/shop/order/shop_pay_records.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace zk {

struct ShopCryptoSent;

// One payment step: the checkout's points (both none) or one pay row of an order.
struct ShopPayStep {
    std::optional<ShopPayRow> row;
    std::optional<ShopPayOrder> order;

    bool isPoints() const { return !row; }
    // "points", else the row's payid.
    QString key() const;
};

// The points step when the checkout has points, then every row of kind 1,
// not of method 2 and with a payid, order by order.
QList<ShopPayStep> shopPaySteps(const ShopPayCheckout& checkout);
// Pay row states 3, 4 and 5.
bool shopPayRowPaid(int state);
// Paid or closed (9).
bool shopPayRowTerminal(int state);
bool shopPayPointsDone(const ShopPayCheckout& checkout);
bool shopPayAllPaid(const std::optional<ShopPayCheckout>& checkout);
bool shopPayClosed(const std::optional<ShopPayCheckout>& checkout);
// Nothing left to change: polling ends.
bool shopPayTerminal(const std::optional<ShopPayCheckout>& checkout);
// The checkout's expiry while it is open, the expiry of every quote, and the
// quote expiry of rows in state 6 that show an address but have no quote here.
QList<qint64> shopPayDeadlines(const std::optional<ShopPayCheckout>& checkout,
                               const QMap<QString, ShopCryptoQuote>& quotes);
// Orders without a store name take the head of their store key from the hints.
ShopPayCheckout shopPayWithHints(const ShopPayCheckout& checkout, const ShopPayHints& hints);
// "04:09", "12:00:05"; at most "99:59:59"; "00:00" for the past.
QString shopPayLeft(qint64 ms);
// The translation key of a row's failure (failure message when another key has one).
QString shopPayFailText(const QString& key, const QString& why, const QString& message);

// The sent payment stands for the row: a top-up (8) while the row is short,
// else while the row is open (1) or quoted (6).
bool shopSentActive(const ShopCryptoSent& sent, int rowState);
// 32 to 128 ASCII letters and digits, after trimming.
bool shopTxHashOk(const QString& hash);
// Retries of a failed submission: 3, 10 and 30 s after the n-th failure (n from 0); none after.
std::optional<qint64> shopSubmitRetryDelayMs(int retriesSoFar);
inline constexpr int kShopSubmitRetries = 3;

}  // namespace zk
