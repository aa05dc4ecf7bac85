/*
 * Converts error log entries between their stored, uploaded and readable forms, and computes the
 * fingerprints by which repeats are recognised. toJson() and fromJson() are a pair over short
 * keys, while wire() writes long keys for the server and is not read back here. A fingerprint is
 * built from the type, the masked first text line and the frames chosen by topFrames(), then
 * hashed. Changing the masking or the frame choice changes the fingerprints, so entries already
 * stored would no longer match new occurrences.
 */
#include "services/diagnostics/error_log.h"

#include "core/json.h"
#include "core/diag/app_diag.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <stdexcept>

namespace zk {

namespace error_log_detail {

// The range of dates a stored time may name (that of an ECMAScript date).
constexpr qint64 kMaxMs = 8'640'000'000'000'000LL;

QDateTime timeOf(qint64 ms) {
    // The exception passes through fromJson() to its caller; ErrorReportService::load() answers it
    // by dropping the whole stored list, not just this entry.
    if (ms > kMaxMs || ms < -kMaxMs) throw std::out_of_range("stored time out of range");
    return QDateTime::fromMSecsSinceEpoch(ms);
}

QString textOf(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return {};
    return jsonText(*it);
}

// Stricter than textOf(): a value that is not a JSON string counts as empty instead of being
// turned into text.
QString stringOf(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

std::optional<qint64> integerOf(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<qint64>();
}

void putIfAny(Json& out, const char* key, const QString& value) {
    // Leaves the key out for an empty value; fromJson() reads an absent key as empty, so the round
    // trip loses nothing.
    if (!value.isEmpty()) out[key] = toStd(value);
}

Json crumbsJson(const QStringList& crumbs) {
    Json out = Json::array();
    for (const QString& c : crumbs) out.push_back(toStd(c));
    return out;
}

}  // namespace error_log_detail

namespace eld = error_log_detail;

Json ErrorLog::toJson() const {
    Json out = Json::object();
    out["f"] = toStd(fingerprint);
    out["m"] = toStd(message);
    out["s"] = toStd(stack);
    out["v"] = toStd(appVersion);
    out["b"] = appBuild;
    // Times are stored as milliseconds since the epoch, the unit timeOf() expects.
    out["ft"] = firstSeen.toMSecsSinceEpoch();
    out["lt"] = lastSeen.toMSecsSinceEpoch();
    out["h"] = hits;
    eld::putIfAny(out, "a", area);
    eld::putIfAny(out, "sg", stage);
    eld::putIfAny(out, "c", code);
    eld::putIfAny(out, "et", errType);
    if (!crumbs.isEmpty()) out["cr"] = eld::crumbsJson(crumbs);
    return out;
}

std::optional<ErrorLog> ErrorLog::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const QString f = eld::stringOf(json, "f");
    const auto ft = eld::integerOf(json, "ft");
    // "ft" is required because it also stands in for a missing "lt" below.
    if (f.isEmpty() || !ft) return std::nullopt;
    ErrorLog e;
    e.fingerprint = f;
    e.message = eld::textOf(json, "m");
    e.stack = eld::textOf(json, "s");
    e.appVersion = eld::textOf(json, "v");
    e.appBuild = eld::integerOf(json, "b").value_or(0);
    e.firstSeen = eld::timeOf(*ft);
    e.lastSeen = eld::timeOf(eld::integerOf(json, "lt").value_or(*ft));
    // An entry without a count stands for one occurrence, the same as the field's default.
    e.hits = eld::integerOf(json, "h").value_or(1);
    e.area = eld::stringOf(json, "a");
    e.stage = eld::stringOf(json, "sg");
    e.code = eld::stringOf(json, "c");
    e.errType = eld::stringOf(json, "et");
    const auto cr = json.find("cr");
    if (cr != json.end() && cr->is_array()) {
        for (const Json& c : *cr) {
            // Only accepted strings count towards the limit; items of another type are skipped
            // without using up a place.
            if (e.crumbs.size() >= kMaxCrumbs) break;
            if (c.is_string()) e.crumbs << toQString(c.get<std::string>());
        }
    }
    return e;
}

// Unlike the stored form, this carries neither firstSeen nor lastSeen.
Json ErrorLog::wire() const {
    Json out = Json::object();
    out["fingerprint"] = toStd(fingerprint);
    out["message"] = toStd(message);
    out["stack"] = toStd(stack);
    out["appversion"] = toStd(appVersion);
    out["appbuild"] = appBuild;
    out["hits"] = hits;
    eld::putIfAny(out, "area", area);
    eld::putIfAny(out, "stage", stage);
    eld::putIfAny(out, "code", code);
    eld::putIfAny(out, "errtype", errType);
    if (!crumbs.isEmpty()) out["crumbs"] = eld::crumbsJson(crumbs);
    return out;
}

// Returns a changed copy and leaves this entry alone, so the caller must store the result.
// firstSeen stays as it was.
ErrorLog ErrorLog::bump(const QDateTime& now) const {
    ErrorLog e = *this;
    ++e.hits;
    e.lastSeen = now;
    return e;
}

QString ErrorLog::detailText() const {
    QString out = message;
    const std::pair<const char*, const QString*> fields[] = {
        {"area", &area}, {"stage", &stage}, {"code", &code}, {"errtype", &errType}};
    for (const auto& [label, value] : fields) {
        if (!value->isEmpty()) out += QLatin1Char('\n') + QLatin1String(label) + QStringLiteral(": ") + *value;
    }
    if (!crumbs.isEmpty()) {
        out += QStringLiteral("\ncrumbs:");
        for (const QString& c : crumbs) out += QStringLiteral("\n  ") + c;
    }
    out += QStringLiteral("\n\n") + stack;
    return out;
}

QString ErrorFingerprint::mask(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QString s = AppDiag::scrub(text);
    s.replace(hex, QStringLiteral("<addr>"));
    s.replace(digits, QStringLiteral("<n>"));
    return s;
}

QStringList ErrorFingerprint::topFrames(const QString& stack) {
    // A frame of the program's own code, as Boost.Stacktrace prints it:
    // " 3# zk::Foo::bar(int) at /somewhere/src/core/foo.cpp:12".
    static const QRegularExpression own(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(\s*\d+#\s+(.*?)\s+at\s+(?:.*/)?(src/[A-Za-z0-9_/.\-]+\.(?:cpp|h))(?::\d+)?\s*)")));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = stack.split(lineBreak);
    QStringList frames;
    for (const QString& line : lines) {
        // The pattern is anchored, so the whole line must have the frame's shape; frames without a
        // src/ path, such as those of libraries, are passed over.
        const auto m = own.match(line);
        if (!m.hasMatch()) continue;
        // Keeps only function and path: the sample above yields "zk::Foo::bar(int)
        // src/core/foo.cpp". Without the frame number, directory prefix and line number, the
        // result does not depend on where the program was built or on small shifts within a file.
        frames << m.captured(1) + QLatin1Char(' ') + m.captured(2);
        if (frames.size() == 5) return frames;
    }
    // One own frame is enough to skip the fallback; raw lines are used only when there is none.
    if (!frames.isEmpty()) return frames;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty()) continue;
        frames << mask(t);
        if (frames.size() == 5) break;
    }
    return frames;
}

QString ErrorFingerprint::of(const QString& type, const QString& text, const QString& stack) {
    // Later lines of the text do not affect the fingerprint, so errors that differ only there are
    // counted together.
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    QString all = type + QLatin1Char('\n') + mask((nl < 0 ? text : text.left(nl)).trimmed()) + QLatin1Char('\n');
    // The line feed after each part keeps boundaries distinct: "ab" then "c" hashes differently
    // from "a" then "bc".
    for (const QString& f : topFrames(stack)) all += f + QLatin1Char('\n');
    return QString::fromLatin1(QCryptographicHash::hash(all.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace zk
