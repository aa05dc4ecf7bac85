/*
 * Holds the one table of registered media partitions and refuses work on any partition that
 * differs from it. A name is looked up in the table, the entry is tested for inconsistent settings
 * and compared with its registered form, and only then is the account argument matched to the
 * scope. Misuse of a partition throws MediaStateError, and a bad argument or row value throws
 * MediaArgumentError. The second half converts cache rows between JSON, the index's row type and
 * MediaRow, checking the type and range of each JSON value it reads.
 */
#include "platform/media/media_partition.h"
#include "core/json.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <limits>

namespace zk {

namespace media_partition_detail {

// The qint64 type makes the products in the table 64-bit: 50 * kGiB is 53687091200, which would
// overflow an int.
constexpr qint64 kMiB = 1048576;
constexpr qint64 kGiB = 1073741824;

// The one cap argument fills both defaultCap and minCap, so a partition built here cannot have a
// step below its default. The initialiser is positional and depends on the field order of
// MediaPartition.
MediaPartition make(const char* name, MediaScope scope, MediaForm form, qint64 cap, QList<qint64> steps = {},
                    std::optional<std::chrono::seconds> maxAge = std::nullopt) {
    return MediaPartition{QString::fromLatin1(name), scope, form, cap, cap, std::move(steps), maxAge};
}

}  // namespace media_partition_detail

// The list is built once, on first use, and lives until the program ends, so references into it
// stay valid. Building it does not validate the entries; check() does that when a partition is
// used.
const QList<MediaPartition>& MediaPartitions::all() {
    using namespace media_partition_detail;
    using S = MediaScope;
    using F = MediaForm;
    const auto day = std::chrono::seconds(86400);
    // The "im" entry must stay first, because im() returns the first element without looking at
    // its name.
    static const QList<MediaPartition> kAll = {
        make("im", S::account, F::sealed, 2 * kGiB, {2 * kGiB, 5 * kGiB, 10 * kGiB, 20 * kGiB, 50 * kGiB}),
        make("bank_logo", S::device, F::plain, 20 * kMiB, {}, day),
        make("wallet_icon", S::device, F::plain, 20 * kMiB, {}, day),
        make("app_icon", S::device, F::plain, 20 * kMiB, {}, day),
        make("shop_icon", S::device, F::plain, 20 * kMiB, {}, day),
        make("news", S::device, F::plain, 200 * kMiB),
        make("news_full", S::device, F::plain, 500 * kMiB),
        make("ugc", S::device, F::plain, 200 * kMiB),
        make("ugc_full", S::device, F::plain, 500 * kMiB),
        make("avatar", S::account, F::plain, 100 * kMiB),
        make("shop", S::device, F::plain, 200 * kMiB),
        make("shop_full", S::device, F::plain, 500 * kMiB),
        make("shop_acct", S::account, F::sealed, 100 * kMiB),
    };
    return kAll;
}

// Returns a copy of the first entry whose name matches exactly, including case.
std::optional<MediaPartition> MediaPartitions::byName(const QString& name) {
    for (const auto& p : all())
        if (p.name == name) return p;
    return std::nullopt;
}

const MediaPartition& MediaPartitions::im() { return all().first(); }

// Rules run in a fixed order and the first one broken is reported, so later rules can rely on
// earlier ones.
std::optional<QString> MediaPartition::problem() const {
    // The pattern is anchored because an unanchored search would accept "A-im" for the part that
    // matches. A name has 1 to 32 characters and starts with a lowercase letter.
    static const QRegularExpression kName(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]{0,31}")));
    if (!kName.match(name).hasMatch()) return QStringLiteral("bad name");
    if (name == "im" && (scope != MediaScope::account || form != MediaForm::sealed))
        return QStringLiteral("im must be account + sealed");
    // With minCap above zero and defaultCap not below it, the default is positive too.
    if (minCap <= 0 || defaultCap < minCap || defaultCap > kMediaMaxCap) return QStringLiteral("bad cap");
    if (!capSteps.isEmpty()) {
        for (qint64 s : capSteps)
            if (s < minCap || s > kMediaMaxCap) return QStringLiteral("bad cap step");
        // The comparison is strict, so duplicates fail as well: 2, 5, 5 is rejected at the third
        // step.
        for (qsizetype i = 1; i < capSteps.size(); ++i)
            if (capSteps[i] <= capSteps[i - 1]) return QStringLiteral("cap steps not ascending");
        // capOf() falls back to the default, so the default has to be one of the selectable steps.
        if (!capSteps.contains(defaultCap)) return QStringLiteral("cap steps miss default");
    }
    // An age limit is accepted for plain partitions only, and it must be positive.
    if (maxAge && (form != MediaForm::plain || maxAge->count() <= 0)) return QStringLiteral("bad maxAge");
    return std::nullopt;
}

// Equality covers all fields, so a hand-built "news" with a cap of 100 MiB passes problem() but
// still throws as not registered. Running problem() first gives the more precise message.
void MediaPartition::check() const {
    if (const auto p = problem()) throw MediaStateError(QStringLiteral("media partition ") + name + ": " + *p);
    const auto reg = MediaPartitions::byName(name);
    if (!reg || !(*reg == *this)) throw MediaStateError(QStringLiteral("media partition ") + name + ": not registered");
}

// Only a listed step is honoured; anything else quietly becomes the default. For "im", 5 GiB is
// returned as chosen but 3 GiB gives 2 GiB, and for "news", which has no steps, every choice gives
// 200 MiB.
qint64 MediaPartition::capOf(std::optional<qint64> chosen) const {
    if (!chosen) return defaultCap;
    if (!capSteps.isEmpty() && capSteps.contains(*chosen)) return *chosen;
    return defaultCap;
}

// Hashes the same fields that operator== compares, so equal partitions get equal hashes. A field
// added to the struct may be left out here, but one that equality ignores must not be added.
size_t qHash(const MediaPartition& p, size_t seed) {
    QtPrivate::QHashCombine h;
    seed = h(seed, p.name);
    seed = h(seed, static_cast<int>(p.scope));
    seed = h(seed, static_cast<int>(p.form));
    seed = h(seed, p.defaultCap);
    seed = h(seed, p.minCap);
    // The -1 stands for no age limit and cannot clash with a valid one, which is above zero.
    seed = h(seed, p.maxAge ? p.maxAge->count() : -1);
    for (qint64 s : p.capSteps) seed = h(seed, s);
    return seed;
}

MediaPartition mediaPartitionOf(const QString& name) {
    const auto p = MediaPartitions::byName(name);
    if (!p) throw MediaStateError(QStringLiteral("media partition ") + name + ": not registered");
    // The entry came from the table, so the comparison inside check() holds; what this call adds
    // is the test for inconsistent settings.
    p->check();
    return *p;
}

// The partition is checked before sn, so an unregistered one throws MediaStateError whatever sn
// holds.
void mediaCheckScope(const MediaPartition& partition, const QString& sn) {
    partition.check();
    if (partition.scope == MediaScope::account && sn.isEmpty())
        throw MediaArgumentError(QStringLiteral("sn required for ") + partition.name);
    if (partition.scope == MediaScope::device && !sn.isEmpty())
        throw MediaArgumentError(partition.name + QStringLiteral(" is device-scoped"));
}

void mediaCheckScopeOf(const QString& name, const QString& sn) { mediaCheckScope(mediaPartitionOf(name), sn); }

// A keep list must name every registered partition, so that a cleanup driven by it cannot treat a
// live one as unregistered. Extra names are allowed, and all missing names are collected into a
// single message.
void mediaCheckKeep(const QStringList& keep) {
    if (keep.isEmpty()) throw MediaArgumentError(QStringLiteral("keep must not be empty"));
    QStringList missing;
    for (const auto& p : MediaPartitions::all())
        if (!keep.contains(p.name)) missing << p.name;
    if (!missing.isEmpty())
        throw MediaArgumentError(QStringLiteral("keep misses registered partitions: [") + missing.join(", ") + "]");
}

namespace media_partition_detail {

// An absent field and a JSON null count as the same: an error when required, otherwise a null
// string. An empty string passes even when required. The contains() test must come first, because
// indexing a const object with a missing key is not allowed.
QString text(const Json& m, const char* k, bool required) {
    if (!m.contains(k) || m[k].is_null()) {
        if (required) throw MediaArgumentError(QStringLiteral("row field %1 missing").arg(k));
        return QString();
    }
    if (!m[k].is_string()) throw MediaArgumentError(QStringLiteral("row field %1 is not text").arg(k));
    return toQString(m[k].get<std::string>());
}

qint64 number(const Json& m, const char* k, bool required) {
    if (!m.contains(k) || m[k].is_null()) {
        if (required) throw MediaArgumentError(QStringLiteral("row field %1 missing").arg(k));
        return 0;
    }
    if (!m[k].is_number()) throw MediaArgumentError(QStringLiteral("row field %1 is not a number").arg(k));
    if (m[k].is_number_float()) {
        // A stored row is outside input too: a double past the 64-bit range has no integer.
        const double d = std::trunc(m[k].get<double>());
        // The upper bound is 2^63 and exclusive, because the largest qint64, 2^63 - 1, has no
        // exact double; the lower bound, -2^63, is exact and therefore allowed. Casting a value
        // outside this range would be undefined behaviour.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            throw MediaArgumentError(QStringLiteral("row field %1 is out of range").arg(k));
        // Fractions were cut towards zero: 12.9 gives 12 and -12.9 gives -12.
        return static_cast<qint64>(d);
    }
    // Without this test an unsigned value above 2^63 - 1 would turn negative in the conversion
    // below.
    if (m[k].is_number_unsigned() && m[k].get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw MediaArgumentError(QStringLiteral("row field %1 is out of range").arg(k));
    return m[k].get<qint64>();
}

}  // namespace media_partition_detail

// Needs ns, key, size, created_at and last_access; the other fields fall back to an empty string
// or 0, and unknown fields are ignored. An error throws before anything is returned, so no
// half-filled row gets out.
MediaRow MediaRow::fromRow(const Json& m) {
    using namespace media_partition_detail;
    if (!m.is_object()) throw MediaArgumentError(QStringLiteral("row is not a map"));
    MediaRow r;
    r.ns = text(m, "ns", true);
    r.sn = text(m, "sn", false);
    r.key = text(m, "key", true);
    r.grp = text(m, "grp", false);
    r.item = text(m, "item", false);
    r.kind = number(m, "kind", false);
    // Any number that is non-zero after truncation means true, so 2 is true but 0.5 is false.
    r.thumb = number(m, "thumb", false) != 0;
    r.size = number(m, "size", true);
    r.state = number(m, "state", false);
    r.origin = number(m, "origin", false);
    r.createdAt = number(m, "created_at", true);
    r.lastAccess = number(m, "last_access", true);
    return r;
}

// Uses the same field names as fromRow(), so a row survives the round trip. A null string comes
// back empty, which QString compares as equal.
Json MediaRow::toRow() const {
    Json m = Json::object();
    m["ns"] = ns.toStdString();
    m["sn"] = sn.toStdString();
    m["key"] = key.toStdString();
    m["grp"] = grp.toStdString();
    m["item"] = item.toStdString();
    m["kind"] = kind;
    // Written as a number because number() rejects a JSON boolean.
    m["thumb"] = thumb ? 1 : 0;
    m["size"] = size;
    m["state"] = state;
    m["origin"] = origin;
    m["created_at"] = createdAt;
    m["last_access"] = lastAccess;
    return m;
}

MediaRow MediaRow::fromIndexRow(const MediaIndexRow& r) {
    // The values are matched by position, so swapping two neighbouring integers such as size and
    // state would still compile.
    return MediaRow{r.ns, r.sn, r.key, r.grp, r.item, r.kind, r.thumb, r.size, r.state, r.origin, r.createdAt,
                    r.lastAccess};
}

MediaIndexRow MediaRow::toIndexRow() const {
    return MediaIndexRow{ns, sn, key, grp, item, kind, thumb, size, state, origin, createdAt, lastAccess};
}

QString MediaRow::toString() const {
    return QStringLiteral("MediaRow(%1, kind: %2, thumb: %3, size: %4, state: %5, origin: %6)")
        .arg(ns)
        .arg(kind)
        .arg(thumb ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(size)
        .arg(state)
        .arg(origin);
}

// All fields count, lastAccess included, so a row whose access time changes gets another hash and
// must not be altered while it serves as a key in a hash container.
size_t qHash(const MediaRow& r, size_t seed) {
    QtPrivate::QHashCombine h;
    for (const QString* s : {&r.ns, &r.sn, &r.key, &r.grp, &r.item}) seed = h(seed, *s);
    // The cast of thumb gives the braced list a single element type, which the loop needs.
    for (qint64 v : {r.kind, qint64(r.thumb), r.size, r.state, r.origin, r.createdAt, r.lastAccess}) seed = h(seed, v);
    return seed;
}

}  // namespace zk
