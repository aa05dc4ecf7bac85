// What the merchant promotion editor holds of a promotion: every field as the
// form shows it (texts as typed, the coupon mode, tiers, gifts, the scope and
// the period texts in store time), apart from the promotion the server last
// sent. shopPromoBuild turns the form into the body a save sends, or into the
// first fault as (field, error key); it reads only its arguments.
#pragma once

#include "models/shop/promo/shop_promo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace zk {

struct ShopPromoTierText {
    QString min;
    QString off;
    bool operator==(const ShopPromoTierText&) const = default;
};

struct ShopPromoGiftRow {
    QString productid;
    QString skuid = QStringLiteral("0");
    QString label;  // empty for gifts read from the server
    QString qty = QStringLiteral("1");
    bool operator==(const ShopPromoGiftRow&) const = default;
};

struct ShopPromoForm {
    static constexpr int kNameMax = 64;
    static constexpr int kTiersMax = 5;
    static constexpr int kGiftsMax = 3;
    // The digits a number field takes, leading zeros counted, as the field reads
    // them; a longer text is refused here too, never cut.
    static constexpr int kPerUserDigits = 3;
    static constexpr int kIssueMaxDigits = 8;
    static constexpr int kValidDaysDigits = 3;
    static constexpr int kGiftQtyDigits = 2;
    static constexpr int kPctWholeDigits = 2;     // a rate below 100 %, two decimals
    static constexpr int kMoneyWholeDigits = 15;  // as ShopMoney::parse takes

    qint64 kind = 1;
    QString name;
    QString min;
    QString off;
    QString pct;
    QString cap;
    QString perUser = QStringLiteral("1");
    QString budget;
    QString issueMax;
    QString validDays;
    bool pctMode = false;  // kind 1: a percentage with an optional cap instead of an amount off
    QList<ShopPromoTierText> tiers{ShopPromoTierText{}};
    QList<ShopPromoGiftRow> gifts;
    QString scopeKind = QStringLiteral("all");  // "all", "products", "sections", "cats"
    QStringList scopeIds;
    QString start;  // "yyyy-MM-dd HH:mm" in the store's time zone; empty when unset
    QString end;

    // The form a promotion opens with; amounts in the store currency's scale, the one a save reads.
    static ShopPromoForm of(const ShopPromo& promo, const QString& currency);
    bool operator==(const ShopPromoForm&) const = default;
};

// The scope kinds in the order the select field offers them.
const QStringList& shopPromoScopeKinds();

// A failed check: the field it is shown under and its error key.
struct ShopPromoFieldError {
    QString field;
    QString key;
    bool operator==(const ShopPromoFieldError&) const = default;
};

using ShopPromoBuilt = std::variant<ShopPromoSaveBody, ShopPromoFieldError>;

// loaded: the promotion the form was filled from, none for a new one; limited:
// its action set restricts a running promotion's changes.
ShopPromoBuilt shopPromoBuild(const ShopPromoForm& form, const std::optional<ShopPromo>& loaded, bool limited,
                              const QString& currency);

// "yyyy-MM-dd HH:mm" (trimmed) as a date and time without a zone, for comparing
// texts; none for any other text or a day the calendar does not have.
std::optional<QDateTime> shopPromoParseLocal(const QString& text);
// The text of a picked moment, as the period rows store it.
QString shopPromoLocalText(const QDateTime& at);

}  // namespace zk
