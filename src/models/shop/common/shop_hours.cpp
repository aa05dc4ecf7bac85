/*
 * Turns a store's opening hours into per-weekday lists of segments and back to JSON, and checks
 * them for clashes. fromJson fills and sorts the week; error() walks the seven weekdays and the
 * exceptions still ahead, handing shopSegClashes a day's segments with those of the day before,
 * since a segment may run past midnight. Exceptions find that day before through shopDateOf and
 * shopWeekdayBefore. The remaining functions format minutes as text and build the list of time
 * zones to choose from.
 */
#include "models/shop/common/shop_hours.h"

#include "core/net/local_tz.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace rd = shop_read;

namespace shop_hours_detail {

ShopSeg segOf(const Json& value) {
    const Json& m = rd::map(value);
    return ShopSeg{rd::integer(rd::at(m, "s")), rd::integer(rd::at(m, "e"))};
}

// Stable, so segments with the same start keep the order they arrived in.
void sortByStart(QList<ShopSeg>& segs) {
    std::stable_sort(segs.begin(), segs.end(), [](const ShopSeg& a, const ShopSeg& b) { return a.s < b.s; });
}

}  // namespace shop_hours_detail

QString shopSegDebug(const ShopSeg& seg) {
    return QStringLiteral("ShopSeg(%1, %2)").arg(seg.s).arg(seg.e);
}

ShopExc ShopExc::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    return ShopExc{rd::str(rd::at(m, "date")), rd::listOf<ShopSeg>(rd::at(m, "seg"), shop_hours_detail::segOf)};
}

Json ShopExc::toJson() const {
    Json segs = Json::array();
    for (const ShopSeg& s : seg) segs.push_back(s.toJson());
    return Json{{"date", toStd(date)}, {"seg", segs}};
}

ShopHours ShopHours::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    ShopHours h;
    for (const Json& item : rd::list(rd::at(m, "week"))) {
        const qint64 d = rd::integer(rd::at(item, "d"));
        // A weekday outside 1 to 7 is dropped here; as a map key it would never be visited by
        // weekJson() or error().
        if (d < 1 || d > 7) continue;
        h.week[static_cast<int>(d)].append(shop_hours_detail::segOf(item));
    }
    for (auto& day : h.week) shop_hours_detail::sortByStart(day);
    h.exc = rd::listOf<ShopExc>(rd::at(m, "exc"), ShopExc::fromJson);
    h.restUntilMs = rd::integer(rd::at(m, "rest_until_ms"));
    h.restNote = rd::str(rd::at(m, "rest_note"));
    h.follow = rd::flag(rd::at(m, "follow"));
    h.tz = rd::str(rd::at(m, "tz"));
    h.version = rd::str(rd::at(m, "version"));
    h.today = rd::str(rd::at(m, "today"));
    return h;
}

Json ShopHours::weekJson() const {
    Json out = Json::array();
    for (int d = 1; d <= 7; ++d) {
        // week is a public field and may be out of order by now, so a copy is sorted and week
        // itself stays as it is. A closed weekday gives an empty list and adds nothing.
        QList<ShopSeg> segs = week.value(d);
        shop_hours_detail::sortByStart(segs);
        for (const ShopSeg& s : segs) out.push_back(Json{{"d", d}, {"s", s.s}, {"e", s.e}});
    }
    return out;
}

bool ShopHours::isPast(const ShopExc& e) const {
    // Compared as text, which follows the calendar only because the dates are zero-padded with the
    // year first. Without a today nothing is past, so error() then checks all exceptions.
    return !today.isEmpty() && e.date < today;
}

std::optional<QString> ShopHours::error() const {
    const QString tooMany = QStringLiteral("shopm_err_hours_too_many");
    const QString overlap = QStringLiteral("shopm_err_hours_overlap");
    for (int d = 1; d <= 7; ++d) {
        const QList<ShopSeg> segs = week.value(d);
        if (segs.size() > kMaxSegs) return tooMany;
        // The week wraps: Monday's day before is Sunday. A Sunday segment 1320 to 1560 runs to
        // 02:00, so a Monday segment starting at minute 60 clashes with it.
        if (!shopSegClashes(segs, week.value(d == 1 ? 7 : d - 1)).isEmpty()) return overlap;
    }
    QList<ShopExc> ahead;
    for (const ShopExc& e : exc)
        if (!isPast(e)) ahead.append(e);
    // Past exceptions count neither towards the limit nor in the checks below, so old entries
    // can't block a change.
    if (ahead.size() > kMaxExc) return QStringLiteral("shopm_err_exc_too_many");
    for (const ShopExc& e : ahead) {
        if (e.seg.size() > kMaxSegs) return tooMany;
        // An unreadable date gives weekday 0, for which fromJson stores nothing; only invalid and
        // overlapping segments are found then.
        if (!shopSegClashes(e.seg, week.value(shopWeekdayBefore(e.date))).isEmpty()) return overlap;
    }
    return std::nullopt;
}

QSet<int> shopSegClashes(const QList<ShopSeg>& segs, const QList<ShopSeg>& previousDay) {
    QSet<int> out;
    for (int i = 0; i < segs.size(); ++i) {
        const ShopSeg& a = segs[i];
        if (!a.valid()) {
            out.insert(i);
            continue;
        }
        // Minutes past 1440 are moved onto this day: an end of 1560 becomes 120, and a start of 60
        // falls inside while a start of 120 doesn't. Only this day's position is reported, not the
        // one of the day before.
        for (const ShopSeg& p : previousDay)
            if (p.e > 1440 && a.s < p.e - 1440) out.insert(i);
        // Ends are exclusive, so 540 to 720 and 720 to 900 only touch. With 700 to 900 instead
        // both positions are reported, as the outer loop meets the pair from either side.
        for (int j = 0; j < segs.size(); ++j)
            if (j != i && a.s < segs[j].e && segs[j].s < a.e) out.insert(i);
    }
    return out;
}

std::optional<QDate> shopDateOf(const QString& text) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    const auto m = shape.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // Day 1 of the (rolled) month, then the days added: "2025-02-30" is 2 March.
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    // Month 13 of 2025 is 12 months after January and so becomes January 2026.
    const QDate first = QDate(year, 1, 1).addMonths(month - 1);
    const QDate date = first.addDays(day - 1);
    // QDate has no year 0, so a text starting with "0000" stays invalid through both additions and
    // ends here.
    if (!date.isValid()) return std::nullopt;
    return date;
}

int shopWeekdayBefore(const QString& date) {
    const auto d = shopDateOf(date);
    return d ? d->addDays(-1).dayOfWeek() : 0;
}

QString shopMinuteText(qint64 minute) {
    // The remainder keeps the sign in C++, hence the second step: -30 becomes 1410 and reads
    // "23:30"; 1560 becomes 120 and reads "02:00".
    const qint64 m = ((minute % 1440) + 1440) % 1440;
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

QString shopSegText(const ShopSeg& seg) {
    return shopMinuteText(seg.s) + QString::fromUtf8(" \u2013 ") + shopMinuteText(seg.e);
}

// Tests the shape only, not whether such a zone exists. "UTC" needs its own test because the
// pattern asks for at least one "/".
bool shopIanaOk(const QString& zone) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]+(/[A-Za-z0-9_+\\-]+)+")));
    return zone == QLatin1String("UTC") || shape.match(zone).hasMatch();
}

QString shopDeviceTz(const QString& fromServer, const QString& device) {
    if (shopIanaOk(fromServer)) return fromServer;
    if (shopIanaOk(device)) return device;
    return {};
}

QString shopDeviceTz(const QString& fromServer) {
    return shopDeviceTz(fromServer, LocalTz::name());
}

const QStringList& shopTzFixed() {
    static const QStringList zones =
        QStringLiteral(
            "Asia/Kuala_Lumpur Asia/Singapore Asia/Shanghai Asia/Hong_Kong Asia/Taipei Asia/Macau Asia/Tokyo "
            "Asia/Seoul Asia/Bangkok Asia/Jakarta Asia/Makassar Asia/Jayapura Asia/Manila Asia/Ho_Chi_Minh "
            "Asia/Phnom_Penh Asia/Yangon Asia/Brunei Asia/Kolkata Asia/Dhaka Asia/Karachi Asia/Dubai Asia/Riyadh "
            "Asia/Tehran Asia/Jerusalem Asia/Kathmandu Asia/Colombo Asia/Almaty Asia/Tashkent Asia/Ulaanbaatar "
            "Europe/London Europe/Dublin Europe/Lisbon Europe/Paris Europe/Berlin Europe/Madrid Europe/Rome "
            "Europe/Amsterdam Europe/Brussels Europe/Zurich Europe/Vienna Europe/Stockholm Europe/Oslo "
            "Europe/Warsaw Europe/Athens Europe/Istanbul Europe/Kyiv Europe/Moscow Africa/Cairo "
            "Africa/Johannesburg Africa/Lagos Africa/Nairobi America/New_York America/Chicago America/Denver "
            "America/Phoenix America/Los_Angeles America/Anchorage America/Toronto America/Vancouver "
            "America/Mexico_City America/Bogota America/Lima America/Santiago America/Sao_Paulo "
            "America/Argentina/Buenos_Aires Pacific/Honolulu Pacific/Auckland Pacific/Fiji Australia/Sydney "
            "Australia/Melbourne Australia/Brisbane Australia/Adelaide Australia/Perth UTC")
            .split(QLatin1Char(' '));
    return zones;
}

QList<ShopTzOption> shopTzOptions(const QString& current, const QString& device, bool follow) {
    QList<ShopTzOption> out;
    if (follow) out.append(ShopTzOption{QString(), tr(QStringLiteral("shopm_tz_follow")), QString()});
    QSet<QString> offered;
    // The order matters, as the first occurrence wins: a device zone that is also in the fixed
    // list appears once, at the top.
    QStringList candidates = {device, current};
    candidates += shopTzFixed();
    for (const QString& zone : candidates) {
        // An empty device or current zone is skipped, so the empty value is left to the follow
        // option alone.
        if (zone.isEmpty() || offered.contains(zone)) continue;
        offered.insert(zone);
        QString label = zone;
        // Only the label loses its underscores ("America/New York"); the value must remain the
        // real zone name.
        label.replace(QLatin1Char('_'), QLatin1Char(' '));
        out.append(ShopTzOption{zone, label, zone == device ? tr(QStringLiteral("shopm_tz_device")) : QString()});
    }
    return out;
}

}  // namespace zk
