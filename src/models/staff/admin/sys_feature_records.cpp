#include "models/staff/admin/sys_feature_records.h"

#include "core/json.h"
#include "models/staff/admin/sys_error_records.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zk {

namespace sys_feature_records_detail {

[[noreturn]] void fail(const char* tag) { throw SysFeatureFormatError(std::string("sys_feature.") + tag); }

const Json& field(const Json& map, const char* key) {
    static const Json kAbsent;
    const auto it = map.find(key);
    return it == map.end() ? kAbsent : *it;
}

std::optional<qint64> integerOf(const Json& v) {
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

qint64 integer(const Json& map, const char* key, const char* tag) {
    const std::optional<qint64> i = integerOf(field(map, key));
    if (!i) fail(tag);
    return *i;
}

QString text(const Json& map, const char* key, const char* tag) {
    const Json& v = field(map, key);
    if (!v.is_string()) fail(tag);
    return toQString(v.get<std::string>());
}

QString optionalText(const Json& map, const char* key, const char* tag) {
    const Json& v = field(map, key);
    if (v.is_null()) return {};
    if (!v.is_string()) fail(tag);
    return toQString(v.get<std::string>());
}

QMap<QString, qint64> builds(const Json& map, const char* key) {
    const Json& v = field(map, key);
    if (!v.is_object()) fail(key);
    QMap<QString, qint64> out;
    for (const QString& p : sysFeaturePlatforms()) {
        const std::optional<qint64> n = integerOf(field(v, p.toStdString().c_str()));
        if (!n || *n < 0) fail(key);
        out.insert(p, *n);
    }
    return out;
}

}  // namespace sys_feature_records_detail

const QStringList& sysFeaturePlatforms() {
    static const QStringList names = {QStringLiteral("ios"),     QStringLiteral("android"), QStringLiteral("macos"),
                                      QStringLiteral("windows"), QStringLiteral("linux"),   QStringLiteral("web")};
    return names;
}

const QStringList& sysFeatureUnits() {
    static const QStringList units = {QStringLiteral("im"), QStringLiteral("shop"), QStringLiteral("balance"), QStringLiteral("wallet"),
                                      QStringLiteral("ugc")};
    return units;
}

QString sysFeaturePlatformLabel(const QString& platform) { return sysErrorPlatformLabel(platform); }

SysFeatureRule SysFeatureRule::fromJson(const Json& v) {
    namespace d = sys_feature_records_detail;
    if (!v.is_object()) d::fail("rule");
    SysFeatureRule r;
    r.platform = d::text(v, "platform", "platform");
    if (!sysFeaturePlatforms().contains(r.platform)) d::fail("platform");
    const qint64 enable = d::integer(v, "enable", "enable");
    const qint64 minBuild = d::integer(v, "min_build", "min_build");
    if (enable == 1) {
        if (minBuild < 1 || minBuild > 2147483647) d::fail("min_build");
        r.enabled = true;
        r.minBuild = minBuild;
    } else {
        if (enable != 0) d::fail("enable");
        if (minBuild != 0) d::fail("min_build");
    }
    return r;
}

SysFeature SysFeature::fromJson(const Json& v) {
    namespace d = sys_feature_records_detail;
    static const QRegularExpression keyRe(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]{1,31}")));
    if (!v.is_object()) d::fail("feature");
    SysFeature f;
    f.fkey = d::text(v, "fkey", "fkey");
    if (!keyRe.match(f.fkey).hasMatch()) d::fail("fkey");
    const Json& rules = d::field(v, "rules");
    if (!rules.is_null()) {
        if (!rules.is_array()) d::fail("rules");
        for (const Json& e : rules) {
            SysFeatureRule r = SysFeatureRule::fromJson(e);
            if (f.rules.contains(r.platform)) d::fail("rules_dup");
            f.rules.insert(r.platform, r);
        }
    }
    f.name = d::text(v, "name", "name");
    f.remarks = d::optionalText(v, "remarks", "remarks");
    f.seq = d::integer(v, "seq", "seq");
    return f;
}

std::optional<SysFeatureRule> SysFeature::rule(const QString& platform) const {
    const auto it = rules.constFind(platform);
    if (it == rules.constEnd()) return std::nullopt;
    return *it;
}

SysFeatureCellState SysFeature::state(const QString& platform) const {
    const std::optional<SysFeatureRule> r = rule(platform);
    if (!r) return SysFeatureCellState::on;
    return r->enabled ? SysFeatureCellState::gated : SysFeatureCellState::off;
}

SysDomain SysDomain::fromJson(const Json& v) {
    namespace d = sys_feature_records_detail;
    if (!v.is_object()) d::fail("domain");
    SysDomain out;
    out.unit = d::text(v, "unit", "domain_unit");
    if (!sysFeatureUnits().contains(out.unit)) d::fail("domain_unit");
    const QString state = d::text(v, "state", "domain_state");
    d::text(v, "domain", "domain_domain");
    if (state == QLatin1String("on")) out.state = SysDomainState::on;
    else if (state == QLatin1String("closed")) out.state = SysDomainState::closed;
    else if (state == QLatin1String("none")) out.state = SysDomainState::none;
    else d::fail("domain_state");
    return out;
}

std::optional<QString> sysFeatureRev(const Json& value) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0|[1-9][0-9]{0,18}")));
    if (!value.is_string()) return std::nullopt;
    const QString t = toQString(value.get<std::string>());
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t;
}

SysFeatureSnapshot SysFeatureSnapshot::fromJson(const Json& v) {
    namespace d = sys_feature_records_detail;
    if (!v.is_object()) d::fail("list");
    SysFeatureSnapshot s;
    s.releasedMax = d::builds(v, "released_max");
    s.releasedMin = d::builds(v, "released_min");
    s.releasedCount = d::builds(v, "released_count");
    for (const QString& p : sysFeaturePlatforms())
        if (s.releasedCount.value(p) > 0 && s.releasedMax.value(p) < s.releasedMin.value(p)) d::fail("released_range");
    const Json& features = d::field(v, "features");
    if (!features.is_array()) d::fail("features");
    QSet<QString> keys;
    for (const Json& e : features) {
        SysFeature f = SysFeature::fromJson(e);
        if (keys.contains(f.fkey)) d::fail("features_dup");
        keys.insert(f.fkey);
        s.features.append(std::move(f));
    }
    std::stable_sort(s.features.begin(), s.features.end(), [](const SysFeature& a, const SysFeature& b) {
        if (a.seq != b.seq) return a.seq < b.seq;
        return a.fkey < b.fkey;
    });
    const Json& domains = d::field(v, "domains");
    if (!domains.is_null()) {
        if (!domains.is_array()) d::fail("domains");
        QSet<QString> units;
        for (const Json& e : domains) {
            SysDomain dom = SysDomain::fromJson(e);
            if (units.contains(dom.unit)) d::fail("domains_dup");
            units.insert(dom.unit);
            s.domains.append(dom);
        }
        std::stable_sort(s.domains.begin(), s.domains.end(), [](const SysDomain& a, const SysDomain& b) {
            return sysFeatureUnits().indexOf(a.unit) < sysFeatureUnits().indexOf(b.unit);
        });
    }
    const std::optional<QString> rev = sysFeatureRev(d::field(v, "rev"));
    if (!rev) d::fail("rev");
    s.rev = *rev;
    return s;
}

const SysFeature* SysFeatureSnapshot::feature(const QString& fkey) const {
    for (const SysFeature& f : features)
        if (f.fkey == fkey) return &f;
    return nullptr;
}

SysFeatureSnapshot SysFeatureSnapshot::withRev(const QString& next) const {
    SysFeatureSnapshot s = *this;
    s.rev = next;
    return s;
}

std::optional<QString> sysFeatureMinBuildError(const QString& text, qint64 releasedMax) {
    if (text.isEmpty()) return QStringLiteral("sys_feature_min_build_required");
    const std::optional<qint64> build = sysErrorBuild(text);
    if (!build) return QStringLiteral("sys_feature_min_build_invalid");
    if (*build > releasedMax) return std::nullopt;
    return QStringLiteral("sys_feature_min_build_low");
}

Json sysFeatureSetBody(const QString& fkey, const QString& platform, bool enable, qint64 minBuild, const QString& rev) {
    Json body = Json::object();
    body["fkey"] = fkey.toStdString();
    body["platform"] = platform.toStdString();
    body["enable"] = enable ? 1 : 0;
    body["min_build"] = enable ? minBuild : 0;
    body["rev"] = rev.toStdString();
    return body;
}

Json sysFeatureClearBody(const QString& fkey, const QString& platform, const QString& rev) {
    Json body = Json::object();
    body["fkey"] = fkey.toStdString();
    body["platform"] = platform.toStdString();
    body["rev"] = rev.toStdString();
    return body;
}

}  // namespace zk
