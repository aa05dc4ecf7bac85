// A store's funds as the merchant's funds calls answer them: what the platform
// holds per asset, the holds that stop payouts, what buyers paid outside the
// platform in the last 30 days, statements per day or month, settlements and
// export jobs. Amounts are integers of minor units kept as decimal text (up to
// 40 digits); an asset key is a code ("MYR", "PTS") or "<network>:<token>".
// Reading never throws: a field of the wrong shape takes its reader's default.
// The statement periods and windows, the export ranges and the money unit of
// an asset key live here too: the pages share them.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

// The readers every record below takes its fields with; each takes any JSON value.
struct ShopFundRead {
    // The value when it is a map, else an empty map.
    static const Json& map(const Json& v);
    // "" for a missing or null value, else its text form (a number as its decimal text).
    static QString text(const Json& v);
    // The text form when it is 1 to 19 digits without a leading zero, else "".
    static QString id(const Json& v);
    // The text form when it is an optional "-" and 1 to 40 digits, else "0".
    static QString amount(const Json& v);
    // A code of 2 to 16 capitals, digits and "_" beginning with a letter, or
    // "<network>:<token>" of digits (the network not starting with 0); else "".
    static QString asset(const Json& v);
    // An integer as is, another number truncated toward zero, else its text parsed; 0 when that fails.
    static qint64 integer(const Json& v);
    // A number whose integer part is 0 to 30, else -1 (a numeric text too).
    static int decimals(const Json& v);
    // True only for true and the number 1.
    static bool flag(const Json& v);
    // The member of a map, null when it is none.
    static const Json& at(const Json& map, const char* key);
};

// The platform's holding of one asset: escrow, reserve, settled, in flight, and the store's debt.
struct ShopFundAsset {
    QString asset;
    QString pending = QStringLiteral("0");
    QString reserve = QStringLiteral("0");
    QString settled = QStringLiteral("0");
    QString inFlight = QStringLiteral("0");
    QString outstanding = QStringLiteral("0");
    QString overdue = QStringLiteral("0");

    bool hasInFlight() const;
    bool hasDebt() const;
    bool hasOverdue() const;
    bool operator==(const ShopFundAsset&) const = default;
};

struct ShopFundHold {
    qint64 sinceMs = 0;
    QString asset;  // "": the whole store
    QString causeKey;

    static ShopFundHold fromJson(const Json& value);
    bool operator==(const ShopFundHold&) const = default;
};

// What buyers paid the store directly in the last 30 days, per pay method and asset.
struct ShopFundOffplat {
    qint64 method = 0;
    QString asset;
    QString received30d = QStringLiteral("0");
    QString refunded30d = QStringLiteral("0");
    QString symbol;
    int decimals = -1;

    static ShopFundOffplat fromJson(const Json& value);
    bool operator==(const ShopFundOffplat&) const = default;
};

struct ShopFundSummary {
    QList<ShopFundAsset> assets;  // escrow order, then assets only the bills name
    QList<ShopFundHold> holds;
    QList<ShopFundOffplat> offPlatform;
    std::optional<QDate> today;  // the server's
    QString tz;

    static ShopFundSummary fromJson(const Json& value);
    // The holds, in order, on the whole store or on that asset.
    QList<ShopFundHold> holdsOf(const QString& asset) const;
};

// One statement line: one period, one pay method, one asset.
struct ShopFundStatement {
    QString period;  // "D2024-03-15" or "M2024-03"
    QString asset;
    qint64 method = 0;
    qint64 orders = 0;
    bool offPlatform = false;
    QString paid = QStringLiteral("0");
    QString refunded = QStringLiteral("0");
    QString fee = QStringLiteral("0");
    QString subsidy = QStringLiteral("0");
    QString settled = QStringLiteral("0");
    QString reserveIn = QStringLiteral("0");
    QString reserveOut = QStringLiteral("0");
    QString adjusted = QStringLiteral("0");
    QString symbol;
    int decimals = -1;

    static ShopFundStatement fromJson(const Json& value);
    // The period without its "D" or "M"; any other period as it is.
    QString periodText() const;
    bool operator==(const ShopFundStatement&) const = default;
};

struct ShopFundStatements {
    QList<ShopFundStatement> items;
    bool hasMore = false;    // older statements exist before the window asked
    bool truncated = false;  // the server cut the reply short

    static ShopFundStatements fromJson(const Json& value);
};

struct ShopFundSettle {
    QString settleid;
    QString asset;
    QString gross = QStringLiteral("0");
    QString fee = QStringLiteral("0");
    QString reserve = QStringLiteral("0");
    QString net = QStringLiteral("0");
    QString deduct = QStringLiteral("0");
    qint64 kind = 0;   // 2 a release, else a settlement
    qint64 state = 0;  // 1 to 5
    qint64 dueMs = 0;
    qint64 doneMs = 0;  // 0 while not done
    QString failCode;

    static ShopFundSettle fromJson(const Json& value);
    bool operator==(const ShopFundSettle&) const = default;
};

// The elements of "items" of a reply's map (none when it is no list), each as the reader gives it.
template <typename T>
QList<T> shopFundItems(const Json& value, const std::function<T(const Json&)>& read) {
    QList<T> out;
    const Json& map = ShopFundRead::map(value);
    const Json& items = ShopFundRead::at(map, "items");
    if (!items.is_array()) return out;
    for (const Json& e : items) out.append(read(e));
    return out;
}

// One page of a cursor-paged list; next is "" on the last page.
template <typename T>
struct ShopFundPage {
    QList<T> items;
    QString next;

    static ShopFundPage fromJson(const Json& value, const std::function<T(const Json&)>& read) {
        ShopFundPage page;
        page.items = shopFundItems<T>(value, read);
        page.next = ShopFundRead::id(ShopFundRead::at(ShopFundRead::map(value), "next"));
        return page;
    }
};

struct ShopFundExport {
    QString exportid;
    qint64 kind = 0;   // 1 or 3 for merchants
    qint64 fromMs = 0;
    qint64 toMs = 0;   // exclusive
    qint64 state = 0;  // 1 queued, 2 generating, 3 ready, 4 failed, 5 expired
    qint64 expireMs = 0;
    QString requesterSn;
    QString requesterName;
    std::optional<QDate> from;
    std::optional<QDate> to;

    static ShopFundExport fromJson(const Json& value);
    // Ready, with an id, and not expired at nowMs.
    bool downloadable(qint64 nowMs) const;
    bool operator==(const ShopFundExport&) const = default;
};

// A failed funds call: the server's key and its message (may be empty).
class ShopFundFailure : public std::runtime_error {
public:
    ShopFundFailure(QString key, QString message)
        : std::runtime_error(("ShopFundFailure(" + key + ")").toStdString()),
          m_key(std::move(key)),
          m_message(std::move(message)) {}
    const QString& key() const { return m_key; }
    const QString& message() const { return m_message; }

private:
    QString m_key;
    QString m_message;
};

// An asset key of a crypto token ("<network>:<token>").
bool shopFundCrypto(const QString& asset);
// The money unit of an asset key as an amount of "0": none for ""; without ":"
// an asset unit of 0 decimals for points or platform money, else a fiat unit in
// its currency's scale; a crypto key a crypto unit when decimals are 0 or more
// and the symbol is set, else none.
std::optional<ShopAmount> shopFundUnit(const QString& asset, int decimals = -1, bool platform = false,
                                       const QString& symbol = {});
// The unit of a platform-held amount (asset blocks, settlements): points and
// other platform assets in whole units, a currency code in its currency's
// scale (as the statements show it), a crypto key none.
std::optional<ShopAmount> shopFundHeldUnit(const QString& asset);
// An amount text put into a unit; none without a unit or for an unreadable text.
std::optional<ShopAmount> shopFundAmount(const std::optional<ShopAmount>& unit, const QString& minor);

// A "YYYY-MM-DD" text as that day; none for another text or a day that does not exist.
std::optional<QDate> shopFundDate(const QString& text);
// The first day of a statement period; none for another text.
std::optional<QDate> shopFundPeriodDate(const QString& period);
// "M" and the month, or "D" and the day.
QString shopFundPeriod(const QDate& date, bool monthly);

// The statement window that ends at an anchor: 31 days, or 12 months.
struct ShopFundWindow {
    QDate next;  // the anchor of the window before this one
    QString from;
    QString to;
    bool operator==(const ShopFundWindow&) const = default;
};
ShopFundWindow shopFundStmtWindow(const QDate& anchor, bool monthly);
// The period before one (the month or day before); none for a period without a date.
std::optional<QDate> shopFundPeriodBefore(const QString& period);

// The days an export range takes on today: "last_month", "last_30", else this month so far.
std::pair<QDate, QDate> shopFundRange(const QString& kind, const QDate& today);
// "2024-02-01 ~ 2024-03-01".
QString shopFundRangeText(const std::pair<QDate, QDate>& range);
// "YYYY-MM-DD".
QString shopFundDay(const QDate& date);

}  // namespace zk
