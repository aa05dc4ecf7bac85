// Weekly opening hours with dated exceptions and rest periods; bookable slots
// reuse the same week. Times of day are whole minutes from midnight, dates
// "YYYY-MM-DD" texts, zones IANA names.
#pragma once

#include "core/json.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace zk {

// [s, e): valid when 0 <= s <= 1439 and s + 1 <= e <= s + 1440; e past 1440 runs into the next day.
struct ShopSeg {
    qint64 s = 0;
    qint64 e = 0;
    Json toJson() const { return Json{{"s", s}, {"e", e}}; }
    bool valid() const { return s >= 0 && s <= 1439 && e >= s + 1 && e <= s + 1440; }
    bool operator==(const ShopSeg&) const = default;
};

// "ShopSeg(s, e)" for logs.
QString shopSegDebug(const ShopSeg& seg);

struct ShopExc {
    QString date;
    QList<ShopSeg> seg;  // empty: closed that day
    static ShopExc fromJson(const Json& value);
    Json toJson() const;
};

struct ShopHours {
    static constexpr int kMaxSegs = 4;
    static constexpr int kMaxExc = 60;

    QMap<int, QList<ShopSeg>> week;  // weekday 1 (Monday) to 7, sorted by start; closed days absent
    QList<ShopExc> exc;
    qint64 restUntilMs = 0;
    QString restNote;
    bool follow = false;
    QString tz;
    QString version;
    QString today;

    static ShopHours fromJson(const Json& value);
    // Flat [{"d","s","e"}], weekdays in order, each day by start.
    Json weekJson() const;
    bool isPast(const ShopExc& exc) const;
    // The first problem as a translation key.
    std::optional<QString> error() const;
};

// Positions of segs that are invalid, start inside the previous day's overnight part, or overlap each other.
QSet<int> shopSegClashes(const QList<ShopSeg>& segs, const QList<ShopSeg>& previousDay);
// Out-of-range parts roll over as calendar arithmetic does.
std::optional<QDate> shopDateOf(const QString& text);
// 1 Monday to 7 Sunday of the day before; 0 for an unreadable date.
int shopWeekdayBefore(const QString& date);
// "HH:MM" of the minute modulo a day.
QString shopMinuteText(qint64 minute);
QString shopSegText(const ShopSeg& seg);

bool shopIanaOk(const QString& zone);
// fromServer when it is a zone name, else device when it is, else "".
QString shopDeviceTz(const QString& fromServer, const QString& device);
// As above with the host's zone.
QString shopDeviceTz(const QString& fromServer = {});

struct ShopTzOption {
    QString value;
    QString label;
    QString hint;  // translated; set on the device's zone
};

const QStringList& shopTzFixed();
// The follow option first when asked, then the device zone, the current zone and the fixed list, each once.
QList<ShopTzOption> shopTzOptions(const QString& current, const QString& device, bool follow = false);

}  // namespace zk
