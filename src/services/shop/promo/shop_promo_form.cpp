/*
 * Converts a promotion into editable texts and those texts back into a save body.
 * ShopPromoForm::of writes amounts, rates and counts as text; shopPromoBuild parses them again
 * with the helpers in shop_promo_form_detail and works through numbered checks that stop at the
 * first fault. The helpers tell an empty field from an unreadable one: empty is a value, often
 * meaning no limit, while none becomes a fault. Amounts are compared as BigInt minor units, and
 * period texts as wall-clock times.
 */
#include "services/shop/promo/shop_promo_form.h"

#include "core/text/big_int.h"
#include "core/text/shop_money.h"
#include "services/shop/price/shop_price_values.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace shop_promo_form_detail {

// An amount field: empty text for an empty field, the minor units for an amount, none otherwise.
std::optional<QString> amt(const QString& typed, const QString& currency) {
    // Blank passes as "", so each caller decides whether the field may be empty; only text that
    // ShopMoney::parse rejects gives none.
    if (typed.trimmed().isEmpty()) return QString();
    return ShopMoney::parse(typed, currency);
}

// Text that does not parse counts as 0, the same as an empty one, so test amt's result before
// relying on this value.
BigInt valueOf(const QString& minor) {
    if (minor.isEmpty()) return 0;
    return parseBigInt(minor).value_or(BigInt(0));
}

bool positive(const QString& minor) { return !minor.isEmpty() && valueOf(minor) > 0; }

// A whole number of the trimmed text, 1 to maxDigits ASCII digits, an empty one
// reading as 0; none for anything else ("1,0", "+5", "-3").
std::optional<qint64> whole(const QString& typed, int maxDigits) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return 0;
    // The length limit counts leading zeros: with three digits allowed, "007" gives 7 and "0007"
    // gives none. The few digits callers allow also keep toLongLong from overflowing.
    if (t.size() > maxDigits || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return t.toLongLong();
}

// Shown in the scale a save reads it back in (the currency's), whatever
// decimals the amount came with: a save that touched no money sends what it loaded.
QString money(const QString& minor, const QString& currency) { return ShopMoney::input(minor, currency); }

QString money(const std::optional<ShopAmount>& amount, const QString& currency) {
    if (!amount) return {};
    return money(amount->amount, currency);
}

// A missing amount and one whose value cannot be read both count as 0, which the limit checks take
// as no budget.
BigInt amountValue(const std::optional<ShopAmount>& amount) {
    if (!amount) return 0;
    return amount->value().value_or(BigInt(0));
}

ShopPromoFieldError fault(QString field, const char* key) { return {std::move(field), QString::fromLatin1(key)}; }

}  // namespace shop_promo_form_detail

const QStringList& shopPromoScopeKinds() {
    static const QStringList kinds{QStringLiteral("all"), QStringLiteral("products"), QStringLiteral("sections"),
                                   QStringLiteral("cats")};
    return kinds;
}

ShopPromoForm ShopPromoForm::of(const ShopPromo& p, const QString& currency) {
    namespace d = shop_promo_form_detail;
    ShopPromoForm f;
    f.kind = p.kind;
    f.name = p.name;
    f.min = d::money(p.rule.min, currency);
    f.off = d::money(p.rule.off, currency);
    f.cap = d::money(p.rule.cap, currency);
    // An amount off wins over a rate when a kind 1 rule carries both, since only a missing off
    // selects percentage mode.
    f.pctMode = !p.rule.off && p.rule.bps && p.kind == 1;
    f.pct = p.rule.bps ? ShopPctInput::of(*p.rule.bps) : QString();
    f.perUser = QString::number(p.perUser);
    // A zero budget or count is shown as an empty field, which shopPromoBuild reads back as none
    // set.
    f.budget = p.budget && d::amountValue(p.budget) > 0 ? d::money(p.budget, currency) : QString();
    f.issueMax = p.issueMax >= 1 ? QString::number(p.issueMax) : QString();
    f.validDays = p.validDays >= 1 ? QString::number(p.validDays) : QString();
    // A new form already holds one blank tier; without the clear it would stay ahead of the loaded
    // ones.
    f.tiers.clear();
    for (const ShopPromoTier& t : p.rule.tiers)
        f.tiers.append({d::money(t.min.amount, currency), d::money(t.off.amount, currency)});
    if (f.tiers.isEmpty()) f.tiers.append(ShopPromoTierText{});
    for (const ShopPromoGift& g : p.rule.gifts) f.gifts.append({g.productid, g.skuid, QString(), g.qty});
    if (!p.scope.products.isEmpty())
        f.scopeKind = QStringLiteral("products");
    else if (!p.scope.sections.isEmpty())
        f.scopeKind = QStringLiteral("sections");
    else if (!p.scope.cats.isEmpty())
        f.scopeKind = QStringLiteral("cats");
    f.scopeIds = p.scope.products + p.scope.sections + p.scope.cats;
    f.start = p.start;
    f.end = p.end;
    return f;
}

std::optional<QDateTime> shopPromoParseLocal(const QString& text) {
    // The anchored pattern must cover the whole trimmed text, so seconds or a one-digit month are
    // refused before any number is read.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})")));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    // Digits can match and still name no moment: "2025-02-30 10:00" fails on the date and
    // "2025-02-28 24:00" on the time.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // No zone: the texts are the store's wall clock and only compared with each other.
    return QDateTime(date, time, Qt::UTC);
}

// The format matches what shopPromoParseLocal reads, so change both together; seconds are dropped.
QString shopPromoLocalText(const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// Steps 1 to 8 read the form alone, step 9 compares their results with the loaded promotion, and
// the body is filled only once every check has passed. With several faults, the earliest one met
// is returned.
ShopPromoBuilt shopPromoBuild(const ShopPromoForm& f, const std::optional<ShopPromo>& loaded, bool limited,
                              const QString& currency) {
    namespace d = shop_promo_form_detail;
    // 1. Name.
    const QString name = f.name.trimmed();
    if (name.isEmpty() || name.size() > ShopPromoForm::kNameMax) return d::fault(QStringLiteral("name"), "spromo_err_name");
    // 2. The minimum spend is read for every kind, also where the form hides it.
    const std::optional<QString> min = d::amt(f.min, currency);
    if (!min) return d::fault(QStringLiteral("min"), "spromo_err_amount");
    // A minimum typed as 0 counts as no minimum and is left out of cond.
    const bool hasMin = d::positive(*min);

    // 3. The rule by kind.
    Json cond = Json::object();
    Json action = Json::object();
    if (f.kind == 3 || (f.kind == 1 && f.pctMode)) {
        const std::optional<qint64> bps = shopBpParse(f.pct);
        if (!bps || *bps < 1 || *bps > 9999) return d::fault(QStringLiteral("pct"), "spromo_err_pct");
        action["bps"] = *bps;
        const std::optional<QString> cap = d::amt(f.cap, currency);
        // A blank cap means no cap; a typed one must be above zero, so "0" is a fault and not a
        // way to remove it.
        if (!cap || (!cap->isEmpty() && !d::positive(*cap))) return d::fault(QStringLiteral("cap"), "spromo_err_amount");
        if (!cap->isEmpty()) action["cap"] = toStd(*cap);
        if (hasMin) cond["min"] = toStd(*min);
    } else if (f.kind == 1) {
        const std::optional<QString> off = d::amt(f.off, currency);
        if (!off || !d::positive(*off)) return d::fault(QStringLiteral("off"), "spromo_err_amount");
        // Compared in minor units, with equality allowed: against a minimum of 1000 an off of 1000
        // passes and 1001 fails. Without a minimum there is nothing to compare.
        if (hasMin && d::valueOf(*off) > d::valueOf(*min)) return d::fault(QStringLiteral("off"), "spromo_err_off_over_min");
        action["off"] = toStd(*off);
        if (hasMin) cond["min"] = toStd(*min);
    } else if (f.kind == 2) {
        if (f.tiers.isEmpty()) return d::fault(QStringLiteral("tier0"), "spromo_err_amount");
        Json tiers = Json::array();
        BigInt prevMin = 0;
        BigInt prevOff = 0;
        for (qsizetype i = 0; i < f.tiers.size(); ++i) {
            const QString field = QStringLiteral("tier") + QString::number(i);
            const std::optional<QString> tMin = d::amt(f.tiers.at(i).min, currency);
            const std::optional<QString> tOff = d::amt(f.tiers.at(i).off, currency);
            if (!tMin || !tOff || !d::positive(*tMin) || !d::positive(*tOff)) return d::fault(field, "spromo_err_amount");
            const BigInt vMin = d::valueOf(*tMin);
            const BigInt vOff = d::valueOf(*tOff);
            // Each tier must take off less than its own minimum, and both numbers must rise
            // strictly from tier to tier. After a first tier of 10000/1000, a second of 20000/1000
            // fails on its off and is reported under "tier1".
            if (vOff >= vMin) return d::fault(field, "spromo_err_tier_off");
            if (i > 0 && (vMin <= prevMin || vOff <= prevOff)) return d::fault(field, "spromo_err_tier_order");
            tiers.push_back(Json{{"min", toStd(*tMin)}, {"off", toStd(*tOff)}});
            prevMin = vMin;
            prevOff = vOff;
        }
        action["tiers"] = std::move(tiers);
    } else if (f.kind == 4) {
        const std::optional<qint64> bps = shopBpParse(f.pct);
        // Unlike the rate of kinds 1 and 3, a parsed 0 is accepted here.
        if (!bps || *bps > 9999) return d::fault(QStringLiteral("pct"), "spromo_err_pct_second");
        action["bps"] = *bps;
    } else if (f.kind == 5) {
        if (!hasMin) return d::fault(QStringLiteral("min"), "spromo_err_gift_min");
        cond["min"] = toStd(*min);
        if (f.gifts.isEmpty()) return d::fault(QStringLiteral("gifts"), "spromo_err_gifts");
        Json gifts = Json::array();
        for (const ShopPromoGiftRow& g : f.gifts) {
            const std::optional<qint64> qty = d::whole(g.qty, ShopPromoForm::kGiftQtyDigits);
            if (g.qty.trimmed().isEmpty() || !qty || *qty < 1 || *qty > 99) return d::fault(QStringLiteral("gifts"), "spromo_err_gift_qty");
            // The quantity is written from the parsed number, so a typed "05" goes out as "5".
            gifts.push_back(Json{{"productid", toStd(g.productid)}, {"skuid", toStd(g.skuid)}, {"qty", toStd(QString::number(*qty))}});
        }
        action["gifts"] = std::move(gifts);
    }

    // 4. Scope: one list by kind; a category goes as an integer, so a code that is not one is refused here.
    ShopPromoScope scope;
    // Ids left over in the form are ignored for "all"; the empty scope is still written to cond
    // below.
    if (f.scopeKind != QLatin1String("all")) {
        if (f.scopeIds.isEmpty()) return d::fault(QStringLiteral("scope"), "spromo_err_scope");
        if (f.scopeKind == QLatin1String("products")) {
            scope.products = f.scopeIds;
        } else if (f.scopeKind == QLatin1String("sections")) {
            scope.sections = f.scopeIds;
        } else if (f.scopeKind == QLatin1String("cats")) {
            scope.cats = f.scopeIds;
            if (scope.badCat()) return d::fault(QStringLiteral("scope"), "spromo_err_scope");
        } else {
            return d::fault(QStringLiteral("scope"), "spromo_err_scope");
        }
    }
    cond["scope"] = scope.toJson();

    // 5. Coupons only: validity and the issue limit.
    qint64 issueMax = 0;
    if (f.kind == 1) {
        const std::optional<qint64> days = d::whole(f.validDays, ShopPromoForm::kValidDaysDigits);
        if (!days || *days > 365) return d::fault(QStringLiteral("valid_days"), "spromo_err_valid_days");
        if (*days > 0) cond["valid_days"] = *days;
        const std::optional<qint64> issue = d::whole(f.issueMax, ShopPromoForm::kIssueMaxDigits);
        if (!issue || *issue > 10000000) return d::fault(QStringLiteral("issue_max"), "spromo_err_int");
        issueMax = *issue;
    }
    // 6. Per user.
    const std::optional<qint64> perUser = d::whole(f.perUser, ShopPromoForm::kPerUserDigits);
    if (!perUser || *perUser > 100) return d::fault(QStringLiteral("per_user"), "spromo_err_per_user");
    // 7. Budget: empty for none.
    const std::optional<QString> budget = d::amt(f.budget, currency);
    if (!budget) return d::fault(QStringLiteral("budget"), "spromo_err_amount");
    // 8. Period.
    const std::optional<QDateTime> start = shopPromoParseLocal(f.start);
    const std::optional<QDateTime> end = shopPromoParseLocal(f.end);
    if (!start || !end || *end <= *start) return d::fault(QStringLiteral("period"), "spromo_err_period");

    // 9. A running promotion may only widen its limits and move its end later.
    if (loaded && limited) {
        // Here 0 stands for unlimited on both sides. A saved limit of 100 accepts 100, 250 or 0
        // and refuses 99; a saved unlimited one accepts only 0, since any number would narrow it.
        if (loaded->issueMax <= 0) {
            if (issueMax != 0) return d::fault(QStringLiteral("issue_max"), "spromo_err_keep_unlimited");
        } else if (issueMax != 0 && issueMax < loaded->issueMax) {
            return d::fault(QStringLiteral("issue_max"), "spromo_err_only_grow");
        }
        // The budget follows the same rule, compared as numbers because text order would put
        // "9000" above "10000".
        const BigInt was = d::amountValue(loaded->budget);
        const BigInt now = d::valueOf(*budget);
        if (was == 0) {
            if (now != 0) return d::fault(QStringLiteral("budget"), "spromo_err_keep_unlimited");
        } else if (now != 0 && now < was) {
            return d::fault(QStringLiteral("budget"), "spromo_err_only_grow");
        }
        // The same end passes and only an earlier one is refused; a saved end that cannot be
        // parsed sets no bound.
        if (const std::optional<QDateTime> savedEnd = shopPromoParseLocal(loaded->end); savedEnd && *end < *savedEnd)
            return d::fault(QStringLiteral("period"), "spromo_err_end_later");
    }

    // 10. The body.
    ShopPromoSaveBody body;
    // A new promotion goes out as id "0" with version 0; otherwise the loaded version goes back
    // with the edit.
    body.promoid = loaded ? loaded->promoid : QStringLiteral("0");
    body.ver = loaded ? loaded->ver : 0;
    body.kind = f.kind;
    body.name = name;
    body.cond = std::move(cond);
    body.action = std::move(action);
    body.perUser = *perUser;
    body.start = f.start;
    body.end = f.end;
    body.budget = *budget;
    body.issueMax = issueMax;
    return body;
}

}  // namespace zk
