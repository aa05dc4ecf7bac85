/*
 * Reads the error list and detail replies into records, builds the request bodies for list, detail
 * and state change, and supplies labels and input checks. The fromJson readers are strict and
 * nested: page and detail call the issue and log readers, and a bad value anywhere throws through
 * fail, so no partial record gets out. sysErrorPlatforms is the shared list of platform keys that
 * the issue reader, the labels and the fix choices depend on.
 */
#include "models/staff/admin/sys_error_records.h"

#include "core/json.h"
#include "core/text/time_format.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zk {

namespace sys_error_records_detail {

[[noreturn]] void fail(const char* name) { throw SysErrorFormatError(std::string("sys_errors.") + name); }

// Absent and null look the same to callers: text and natural fail on both, listOf takes both as an
// empty list.
const Json& field(const Json& map, const char* key) {
    static const Json kAbsent;
    const auto it = map.find(key);
    return it == map.end() ? kAbsent : *it;
}

const Json& mapOf(const Json& v, const char* name) {
    if (!v.is_object()) fail(name);
    return v;
}

// The key doubles as the name in the error message. Empty text passes; a caller that needs content
// checks for it, as the issue reader does for the fingerprint.
QString text(const Json& map, const char* key) {
    const Json& v = field(map, key);
    if (!v.is_string()) fail(key);
    return toQString(v.get<std::string>());
}

// Returns none instead of throwing, so callers can add their own range test and choose the error
// name. Whole numbers within 2^53 - 1 on either side of zero pass, the range in which a double is
// exact: 3 and 3.0 give 3, 3.5 gives none.
std::optional<qint64> integerOf(const Json& v) {
    // Tested first, since the library counts unsigned values as integers too and a large one would
    // wrap when read as signed.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > 9007199254740991ULL) return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i > 9007199254740991LL || i < -9007199254740991LL) return std::nullopt;
        return i;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740991.0) return std::nullopt;
        return static_cast<qint64>(d);
    }
    return std::nullopt;
}

qint64 natural(const Json& v, const char* name) {
    const std::optional<qint64> i = integerOf(v);
    if (!i || *i < 0) fail(name);
    return *i;
}

// The unused int only tells this overload apart: without it both functions would have the same
// signature. Callers pass 0.
qint64 natural(const Json& map, const char* key, int) { return natural(field(map, key), key); }

// The empty list is a static so that a reference to it stays valid after the return.
const Json& listOf(const Json& map, const char* key) {
    static const Json kEmpty = Json::array();
    const Json& v = field(map, key);
    if (v.is_null()) return kEmpty;
    if (!v.is_array()) fail(key);
    return v;
}

QStringList texts(const Json& map, const char* key) {
    QStringList out;
    for (const Json& e : listOf(map, key)) {
        if (!e.is_string()) fail(key);
        out << toQString(e.get<std::string>());
    }
    return out;
}

// A fault in an entry is reported under the list's key, not under "n" or "v".
QList<SysErrorCount> counts(const Json& map, const char* key) {
    QList<SysErrorCount> out;
    for (const Json& e : listOf(map, key)) {
        if (!e.is_object()) fail(key);
        const Json& v = field(e, "v");
        if (!v.is_string()) fail(key);
        out << SysErrorCount{natural(field(e, "n"), key), toQString(v.get<std::string>())};
    }
    return out;
}

}  // namespace sys_error_records_detail

// sysErrorPlatformLabel pairs its labels with these keys by position, so both lists need the same
// order and length.
const QStringList& sysErrorPlatforms() {
    static const QStringList keys = {QStringLiteral("android"), QStringLiteral("ios"),   QStringLiteral("macos"),
                                     QStringLiteral("windows"), QStringLiteral("linux"), QStringLiteral("web")};
    return keys;
}

QString sysErrorPlatformLabel(const QString& key) {
    static const QStringList labels = {QStringLiteral("Android"), QStringLiteral("iOS"),   QStringLiteral("macOS"),
                                       QStringLiteral("Windows"), QStringLiteral("Linux"), QStringLiteral("Web")};
    const qsizetype i = sysErrorPlatforms().indexOf(key);
    // An unknown key is shown as it is, which also keeps the index within the labels.
    return i < 0 ? key : labels[i];
}

// State 0 and any number outside 1 to 3 read as open; the issue reader lets only 0 to 3 through.
QString sysErrorStateKey(int state) {
    switch (state) {
    case 1: return QStringLiteral("sys_err_state_working");
    case 2: return QStringLiteral("sys_err_state_fixed");
    case 3: return QStringLiteral("sys_err_state_ignored");
    default: return QStringLiteral("sys_err_state_open");
    }
}

// The note is required only with withNote, which the detail reader sets; list entries are read
// without it, and their note is left at its default.
SysErrorIssue SysErrorIssue::fromJson(const Json& value, bool withNote) {
    namespace d = sys_error_records_detail;
    const Json& m = d::mapOf(value, "issue");
    SysErrorIssue i;
    i.fingerprint = d::text(m, "fingerprint");
    if (i.fingerprint.isEmpty()) d::fail("fingerprint");
    const std::optional<qint64> state = d::integerOf(d::field(m, "state"));
    // Tested before the cast to int below, so the narrowing cannot lose anything.
    if (!state || *state < 0 || *state > 3) d::fail("state");
    i.state = static_cast<int>(*state);
    i.message = d::text(m, "message");
    i.area = d::text(m, "area");
    // Checked to be text but not kept in the record.
    d::text(m, "code");
    i.platforms = d::texts(m, "platforms");
    i.reports = d::natural(m, "reports", 0);
    i.hits = d::natural(m, "hits", 0);
    i.devices = d::natural(m, "devices", 0);
    i.firstAt = d::natural(m, "first_at", 0);
    i.lastAt = d::natural(m, "last_at", 0);
    i.fixedBuild = d::natural(m, "fixed_build", 0);
    const Json& fixed = d::field(m, "fixed_builds");
    // Must be an object even when there are no builds: unlike the lists, null or absent is refused
    // here. More than ten entries are refused as well.
    if (!fixed.is_object() || fixed.size() > 10) d::fail("fixed_builds");
    for (auto it = fixed.begin(); it != fixed.end(); ++it) {
        const QString key = toQString(it.key());
        const std::optional<qint64> build = d::integerOf(it.value());
        // One unknown platform or a build outside 1 to 2147483647 rejects the whole issue.
        // sysErrorBuild applies the same range to typed input.
        if (!sysErrorPlatforms().contains(key) || !build || *build < 1 || *build > 2147483647) d::fail("fixed_builds");
        i.fixedBuilds << qMakePair(key, *build);
    }
    const Json& regressed = d::field(m, "regressed");
    if (!regressed.is_boolean()) d::fail("regressed");
    i.regressed = regressed.get<bool>();
    if (withNote) i.note = d::text(m, "note");
    return i;
}

SysErrorPage SysErrorPage::fromJson(const Json& value) {
    namespace d = sys_error_records_detail;
    const Json& m = d::mapOf(value, "list");
    // The facets object is required, though its two lists may be absent and then read as empty.
    const Json& facets = d::mapOf(d::field(m, "facets"), "facets");
    SysErrorPage p;
    for (const Json& e : d::listOf(m, "items")) p.items << SysErrorIssue::fromJson(e);
    p.cursor = d::text(m, "cursor");
    p.versions = d::texts(facets, "versions");
    p.areas = d::texts(facets, "areas");
    return p;
}

SysErrorLog SysErrorLog::fromJson(const Json& value) {
    namespace d = sys_error_records_detail;
    const Json& m = d::mapOf(value, "log");
    SysErrorLog l;
    l.at = d::natural(m, "at", 0);
    l.platform = d::text(m, "platform");
    l.os = d::text(m, "os");
    l.brand = d::text(m, "brand");
    l.model = d::text(m, "model");
    l.version = d::text(m, "version");
    l.build = d::natural(m, "build", 0);
    l.area = d::text(m, "area");
    l.stage = d::text(m, "stage");
    l.code = d::text(m, "code");
    l.errtype = d::text(m, "errtype");
    l.message = d::text(m, "message");
    l.stack = d::text(m, "stack");
    l.crumbs = d::texts(m, "crumbs");
    l.hits = d::natural(m, "hits", 0);
    return l;
}

// Avoids naming the brand twice, ignoring case: brand Acme with model "ACME X1" gives "ACME X1",
// with model X1 it gives "Acme X1". If one part is empty the other stands alone.
QString SysErrorLog::device() const {
    if (brand.isEmpty()) return model;
    if (model.toLower().startsWith(brand.toLower())) return model;
    if (!model.isEmpty()) return brand + QLatin1Char(' ') + model;
    return brand;
}

SysErrorDetail SysErrorDetail::fromJson(const Json& value) {
    namespace d = sys_error_records_detail;
    const Json& m = d::mapOf(value, "detail");
    SysErrorDetail out;
    out.issue = SysErrorIssue::fromJson(d::field(m, "issue"), true);
    out.versions = d::counts(m, "versions");
    out.platforms = d::counts(m, "platforms");
    out.models = d::counts(m, "models");
    for (const Json& e : d::listOf(m, "logs")) out.logs << SysErrorLog::fromJson(e);
    return out;
}

// Each filter is sent even when empty, as an empty array or text, so the body has the same keys
// every time. Only the search text is trimmed.
Json sysErrorListBody(const QString& cursor, const SysErrorQuery& filter, qint64 from, const QString& q, qint64 to) {
    const auto list = [](const QStringList& values) {
        Json a = Json::array();
        for (const QString& v : values) a.push_back(toStd(v));
        return a;
    };
    Json states = Json::array();
    for (int s : filter.states) states.push_back(s);
    Json body = Json::object();
    body["from"] = from;
    body["to"] = to;
    body["q"] = toStd(q.trimmed());
    body["platforms"] = list(filter.platforms);
    body["versions"] = list(filter.versions);
    body["areas"] = list(filter.areas);
    body["states"] = std::move(states);
    body["regressed"] = filter.regressed;
    body["sort"] = toStd(filter.sort);
    body["cursor"] = toStd(cursor);
    return body;
}

Json sysErrorDetailBody(const QString& fingerprint, qint64 from, qint64 to) {
    Json body = Json::object();
    body["fingerprint"] = toStd(fingerprint);
    body["from"] = from;
    body["to"] = to;
    return body;
}

// Builds are sent for state 2 only. For other states fixed_build is 0 and fixed_builds is an empty
// object, so values left over from the caller's input are not sent.
Json sysErrorStateBody(const QString& fingerprint, int state, qint64 fixedBuild,
                       const QList<QPair<QString, qint64>>& fixedBuilds, const QString& note) {
    const bool fixed = state == 2;
    Json builds = Json::object();
    if (fixed)
        for (const auto& [platform, build] : fixedBuilds) builds[toStd(platform)] = build;
    Json body = Json::object();
    body["fingerprint"] = toStd(fingerprint);
    body["state"] = state;
    body["fixed_build"] = fixed ? fixedBuild : 0;
    body["fixed_builds"] = std::move(builds);
    body["note"] = toStd(note.trimmed());
    return body;
}

// At most ten digits match, so toLongLong cannot overflow. 2147483648 fits the pattern but is
// refused by the limit; 0, 007 and "+5" fail the pattern.
std::optional<qint64> sysErrorBuild(const QString& text) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,9}")));
    if (!re.match(text).hasMatch()) return std::nullopt;
    const qint64 v = text.toLongLong();
    if (v > 2147483647) return std::nullopt;
    return v;
}

// Lists the platforms to offer for a fix: those with the highest counts first, then those that
// already have a fixed build. With linux 2, web 9 and a stored ios build the result is web, linux,
// ios.
QStringList sysErrorFixPlatforms(const SysErrorDetail& detail) {
    QList<SysErrorCount> byCount = detail.platforms;
    // A stable sort keeps platforms with equal counts in the order of the reply.
    std::stable_sort(byCount.begin(), byCount.end(), [](const SysErrorCount& a, const SysErrorCount& b) { return a.n > b.n; });
    QStringList keys;
    for (const SysErrorCount& c : byCount) keys << c.v;
    for (const auto& fixed : detail.issue.fixedBuilds) keys << fixed.first;
    QStringList out;
    // The counts may carry names outside the known keys, and a platform can occur in both sources;
    // the first occurrence keeps its place.
    for (const QString& k : keys)
        if (sysErrorPlatforms().contains(k) && !out.contains(k)) out << k;
    return out.mid(0, 10);
}

// Zero stands for no time and gives empty text. Times read by natural stop at 9007199254740991, so
// the product with 1000 still fits in 64 bits.
QString sysErrorTime(qint64 seconds) { return seconds <= 0 ? QString() : localTimeText(seconds * 1000); }

}  // namespace zk
