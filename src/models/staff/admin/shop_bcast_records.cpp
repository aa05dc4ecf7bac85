/*
 * Turns the JSON of shop broadcasts into records and builds the JSON sent when one is saved.
 * Reading is lenient: small helpers fetch a member and fall back to a neutral value when it is
 * missing or of the wrong kind, so the fromJson functions need no error path and nest freely. Ids
 * are kept as digit texts, with an empty text standing for no id, and the save request turns an
 * empty landing reference back into "0". The rest answers lookups on the finished records: the
 * text for a language, the label of a code, the progress of a run and the order of languages.
 */
#include "models/staff/admin/shop_bcast_records.h"
#include "core/json.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace shop_bcast_detail {

// Returns a reference into map, or to one shared null, so nothing is copied but the map must
// outlive the result. A value that is not an object also reads as null, which lets lookups be
// chained through a missing parent.
const Json& member(const Json& map, const char* key) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

QString text(const Json& map, const char* key) { return jsonText(member(map, key)); }

// Only the boolean true counts; 1 or "true" reads as false.
bool flag(const Json& map, const char* key) {
    const Json& v = member(map, key);
    return v.is_boolean() && v.get<bool>();
}

qint64 integer(const Json& map, const char* key) { return bcastIntOf(member(map, key)); }

// Anything but an array reads as a shared empty one, so callers can loop over the result without a
// check.
const Json& list(const Json& value) {
    static const Json empty = Json::array();
    return value.is_array() ? value : empty;
}

// A number truncated toward zero, none for a double beyond the 64-bit range.
std::optional<qint64> truncated(const Json& value) {
    // The value must already be known to be a number. Integers are handled apart from doubles
    // because a double cannot hold every 64-bit integer exactly.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // Casting a larger unsigned value would turn it negative, so it counts as unreadable.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
            return static_cast<qint64>(u);
        }
        return value.get<std::int64_t>();
    }
    const double d = std::trunc(value.get<double>());
    // The limits sit just inside the 64-bit range of about 9.223e18, so the cast below stays
    // defined. 3.9 gives 3 and -3.9 gives -3.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
    return static_cast<qint64>(d);
}

// Only a missing or null label falls back to the other member; an empty string is kept as it is.
QString labelOr(const Json& map, const char* key, const char* fallback) {
    const Json& v = member(map, key);
    return v.is_null() ? text(map, fallback) : jsonText(v);
}

// Takes codes written as numbers or as digit texts, so 3 and "3" both give 3. An entry without a
// readable code is skipped rather than read as 0, which would label a code the server did not
// name.
QList<BcastEnum<qint64>> intEnums(const Json& value) {
    QList<BcastEnum<qint64>> out;
    for (const Json& e : list(value)) {
        if (!e.is_object()) continue;
        const Json& v = member(e, "v");
        if (v.is_number()) {
            const std::optional<qint64> n = truncated(v);
            if (!n) continue;
            out.append({*n, text(e, "label")});
        } else if (v.is_string()) {
            bool ok = false;
            const qint64 n = toQString(v.get<std::string>()).toLongLong(&ok);
            if (!ok) continue;
            out.append({n, text(e, "label")});
        }
    }
    return out;
}

QList<BcastCondDef> condDefs(const Json& value) {
    QList<BcastCondDef> out;
    for (const Json& e : list(value)) out.append(BcastCondDef::fromJson(e));
    return out;
}

}  // namespace shop_bcast_detail

Json bcastMapOf(const Json& value) { return value.is_object() ? value : Json::object(); }

// Unreadable input and a real 0 both give 0; a caller that must tell them apart has to check for
// null first. The text "12" gives 12, while "12.5" gives 0.
qint64 bcastIntOf(const Json& value) {
    if (value.is_number()) return shop_bcast_detail::truncated(value).value_or(0);
    bool ok = false;
    const qint64 n = jsonText(value).toLongLong(&ok);
    return ok ? n : 0;
}

// Gives the id as digits, or an empty text for none: 42 gives "42", while 0, "0", -5 and "abc"
// give an empty text. Twenty digits cover the full unsigned 64-bit range, but an id above the
// signed range passes only as text.
QString bcastIdOf(const Json& value) {
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,20}")));
    QString t;
    if (value.is_number()) {
        const std::optional<qint64> n = shop_bcast_detail::truncated(value);
        if (!n) return {};
        t = QString::number(*n);
    } else {
        t = jsonText(value);
    }
    return digits.match(t).hasMatch() && t != QLatin1String("0") ? t : QString();
}

Json BcastText::toJson() const {
    Json j = Json::object();
    j["t"] = toStd(t);
    j["b"] = toStd(b);
    return j;
}

// A language whose value is not an object is kept with an empty title and body, so it still counts
// as present; an empty language key is skipped.
BcastTexts BcastTexts::of(const Json& value) {
    BcastTexts out;
    const Json map = bcastMapOf(value);
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.key().empty()) continue;
        BcastText text;
        if (it.value().is_object()) {
            text.t = shop_bcast_detail::text(it.value(), "t");
            text.b = shop_bcast_detail::text(it.value(), "b");
        }
        out.insert(toQString(it.key()), text);
    }
    return out;
}

// Replacing keeps the entry's place, so each language appears once and the order is that of first
// insertion.
void BcastTexts::insert(const QString& lang, BcastText text) {
    for (auto& e : m_entries) {
        if (e.first == lang) {
            e.second = std::move(text);
            return;
        }
    }
    m_entries.append({lang, std::move(text)});
}

bool BcastTexts::contains(const QString& lang) const { return find(lang).has_value(); }

BcastText BcastTexts::value(const QString& lang) const { return find(lang).value_or(BcastText{}); }

// The optional tells a missing language from one with empty texts; value() gives an empty text for
// both.
std::optional<BcastText> BcastTexts::find(const QString& lang) const {
    for (const auto& e : m_entries) {
        if (e.first == lang) return e.second;
    }
    return std::nullopt;
}

QStringList BcastTexts::keys() const {
    QStringList out;
    for (const auto& e : m_entries) out.append(e.first);
    return out;
}

Json BcastTexts::toJson() const {
    Json j = Json::object();
    for (const auto& e : m_entries) j[toStd(e.first)] = e.second.toJson();
    return j;
}

BcastCond BcastCond::fromJson(const Json& value) {
    return BcastCond{shop_bcast_detail::text(value, "name"), bcastMapOf(shop_bcast_detail::member(value, "params"))};
}

Json BcastCond::toJson() const {
    Json j = Json::object();
    j["name"] = toStd(name);
    // The params are always written as an object, even when the record holds something else.
    j["params"] = params.is_object() ? params : Json::object();
    return j;
}

// Works on a copy and leaves this condition as it was; the caller must use the result. An existing
// parameter of that name is replaced.
BcastCond BcastCond::withParam(const QString& param, const Json& value) const {
    BcastCond out = *this;
    if (!out.params.is_object()) out.params = Json::object();
    out.params[toStd(param)] = value;
    return out;
}

// A parameter stored as null is returned as a null value; only a missing one gives none.
std::optional<Json> BcastCond::param(const QString& param) const {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find(toStd(param));
    if (it == params.end()) return std::nullopt;
    return *it;
}

BcastAudience BcastAudience::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    BcastAudience a;
    const Json& src = d::member(value, "src");
    // The source stays unset unless it is an object, and toJson then leaves "src" out. Filters
    // differ: the list is always written, even when empty.
    if (src.is_object()) a.src = BcastCond::fromJson(src);
    for (const Json& f : d::list(d::member(value, "filters"))) a.filters.append(BcastCond::fromJson(f));
    return a;
}

Json BcastAudience::toJson() const {
    Json j = Json::object();
    if (src) j["src"] = src->toJson();
    Json list = Json::array();
    for (const BcastCond& f : filters) list.push_back(f.toJson());
    j["filters"] = std::move(list);
    return j;
}

// The share of units that are finished in any way; running ones do not count. With total 10, done
// 7, failed 2 and canceled -1 the sum is 8 and the result 0.8.
double BcastUnits::progress() const {
    if (total < 1) return 0.0;
    // The counts may be any 64-bit values: their plain sum is taken in 128 bits, where it cannot
    // overflow, and only the quotient is bounded, so a negative count takes off what it says.
    const __int128 sum = static_cast<__int128>(done) + failed + canceled;
    if (sum <= 0) return 0.0;
    if (sum >= total) return 1.0;
    // The sum now lies strictly between 0 and total, so it fits a qint64 again.
    return static_cast<double>(static_cast<qint64>(sum)) / static_cast<double>(total);
}

BcastDetail BcastDetail::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    BcastDetail out;
    out.bcastId = bcastIdOf(d::member(value, "bcastid"));
    out.state = d::integer(value, "state");
    out.ver = d::integer(value, "ver");
    out.pauseReason = d::integer(value, "pause_reason");
    out.endReason = d::integer(value, "end_reason");
    out.texts = BcastTexts::of(d::member(value, "texts"));
    out.defLang = d::text(value, "def_lang");
    const Json& land = d::member(value, "land");
    // The values are given by position, so they must follow the order of the struct's fields; the
    // two ids share a type, and swapping them would still compile.
    out.land = BcastLand{d::text(land, "kind"), bcastIdOf(d::member(land, "ref")), bcastIdOf(d::member(land, "mid")),
                         d::text(land, "label")};
    out.audience = BcastAudience::fromJson(d::member(value, "audience"));
    out.audienceText = d::text(value, "audience_text");
    out.estimate = d::integer(value, "estimate");
    out.all = d::flag(value, "all");
    out.needSuper = d::flag(value, "need_super");
    out.expired = d::flag(value, "expired");
    out.cap = d::integer(value, "cap");
    out.reachN = d::integer(value, "reach_n");
    out.insertN = d::integer(value, "insert_n");
    // Held in a named copy because the loop needs begin and end of the same object, and each call
    // of bcastMapOf returns a new one.
    const Json skip = bcastMapOf(d::member(value, "skip_n"));
    for (auto it = skip.begin(); it != skip.end(); ++it) out.skipN.append({toQString(it.key()), bcastIntOf(*it)});
    out.pushOkN = d::integer(value, "push_ok_n");
    out.pushFailN = d::integer(value, "push_fail_n");
    out.readN = d::integer(value, "read_n");
    const Json& units = d::member(value, "units");
    // Five counts of the same type by position: total, done, failed, running, canceled. A changed
    // order in the struct would mix them up without an error.
    out.units = BcastUnits{d::integer(units, "total"), d::integer(units, "done"), d::integer(units, "failed"),
                           d::integer(units, "running"), d::integer(units, "canceled")};
    out.instId = bcastIdOf(d::member(value, "instid"));
    out.creatorName = d::text(value, "creator_name");
    out.sendAtMs = d::integer(value, "send_at_ms");
    out.expireAtMs = d::integer(value, "expire_at_ms");
    out.doneTimeMs = d::integer(value, "done_time_ms");
    return out;
}

// Tries the asked language, then the default one, then the first entry. With texts in en and fr
// and the default de, asking for es gives the first entry; none comes back only when there are no
// texts.
std::optional<BcastText> BcastDetail::textOf(const QString& lang) const {
    if (auto t = texts.find(lang)) return t;
    if (auto t = texts.find(defLang)) return t;
    if (texts.isEmpty()) return std::nullopt;
    return texts.entries().front().second;
}

BcastParamSpec BcastParamSpec::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    BcastParamSpec s;
    s.name = d::text(value, "name");
    s.kind = d::text(value, "kind");
    s.label = d::text(value, "label");
    s.min = d::integer(value, "min");
    s.max = d::integer(value, "max");
    // Set only when the server gives one, so a default of 0 stays distinct from no default.
    if (!d::member(value, "def").is_null()) s.def = d::integer(value, "def");
    return s;
}

BcastCondDef BcastCondDef::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    BcastCondDef c;
    c.name = d::text(value, "name");
    // A condition without a label is shown by its name.
    c.label = d::labelOr(value, "label", "name");
    for (const Json& p : d::list(d::member(value, "params"))) c.params.append(BcastParamSpec::fromJson(p));
    c.mandatory = d::flag(value, "mandatory");
    return c;
}

BcastLimits BcastLimits::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    // Filled by position, so the order here must match the struct's. A limit the server leaves out
    // reads as 0.
    return BcastLimits{d::integer(value, "title_max"),   d::integer(value, "body_max"),
                       d::integer(value, "max_live_days"), d::integer(value, "min_audience"),
                       d::integer(value, "max_audience"), d::integer(value, "merchants_max")};
}

BcastMeta BcastMeta::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    BcastMeta m;
    m.sources = d::condDefs(d::member(value, "sources"));
    m.filters = d::condDefs(d::member(value, "filters"));
    for (const Json& l : d::list(d::member(value, "lands"))) {
        // The kind stands in for a missing label.
        m.lands.append(BcastLandDef{d::text(l, "kind"), d::labelOr(l, "label", "kind"), d::flag(l, "need_ref")});
    }
    for (const Json& l : d::list(d::member(value, "langs"))) {
        // A null entry is read as the string "null"; entries with an empty text are dropped.
        const QString code = jsonText(l.is_null() ? Json("null") : l);
        if (!code.isEmpty()) m.langs.append(code);
    }
    m.limits = BcastLimits::fromJson(d::member(value, "limits"));
    const Json& enums = d::member(value, "enums");
    m.stateEnums = d::intEnums(d::member(enums, "state"));
    m.pauseEnums = d::intEnums(d::member(enums, "pause_reason"));
    m.endEnums = d::intEnums(d::member(enums, "end_reason"));
    for (const Json& e : d::list(d::member(enums, "param_kind"))) {
        if (e.is_object()) m.paramKindEnums.append({d::text(e, "v"), d::text(e, "label")});
    }
    const Json can = bcastMapOf(d::member(value, "can"));
    for (auto it = can.begin(); it != can.end(); ++it) {
        // An ability is granted only by the boolean true; other values are stored as false.
        m.can.insert(toQString(it.key()), it->is_boolean() && it->get<bool>());
    }
    m.enabled = d::flag(value, "enabled");
    return m;
}

QList<qint64> BcastMeta::states() const {
    QList<qint64> out;
    for (const auto& e : stateEnums) out.append(e.v);
    return out;
}

QStringList BcastMeta::paramKinds() const {
    QStringList out;
    for (const auto& e : paramKindEnums) out.append(e.v);
    return out;
}

std::optional<BcastLandDef> BcastMeta::land(const QString& kind) const {
    for (const BcastLandDef& d : lands) {
        if (d.kind == kind) return d;
    }
    return std::nullopt;
}

// The pointer leads into this record's own list: it is null for an unknown name and must not be
// used after the list changes or the record is gone. The first of two equal names wins.
const BcastCondDef* BcastMeta::filter(const QString& name) const {
    for (const BcastCondDef& d : filters) {
        if (d.name == name) return &d;
    }
    return nullptr;
}

const BcastCondDef* BcastMeta::source(const QString& name) const {
    for (const BcastCondDef& d : sources) {
        if (d.name == name) return &d;
    }
    return nullptr;
}

// An entry with an empty label is passed over, so the code stays visible: 7 without a usable label
// gives "#7".
QString BcastMeta::label(const QList<BcastEnum<qint64>>& list, qint64 value) {
    for (const auto& e : list) {
        if (e.v == value && !e.label.isEmpty()) return e.label;
    }
    return QStringLiteral("#") + QString::number(value);
}

QString BcastMeta::label(const QList<BcastEnum<QString>>& list, const QString& value) {
    for (const auto& e : list) {
        if (e.v == value && !e.label.isEmpty()) return e.label;
    }
    return QStringLiteral("#") + value;
}

BcastListItem BcastListItem::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    BcastListItem i;
    i.bcastId = bcastIdOf(d::member(value, "bcastid"));
    i.title = d::text(value, "title");
    i.state = d::integer(value, "state");
    i.pauseReason = d::integer(value, "pause_reason");
    i.endReason = d::integer(value, "end_reason");
    i.sendAtMs = d::integer(value, "send_at_ms");
    i.estimate = d::integer(value, "estimate");
    i.insertN = d::integer(value, "insert_n");
    i.pushOkN = d::integer(value, "push_ok_n");
    i.readN = d::integer(value, "read_n");
    i.creatorName = d::text(value, "creator_name");
    i.expired = d::flag(value, "expired");
    return i;
}

BcastPage BcastPage::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    BcastPage p;
    const Json& items = d::member(value, "items");
    if (items.is_array()) {
        for (const Json& e : items) p.items.append(BcastListItem::fromJson(e));
    }
    // A cursor of 0 becomes an empty text, the same as a missing one.
    p.next = bcastIdOf(d::member(value, "next"));
    return p;
}

BcastEstimate BcastEstimate::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    BcastEstimate e;
    e.pending = d::flag(value, "pending");
    e.failed = d::flag(value, "failed");
    e.jobId = bcastIdOf(d::member(value, "jobid"));
    e.estKey = d::text(value, "est_key");
    e.exact = d::flag(value, "exact");
    e.underMin = d::flag(value, "under_min");
    e.all = d::flag(value, "all");
    e.needSuper = d::flag(value, "need_super");
    // Needs underMin, so that flag must be read first. The count stays unset when the audience is
    // under the minimum or "n" is missing or null, which keeps an exact 0 distinct from no count.
    if (!d::member(value, "n").is_null() && !e.underMin) e.count = d::integer(value, "n");
    return e;
}

BcastSaved BcastSaved::fromJson(const Json& value) {
    namespace d = shop_bcast_detail;
    return BcastSaved{bcastIdOf(d::member(value, "bcastid")), d::integer(value, "ver"),
                      BcastTexts::of(d::member(value, "texts"))};
}

Json BcastSaveReq::toJson() const {
    Json j = Json::object();
    // An existing broadcast sends its id with the version being edited; a new one may name the
    // broadcast it copies. The id wins when both are set, so "copy_of" never goes out with
    // "bcastid".
    if (!bcastId.isEmpty()) {
        j["bcastid"] = toStd(bcastId);
        j["ver"] = ver;
    } else if (!copyOf.isEmpty()) {
        j["copy_of"] = toStd(copyOf);
    }
    j["texts"] = texts.toJson();
    j["def_lang"] = toStd(defLang);
    Json land = Json::object();
    land["kind"] = toStd(landKind);
    // The reverse of bcastIdOf, which reads 0 as an empty id: no reference goes out as "0".
    land["ref"] = landRef.isEmpty() ? std::string("0") : toStd(landRef);
    j["land"] = std::move(land);
    j["audience"] = audience.toJson();
    j["send_at_ms"] = sendAtMs;
    j["expire_at_ms"] = expireAtMs;
    return j;
}

// The code is always taken over; the arguments stay empty unless the result's value is an object
// holding an "args" object.
BcastFail BcastFail::of(const Result& result) {
    BcastFail f;
    f.code = result.key();
    const std::optional<Json>& value = result.value();
    if (!value || !value->is_object()) return f;
    const Json& args = shop_bcast_detail::member(*value, "args");
    if (!args.is_object()) return f;
    for (auto it = args.begin(); it != args.end(); ++it) f.args.insert(toQString(it.key()), jsonText(*it));
    return f;
}

// Drops repeats, sorts the rest by text and puts the default in front, but only when it is in the
// list: [fr, en, de, fr] with the default en gives [en, de, fr], and with the default es gives
// [de, en, fr].
QStringList bcastLangsDefFirst(const QStringList& langs, const QString& def) {
    QStringList rest;
    bool hasDef = false;
    for (const QString& l : langs) {
        if (l == def) {
            hasDef = true;
        } else if (!rest.contains(l)) {
            rest.append(l);
        }
    }
    std::sort(rest.begin(), rest.end());
    if (hasDef) rest.prepend(def);
    return rest;
}

}  // namespace zk
