// What the slot rule editor does to a rule, as functions over whole records:
// the length and step choices, the weekly windows, the dated exceptions, and
// the past exceptions a save leaves out. Every edit answers a new rule; the
// page that embeds the editor keeps it.
#pragma once

#include "core/result.h"
#include "models/shop/common/shop_stock.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

// "YYYY-MM-DD" from the date's own calendar fields; "" for an invalid date.
QString shopDayText(const QDate& date);
// "shopm_local_mark" with the device zone's name for a zone that is given and
// not the device's; "" otherwise.
QString shopLocalMark(const QString& zone, const QString& deviceZone);

// A "shop.bad_stock" reply the slot rule block shows: the rejected field is
// "slot", below it ("slot.cap") or "rgid"; path is what lies below "slot."
// ("cap"), or "rgid". text: the server's message, else "shopstk_err_field".
struct ShopSlotServerError {
    QString text;
    QString path;
};
std::optional<ShopSlotServerError> shopSlotServerError(const Result& reply);

struct ShopSlotRuleForm {
    static constexpr int kMaxLiveExc = 60;

    // The eleven standard minutes, then current when it is not one of them.
    static QList<qint64> minuteOptions(qint64 current);
    // "shopstk_hours" for whole hours, else "shopstk_minutes", translated.
    static QString minutesText(qint64 minutes);

    static ShopSlotRule withDay(ShopSlotRule rule, int weekday, QList<ShopSeg> segs);
    // The weekday whose windows run into weekday d (7 for Monday).
    static int dayBefore(int weekday) { return weekday == 1 ? 7 : weekday - 1; }

    // Closed all day, in date order; the rule unchanged when the date is listed already.
    static ShopSlotRule addExc(ShopSlotRule rule, const QString& date);
    static ShopSlotRule removeExc(ShopSlotRule rule, int index);
    // On: no segments (closed all day); off: 10:00 to 22:00.
    static ShopSlotRule setExcClosed(ShopSlotRule rule, int index, bool closed);
    static ShopSlotRule setExcSegs(ShopSlotRule rule, int index, QList<ShopSeg> segs);
    // The last day an exception may be added on: today plus the days ahead, clamped to 1..366.
    static QDate lastExcDay(const QDate& today, qint64 aheadDays);
    static bool canAddExc(const ShopSlotRule& rule, const QString& todayText);

    // Capacity text typed into the field: spaces trimmed, empty stays empty.
    static ShopSlotRule withCap(ShopSlotRule rule, const QString& text);

    // The rule a save sends: exceptions dated before the location's today are
    // dropped; while that day is unknown none is, since the device's own date
    // may be a day ahead and would drop a live one.
    static ShopSlotRule dropPast(ShopSlotRule rule, const std::optional<QDate>& locationToday);
};

}  // namespace zk
