/*
 * Turns each edit of a slot rule into a changed copy, and supplies the texts and limits the editor
 * shows around it. Rules are taken by value, altered and returned, so the caller's own rule stays
 * as it was until it stores the result. Exceptions are addressed by index in a list that addExc
 * keeps in date order, so an index taken before an add or a removal may point at another day
 * afterwards.
 */
#include "services/shop/stock/shop_slot_rule_form.h"

#include "core/translator.h"
#include "repositories/shop/common/shop_stock_repository.h"

#include <algorithm>

namespace zk {

QString shopDayText(const QDate& date) {
    if (!date.isValid()) return QString();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString shopLocalMark(const QString& zone, const QString& deviceZone) {
    if (zone.isEmpty() || zone == deviceZone) return QString();
    const QString device = deviceZone.isEmpty() ? zk::tr(QStringLiteral("shopm_tz_device")) : deviceZone;
    return zk::tr(QStringLiteral("shopm_local_mark"), {{QStringLiteral("tz"), device}});
}

std::optional<ShopSlotServerError> shopSlotServerError(const Result& reply) {
    if (reply.key() != QLatin1String("shop.bad_stock")) return std::nullopt;
    const QString path = shopStockErrPath(reply);
    // Stays empty when the path is exactly "slot", which marks the block as a whole. A path such
    // as "slotx" matches none of the branches and is left to other handlers.
    QString below;
    if (path == QLatin1String("rgid")) below = path;
    else if (path.startsWith(QLatin1String("slot."))) below = path.mid(5);
    else if (path != QLatin1String("slot")) return std::nullopt;
    const QString text = reply.message().isEmpty() ? zk::tr(QStringLiteral("shopstk_err_field")) : reply.message();
    return ShopSlotServerError{text, below};
}

QList<qint64> ShopSlotRuleForm::minuteOptions(qint64 current) {
    QList<qint64> out = {15, 30, 45, 60, 90, 120, 180, 240, 480, 720, 1440};
    // A stored value outside the standard ones stays selectable, at the end of the list: 25 comes
    // after 1440.
    if (!out.contains(current)) out.append(current);
    return out;
}

QString ShopSlotRuleForm::minutesText(qint64 minutes) {
    // 120 reads as 2 hours, while 90 leaves a remainder of 30 and reads as 90 minutes. Zero also
    // divides evenly, so the first test keeps it in minutes.
    if (minutes > 0 && minutes % 60 == 0)
        return zk::tr(QStringLiteral("shopstk_hours"), {{QStringLiteral("n"), QString::number(minutes / 60)}});
    return zk::tr(QStringLiteral("shopstk_minutes"), {{QStringLiteral("n"), QString::number(minutes)}});
}

ShopSlotRule ShopSlotRuleForm::withDay(ShopSlotRule rule, int weekday, QList<ShopSeg> segs) {
    rule.week[weekday] = std::move(segs);
    return rule;
}

ShopSlotRule ShopSlotRuleForm::addExc(ShopSlotRule rule, const QString& date) {
    if (std::any_of(rule.exc.cbegin(), rule.exc.cend(), [&](const ShopExc& e) { return e.date == date; })) return rule;
    rule.exc.append(ShopExc{date, {}});
    // Comparing text gives date order only because shopDayText pads with zeros; unpadded,
    // "2025-9-30" would sort after "2025-10-01".
    std::stable_sort(rule.exc.begin(), rule.exc.end(), [](const ShopExc& a, const ShopExc& b) { return a.date < b.date; });
    return rule;
}

ShopSlotRule ShopSlotRuleForm::removeExc(ShopSlotRule rule, int index) {
    if (index >= 0 && index < rule.exc.size()) rule.exc.removeAt(index);
    return rule;
}

ShopSlotRule ShopSlotRuleForm::setExcClosed(ShopSlotRule rule, int index, bool closed) {
    if (index < 0 || index >= rule.exc.size()) return rule;
    // Minutes since midnight: 600 / 60 is 10:00 and 1320 / 60 is 22:00. Either way the windows the
    // day had before are replaced.
    rule.exc[index].seg = closed ? QList<ShopSeg>{} : QList<ShopSeg>{ShopSeg{600, 1320}};
    return rule;
}

ShopSlotRule ShopSlotRuleForm::setExcSegs(ShopSlotRule rule, int index, QList<ShopSeg> segs) {
    if (index >= 0 && index < rule.exc.size()) rule.exc[index].seg = std::move(segs);
    return rule;
}

QDate ShopSlotRuleForm::lastExcDay(const QDate& today, qint64 aheadDays) {
    // 0 days ahead still allows tomorrow, and 1000 stops at 366 days from today.
    return today.addDays(std::clamp<qint64>(aheadDays, 1, 366));
}

bool ShopSlotRuleForm::canAddExc(const ShopSlotRule& rule, const QString& todayText) {
    // Past exceptions still in the rule don't use up the limit; with 60 live ones the answer is
    // false.
    return rule.excLive(todayText).size() < kMaxLiveExc;
}

ShopSlotRule ShopSlotRuleForm::withCap(ShopSlotRule rule, const QString& text) {
    rule.cap = text.trimmed();
    return rule;
}

ShopSlotRule ShopSlotRuleForm::dropPast(ShopSlotRule rule, const std::optional<QDate>& locationToday) {
    if (!locationToday || !locationToday->isValid()) return rule;
    rule.exc = rule.excLive(shopDayText(*locationToday));
    return rule;
}

}  // namespace zk
