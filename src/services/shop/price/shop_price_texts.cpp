/*
 * Puts a rule's conditions and action into words. shopCondText picks a helper by the condition's
 * kind; the helpers translate single values and mostly join them with shopTextJoin, whose
 * separator is itself translated. shopActionText picks a phrase by the action's kind and formats
 * the value as money, as a bp figure or as plain points. Kinds without a branch still give a
 * result: a condition shows its raw kind, an action falls through to the percentage phrase.
 */
#include "services/shop/price/shop_price_texts.h"

#include "core/text/count_text.h"
#include "core/text/lang_marks.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/price/shop_price_values.h"

namespace zk {

namespace shop_price_texts_detail {

// Stands between the two ends of a span and also takes the place of an end that is open.
const QString kDash = QStringLiteral("\u2013");

QString weekdayName(qint64 day) { return tr(QStringLiteral("shopm_week_") + QString::number(day)); }

QStringList weekdayNames(const QList<qint64>& days) {
    QStringList out;
    for (qint64 d : days) out << weekdayName(d);
    return out;
}

QStringList userTypeNames(const QList<qint64>& types) {
    QStringList out;
    for (qint64 t : types) out << tr(QStringLiteral("shopm_utype_") + QString::number(t));
    return out;
}

QStringList channelNames(const QList<qint64>& channels) {
    QStringList out;
    for (qint64 c : channels) out << tr(QStringLiteral("shopr_ch_") + QString::number(c));
    return out;
}

// Up to three parts, each left out when it says nothing. With no types, rank_min 2, rank_max 0 and
// pro -1, only the rank range remains, with lo "2" and hi as the dash.
QString tierText(const ShopPriceCond& c) {
    QStringList parts;
    const QString types = shopTextJoin(userTypeNames(c.ints("types")));
    if (!types.isEmpty()) parts << types;
    const qint64 lo = c.num("rank_min");
    const qint64 hi = c.num("rank_max");
    // One set bound is enough to show the range; the other then appears as a dash.
    if (lo > 0 || hi > 0)
        parts << tr(QStringLiteral("shopm_rank_range"), {{QStringLiteral("lo"), lo < 1 ? kDash : QString::number(lo)},
                                                          {QStringLiteral("hi"), hi < 1 ? kDash : QString::number(hi)}});
    // A tier sent without "pro" reads 0: the buyer must not have the flag.
    const qint64 pro = c.num("pro");
    // A negative value adds no text here, although shopProText has a wording for it.
    if (pro >= 0) parts << shopProText(pro);
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString weekText(const ShopPriceCond& c) {
    const QList<ShopCondSeg> segs = c.segs();
    QStringList days;
    // Going by day rather than by segment puts the days in week order however the segments are
    // stored. Segments for days 3, 1, 3 give day 1 with one span, then day 3 with two in their
    // stored order. A segment whose day is outside 1 to 7 is not shown.
    for (qint64 d = 1; d <= 7; ++d) {
        QStringList spans;
        for (const ShopCondSeg& s : segs)
            if (s.d == d) spans << shopMinuteText(s.s) + QStringLiteral(" ") + kDash + QStringLiteral(" ") + shopMinuteText(s.e);
        if (!spans.isEmpty()) days << weekdayName(d) + QLatin1Char(' ') + spans.join(QStringLiteral(", "));
    }
    return joinedClauses(days);
}

QString dateText(const ShopPriceCond& c) {
    const QStringList list = c.strs("list");
    // The list wins over the range, the same precedence dateError uses when the rule is checked.
    if (!list.isEmpty()) return shopTextJoin(list);
    return c.str("from") + QStringLiteral(" ") + kDash + QStringLiteral(" ") + c.str("to");
}

QString moneyValue(const QString& value, const QString& currency) { return ShopMoney::text(value, currency); }

// The value is text, so it is wrapped as a JSON string for the shared integer reader, whose number
// shopBpText then formats.
QString bpValue(const QString& value) { return shopBpText(shop_read::integer(Json(toStd(value)))); }

}  // namespace shop_price_texts_detail

// An empty list gives "", and a single text comes back without a separator.
QString shopTextJoin(const QStringList& texts) { return texts.join(tr(QStringLiteral("shoppay_sep"))); }

QString shopProText(qint64 pro) {
    if (pro == 0) return tr(QStringLiteral("shopr_pro_no"));
    if (pro == 1) return tr(QStringLiteral("shopr_pro_yes"));
    // Anything other than 0 and 1 ends here, negative values included.
    return tr(QStringLiteral("shopr_pro_any"));
}

// Part "v" and kind "location" give "shopr_cond_v_location", with "_p" added when personal is
// true. For other kinds personal has no effect.
QString shopCondKey(const QString& part, const QString& kind, bool personal) {
    const QString key = QStringLiteral("shopr_cond_") + part + QLatin1Char('_') + kind;
    return kind == QLatin1String("location") && personal ? key + QStringLiteral("_p") : key;
}

QString shopCondText(const ShopPriceCond& cond, const ShopLocNameOf& locName) {
    namespace d = shop_price_texts_detail;
    const QString kind = cond.kind();
    if (kind == QLatin1String("tier")) return d::tierText(cond);
    if (kind == QLatin1String("login")) return tr(QStringLiteral("shopr_cond_login_v"));
    if (kind == QLatin1String("qty")) {
        const QString lo = cond.str("min");
        const QString hi = cond.str("max");
        // An empty bound is open: min "2" with an empty max passes "2" as lo and the dash as hi.
        return tr(QStringLiteral("shopr_cond_qty_v"),
                  {{QStringLiteral("lo"), lo.isEmpty() ? d::kDash : lo}, {QStringLiteral("hi"), hi.isEmpty() ? d::kDash : hi}});
    }
    if (kind == QLatin1String("week")) return d::weekText(cond);
    if (kind == QLatin1String("date")) return d::dateText(cond);
    if (kind == QLatin1String("use_week")) return shopTextJoin(d::weekdayNames(cond.ints("days")));
    if (kind == QLatin1String("location")) {
        QStringList names;
        // locName may be unset; calling an empty std::function would throw, so each id is then
        // shown after "#".
        for (const QString& id : cond.strs("ids")) names << (locName ? locName(id) : QLatin1Char('#') + id);
        return shopTextJoin(names);
    }
    if (kind == QLatin1String("channel")) return shopTextJoin(d::channelNames(cond.ints("ch")));
    return kind;
}

QString shopActionText(const ShopPriceAction& action, const QString& currency) {
    namespace d = shop_price_texts_detail;
    const QString& k = action.kind;
    // A value that counts ("@v points") takes its form from it.
    const auto with = [](const char* key, const QString& v) {
        // The last argument names the placeholder whose value picks the form, here the same "v"
        // that is filled in.
        return trCountOf(QLatin1String(key), {{QStringLiteral("v"), v}}, QStringLiteral("v"));
    };
    if (k == QLatin1String("set")) return with("shopr_act_set_v", d::moneyValue(action.value, currency));
    if (k == QLatin1String("minus")) return with("shopr_act_minus_v", d::moneyValue(action.value, currency));
    if (k == QLatin1String("plus")) return with("shopr_act_plus_v", d::moneyValue(action.value, currency));
    // Points go in as they stand, with no currency and no bp formatting.
    if (k == QLatin1String("points_set")) return with("shopr_act_points_set_v", action.value);
    if (k == QLatin1String("points_pct")) return with("shopr_act_points_pct_v", d::bpValue(action.value));
    // Catches every remaining kind, so a new kind whose value is not a bp figure needs its own
    // branch above.
    return with("shopr_act_pct_v", d::bpValue(action.value));
}

}  // namespace zk
