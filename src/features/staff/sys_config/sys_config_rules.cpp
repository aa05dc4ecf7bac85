/*
 * Holds the configuration pages' rules as plain functions that touch no widgets and keep no state
 * between calls. The value checks take the text exactly as typed and match a whole-string pattern
 * first, then check the numbers it captured. The picker helpers are lenient instead: they trim,
 * and fall back to today or to zero where a check would refuse. Labels and reasons come back as
 * translation keys, apart from the literal JSON, so the caller has to translate them.
 */
#include "features/staff/sys_config/sys_config_rules.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace zk {

// An empty query keeps every item. Items with the sorts B, A, B give the groups B and A, with both
// B items in the first one in their incoming order.
QList<SysConfigGroup> groupSysConfigs(const QList<SysConfigItem>& items, const QString& query) {
    const QString q = query.trimmed().toLower();
    QList<SysConfigGroup> groups;
    for (const SysConfigItem& item : items) {
        if (!q.isEmpty() && !item.name.toLower().contains(q) && !item.remarks.toLower().contains(q)) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const SysConfigGroup& g) { return g.first == item.sort; });
        if (it == groups.end()) {
            groups.append({item.sort, {}});
            // The append can move the list's storage, so the iterator from the search is taken
            // afresh before it is used.
            it = groups.end() - 1;
        }
        it->second.append(item);
    }
    return groups;
}

// The pattern fixes the digit counts, so 2031-4-7 is refused, as are blanks around the date.
bool isValidConfigDate(const QString& text) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return false;
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    if (mo < 1 || mo > 12 || d < 1) return false;
    // The proleptic Gregorian calendar, year 0 included (QDate has no year 0: leap like 400).
    const int year = y == 0 ? 400 : y;
    return d <= QDate(year, mo, 1).daysInMonth();
}

bool isValidConfigTime(const QString& text) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?")));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return false;
    // Seconds are optional and their capture is empty when left out. 23:59 and 23:59:59 pass;
    // 24:00 and 23:59:60 do not.
    return m.captured(1).toInt() < 24 && m.captured(2).toInt() < 60 && (m.captured(3).isEmpty() || m.captured(3).toInt() < 60);
}

QDate configPickStartDay(const QString& text, QDate today) {
    const QString t = text.trimmed();
    const QDate day = QDate::fromString(t, Qt::ISODate);
    if (day.isValid()) return day;
    // Text that does not read as a date alone gets a second reading as a date-time, of which the
    // day is kept.
    const QDateTime at = QDateTime::fromString(t, Qt::ISODate);
    return at.isValid() ? at.date() : today;
}

std::pair<QDate, QDate> configPickDayRange(QDate today) { return {QDate(2000, 1, 1), QDate(today.year() + 20, 1, 1)}; }

QString configDayText(QDate day) {
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QTime configPickStartTime(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    // Each part falls back by itself: 25:10 starts the wheel at 00:10, and an empty text at 00:00.
    const auto part = [&parts](int i, int below) {
        bool ok = false;
        const int v = i < parts.size() ? parts[i].toInt(&ok) : 0;
        return ok && v >= 0 && v < below ? v : 0;
    };
    return QTime(part(0, 24), part(1, 60));
}

QString configTimeText(QTime time) {
    return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// Accepts decimal or 0x text that fits a signed 64-bit integer. The patterns come first because
// Qt's own conversion would also let blanks around the number through.
bool isValidConfigInt(const QString& text) {
    static const QRegularExpression dec(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?0[xX][0-9a-fA-F]+")));
    bool ok = false;
    if (dec.match(text).hasMatch()) {
        text.toLongLong(&ok, 10);
        return ok;
    }
    if (hex.match(text).hasMatch()) {
        QString digits = text;
        const bool negative = digits.startsWith(QLatin1Char('-'));
        if (negative || digits.startsWith(QLatin1Char('+'))) digits.remove(0, 1);
        // The magnitude is read unsigned without sign and prefix, since the negative range reaches
        // one further: -0x8000000000000000 passes, 0x8000000000000000 does not. More than 64 bits
        // makes ok false.
        const quint64 v = digits.mid(2).toULongLong(&ok, 16);
        return ok && v <= (negative ? quint64(1) << 63 : quint64(std::numeric_limits<qint64>::max()));
    }
    return false;
}

// Checks the form and not the size: 1., .5 and 1e400 pass, a lone point does not. Infinity and NaN
// must be spelled in exactly this case.
bool isValidConfigFloat(const QString& text) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("[+-]?(Infinity|NaN|([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?)")));
    return re.match(text).hasMatch();
}

QString readOnlyReason(const QString& name) {
    static const QList<std::pair<QStringList, const char*>> kReasons = {
        {{"KMSServerConfig"}, "sys_ro_kms"},
        {{"ServerSecurity"}, "sys_ro_security"},
        {{"TokenKeyRing"}, "sys_ro_keyring"},
        {{"BalanceLedgerKeyRing"}, "sys_ro_mac_keyring"},
        {{"ShopRevKeyRing", "ShopOrderKeyRing", "ShopCodeKeyRing"}, "sys_ro_shop_keyring"},
        {{"PgDomainsConfig"}, "sys_ro_shards"},
        {{"ShopFundConfig", "ShopAftersaleConfig", "ShopCreditConfig", "ShopEntitleConfig"}, "sys_ro_flow_only"},
    };
    for (const auto& [names, key] : kReasons) {
        if (names.contains(name)) return QString::fromLatin1(key);
    }
    return QStringLiteral("sys_ro_other");
}

// formatText in the views compares against these keys, so a changed or added key has to be changed
// there too.
QString configFormatLabel(ConfigFormat format) {
    switch (format) {
    case ConfigFormat::json: return QStringLiteral("JSON");
    case ConfigFormat::text: return QStringLiteral("sys_fmt_text");
    case ConfigFormat::int_: return QStringLiteral("sys_fmt_int");
    case ConfigFormat::float_: return QStringLiteral("sys_fmt_float");
    case ConfigFormat::bool_: return QStringLiteral("sys_fmt_bool");
    case ConfigFormat::date: return QStringLiteral("sys_fmt_date");
    case ConfigFormat::time: return QStringLiteral("sys_fmt_time");
    case ConfigFormat::secret: return QStringLiteral("sys_fmt_secret");
    }
    return QStringLiteral("sys_fmt_text");
}

ConfigSecretState configSecretState(const QString& secret, const QString& stored) {
    // The marker is tested before the empty check, otherwise a non-empty marker would count as a
    // replacement. An empty secret is cleared if a marker was stored, and unset if not.
    if (isKeepMarker(secret)) return ConfigSecretState::kept;
    if (!secret.isEmpty()) return ConfigSecretState::replaced;
    return isKeepMarker(stored) ? ConfigSecretState::cleared : ConfigSecretState::unset;
}

}  // namespace zk
