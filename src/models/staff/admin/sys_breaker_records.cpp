/*
 * Turns the breaker reply into typed records and holds the pure rules that pick a row's resume
 * control, notice and texts. BreakerSnapshot::fromJson hands each part of the reply to the helpers
 * of the detail namespace, which throw through fail at the first bad value, so a caller gets a
 * full snapshot or none. The rules further down work on those records and on plain values.
 * breakerAssetOk serves the reader as well, so changing its pattern changes which replies are
 * accepted. The only state kept between calls is constant: shared patterns, a null value and a key
 * list.
 */
#include "models/staff/admin/sys_breaker_records.h"

#include "core/json.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace sys_breaker_records_detail {

[[noreturn]] void fail(const char* name) { throw SysBreakerFormatError(std::string("sys_breaker.") + name); }

// A missing key yields a shared null, so absent and null are treated alike: a required field fails
// on both, optBool reads both as false. The map must already be an object, which is why callers
// pass it through mapOf first. The reference points into the map or to the static, so it must not
// outlive the map.
const Json& field(const Json& map, const char* key) {
    static const Json kAbsent;
    const auto it = map.find(key);
    return it == map.end() ? kAbsent : *it;
}

const Json& mapOf(const Json& v, const char* name) {
    if (!v.is_object()) fail(name);
    return v;
}

const Json& listOf(const Json& v, const char* name) {
    if (!v.is_array()) fail(name);
    return v;
}

QString str(const Json& v, const char* name) {
    if (!v.is_string()) fail(name);
    return toQString(v.get<std::string>());
}

bool boolOf(const Json& v, const char* name) {
    if (!v.is_boolean()) fail(name);
    return v.get<bool>();
}

// Only null or absent counts as false. Any other type, such as 0 or "false", still rejects the
// reply.
bool optBool(const Json& v, const char* name) {
    if (v.is_null()) return false;
    return boolOf(v, name);
}

// Accepts a whole number from zero up in each form the JSON library stores numbers in. 1700000000
// and 1.7e9 give the same result, while 1.5, -1 and "5" fail.
qint64 sec(const Json& v, const char* name) {
    // 2^53 - 1: above it a double no longer holds every integer, so a larger float may already
    // have been rounded.
    constexpr double kMax = 9007199254740991.0;
    // Tested before the signed case because the library reports unsigned values as integers too; a
    // value above the signed limit would turn negative if read as int64.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) fail(name);
        return static_cast<qint64>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < 0) fail(name);
        return i;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range test also protects the cast below, which is undefined for a double outside the
        // 64-bit range.
        if (!std::isfinite(d) || d != std::trunc(d) || d < 0 || d > kMax) fail(name);
        return static_cast<qint64>(d);
    }
    fail(name);
}

// Empty text passes and means that no account is named. The number stays text because twenty
// digits can exceed 64 bits.
QString account(const Json& v, const char* name) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,20}")));
    const QString s = str(v, name);
    if (!s.isEmpty() && !re.match(s).hasMatch()) fail(name);
    return s;
}

// "all" is lower case, so it can never collide with an asset code. "enable" is a scope for
// breakerActionsOf and breakerScopeLabel but is rejected here.
QString scope(const Json& v, const char* name) {
    const QString s = str(v, name);
    if (s != QLatin1String("all") && !breakerAssetOk(s)) fail(name);
    return s;
}

// Compares the text with the name of each listed enumerator, so the names stay in
// breakerHaltSourceName alone. A new enumerator must be added to this loop too, or a reply that
// carries it is rejected.
BreakerHaltSource haltSource(const Json& v) {
    const QString s = v.is_string() ? toQString(v.get<std::string>()) : QString();
    for (BreakerHaltSource m : {BreakerHaltSource::auto_, BreakerHaltSource::manual, BreakerHaltSource::cli})
        if (v.is_string() && s == breakerHaltSourceName(m)) return m;
    fail("halt_source");
}

// Works like haltSource; the loop has to list each accepted enumerator.
BreakerEnableSource enableSource(const Json& v) {
    const QString s = v.is_string() ? toQString(v.get<std::string>()) : QString();
    for (BreakerEnableSource m : {BreakerEnableSource::db, BreakerEnableSource::redis, BreakerEnableSource::config})
        if (v.is_string() && s == breakerEnableSourceName(m)) return m;
    fail("enable_source");
}

// The order of the reads decides which field the error names when several are bad. Only the name
// flag may be absent; the operator must be present as text, though it may be empty.
BreakerHalt halt(const Json& raw) {
    const Json& m = mapOf(raw, "halt");
    BreakerHalt h;
    h.scope = scope(field(m, "scope"), "halt_scope");
    h.source = haltSource(field(m, "source"));
    h.reason = str(field(m, "reason"), "halt_reason");
    h.at = sec(field(m, "at"), "halt_at");
    h.operatorSn = account(field(m, "operator"), "halt_operator");
    h.operatorNameUnavailable = optBool(field(m, "operator_name_unavailable"), "halt_operator_name_unavailable");
    return h;
}

BreakerPending pending(const Json& raw) {
    const Json& m = mapOf(raw, "pending");
    BreakerPending p;
    p.at = sec(field(m, "at"), "pending_at");
    p.expiresAt = sec(field(m, "expires_at"), "pending_expires_at");
    // Equal times pass, so at 100 with expiry 100 is accepted and expiry 99 is not.
    if (p.expiresAt < p.at) fail("pending_range");
    p.scope = scope(field(m, "scope"), "pending_scope");
    p.requester = account(field(m, "requester"), "pending_requester");
    // Required, unlike the name flag below: breakerResumeUi uses it to keep requesters from
    // confirming their own request, so a silent default would be wrong.
    p.mine = boolOf(field(m, "mine"), "pending_mine");
    p.requesterNameUnavailable = optBool(field(m, "requester_name_unavailable"), "pending_requester_name_unavailable");
    return p;
}

BreakerEnableInfo enableInfo(const Json& raw) {
    const Json& m = mapOf(raw, "enable_info");
    BreakerEnableInfo e;
    e.source = enableSource(field(m, "source"));
    e.reason = str(field(m, "reason"), "enable_reason");
    e.at = sec(field(m, "at"), "enable_at");
    e.operatorSn = account(field(m, "operator"), "enable_operator");
    e.operatorNameUnavailable = optBool(field(m, "operator_name_unavailable"), "enable_operator_name_unavailable");
    return e;
}

// Strict ordering for the sort: "all" first, then codes by character value, so ETH, all, BTC
// becomes all, BTC, ETH. The equality test must come first, otherwise "all" would count as before
// itself and break what std::stable_sort requires.
bool scopeBefore(const QString& a, const QString& b) {
    if (a == b) return false;
    if (a == QLatin1String("all")) return true;
    if (b == QLatin1String("all")) return false;
    return a < b;
}

}  // namespace sys_breaker_records_detail

// haltSource matches replies against these texts, so editing one changes what the reader accepts.
QString breakerHaltSourceName(BreakerHaltSource s) {
    switch (s) {
    case BreakerHaltSource::auto_: return QStringLiteral("auto");
    case BreakerHaltSource::manual: return QStringLiteral("manual");
    case BreakerHaltSource::cli: return QStringLiteral("cli");
    }
    return {};
}

QString breakerEnableSourceName(BreakerEnableSource s) {
    switch (s) {
    case BreakerEnableSource::db: return QStringLiteral("db");
    case BreakerEnableSource::redis: return QStringLiteral("redis");
    case BreakerEnableSource::config: return QStringLiteral("config");
    }
    return {};
}

bool BreakerHalt::maintenance() const { return breakerMaintenance(reason); }

qint64 BreakerPending::leftHours(qint64 nowSeconds) const {
    // 7201 seconds left make two full hours and a remainder, so 3; 7200 give 2, a single second
    // gives 1, and zero or less gives 0.
    const qint64 left = saturatedDistance(expiresAt, nowSeconds);
    // Rounded up without adding first: the reader takes times up to the 64-bit limit.
    return left > 0 ? left / 3600 + (left % 3600 != 0 ? 1 : 0) : 0;
}

// Both "halts" and "pending" must be lists, if only empty ones; null or absent rejects the reply.
// Keys that are not read here are ignored.
BreakerSnapshot BreakerSnapshot::fromJson(const Json& value) {
    namespace d = sys_breaker_records_detail;
    const Json& m = d::mapOf(value, "get");
    BreakerSnapshot s;
    for (const Json& e : d::listOf(d::field(m, "halts"), "halts")) {
        BreakerHalt h = d::halt(e);
        // A second halt for the same scope rejects the reply. allHalt returns the first match and
        // depends on there being only one.
        for (const BreakerHalt& seen : s.halts)
            if (seen.scope == h.scope) d::fail("halts_dup");
        s.halts << std::move(h);
    }
    std::stable_sort(s.halts.begin(), s.halts.end(),
                     [](const BreakerHalt& a, const BreakerHalt& b) { return d::scopeBefore(a.scope, b.scope); });
    for (const Json& e : d::listOf(d::field(m, "pending"), "pending")) s.pending << d::pending(e);
    s.enable = d::boolOf(d::field(m, "enable"), "enable");
    s.haltAll = d::boolOf(d::field(m, "halt_all"), "halt_all");
    // These texts are checked but not stored, as is "source" below. A wrong type still rejects the
    // reply; the halts themselves come from "halts".
    for (const Json& e : d::listOf(d::field(m, "halt_assets"), "halt_assets")) d::str(e, "halt_asset");
    d::str(d::field(m, "source"), "source");
    s.enableInfo = d::enableInfo(d::field(m, "enable_info"));
    s.canSet = d::boolOf(d::field(m, "can_set"), "can_set");
    s.canRequest = d::boolOf(d::field(m, "can_request"), "can_request");
    return s;
}

// Searches the halts list and does not look at haltAll. The two come from separate keys, and the
// reader does not compare them.
std::optional<BreakerHalt> BreakerSnapshot::allHalt() const {
    for (const BreakerHalt& h : halts)
        if (h.scope == QLatin1String("all")) return h;
    return std::nullopt;
}

// Keeps the sorted order that fromJson set up.
QList<BreakerHalt> BreakerSnapshot::assetHalts() const {
    QList<BreakerHalt> out;
    for (const BreakerHalt& h : halts)
        if (h.scope != QLatin1String("all")) out << h;
    return out;
}

// The reader does not reject repeated scopes among the requests, so the first one in server order
// wins.
std::optional<BreakerPending> BreakerSnapshot::pendingOf(const QString& scope) const {
    for (const BreakerPending& p : pending)
        if (p.scope == scope) return p;
    return std::nullopt;
}

// The same four keys have a text in breakerNoticeKey, so the two lists have to change together.
// The answer depends on key alone, not on ok.
bool BreakerOutcome::resumeFlow() const {
    static const QStringList keys = {QStringLiteral("balance.breaker_resume_pending"), QStringLiteral("balance.breaker_resume_same"),
                                     QStringLiteral("balance.breaker_confirm_super"), QStringLiteral("balance.breaker_need_request")};
    return keys.contains(key);
}

// The anchored pattern has to cover the whole text, which makes codes 2 to 16 characters long: A1
// passes, while A, 1A and a1 do not.
bool breakerAssetOk(const QString& scope) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z][A-Z0-9]{1,15}")));
    return re.match(scope).hasMatch();
}

// R7 and R7/R12 pass; "R7/" and R1234 do not.
bool breakerReconOk(const QString& reason) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("R[0-9]{1,3}(/R[0-9]{1,3})*")));
    return re.match(reason).hasMatch();
}

bool breakerMaintenance(const QString& reason) {
    return reason == QLatin1String("MAC_INVALID") || reason == QLatin1String("CACHE_INVALID");
}

// The scope is not validated: whatever is not "enable" gets the halt actions.
QStringList breakerActionsOf(const QString& scope) {
    if (scope == QLatin1String("enable")) return {QStringLiteral("close"), QStringLiteral("open")};
    return {QStringLiteral("halt"), QStringLiteral("resume")};
}

std::optional<QString> breakerReasonError(const QString& text) {
    // Counts code points, not UTF-16 units, so an emoji stored as a surrogate pair counts once.
    // Text of blanks only trims to length 0 and is refused.
    const qsizetype n = text.trimmed().toUcs4().size();
    if (n < 1 || n > 200) return QStringLiteral("bal_brk_reason_required");
    return std::nullopt;
}

// 2'592'000 seconds are 30 days of 86400. With now at 10000000, times from 7408000 to 10000060
// pass. The empty case returns first because the range test dereferences the value.
std::optional<QString> breakerBackfillAtError(std::optional<qint64> at, qint64 now) {
    if (!at) return QStringLiteral("bal_brk_bf_time_required");
    if (*at > now + 60 || *at < now - 2'592'000) return QStringLiteral("bal_brk_bf_time_range");
    return std::nullopt;
}

// The order of the tests is the rule: maintenance beats every right, then halts that are not
// automatic, then automatic ones, which need a request and a confirmation.
BreakerResumeUi breakerResumeUi(const BreakerHalt& halt, const std::optional<BreakerPending>& pending, bool canRequest,
                                bool canSet) {
    if (halt.maintenance()) return BreakerResumeUi::none;
    // Manual and cli halts skip the two-person rule, so an open request has no influence here.
    if (halt.source != BreakerHaltSource::auto_) return canSet ? BreakerResumeUi::direct : BreakerResumeUi::none;
    if (!pending) {
        // The right to request is tested first, so an operator with both rights is offered apply.
        // With canSet alone there is nothing to confirm until someone else has made a request.
        if (canRequest) return BreakerResumeUi::apply;
        return canSet ? BreakerResumeUi::waitRequest : BreakerResumeUi::none;
    }
    // The requester never confirms their own request.
    if (canSet) return pending->mine ? BreakerResumeUi::waitOther : BreakerResumeUi::confirm;
    // Without canSet nobody can confirm, whoever made the request; an operator who may request
    // sees that it is waiting.
    return canRequest ? BreakerResumeUi::waitSuper : BreakerResumeUi::none;
}

QString breakerNoticeKey(const QString& serverKey) {
    if (serverKey == QLatin1String("balance.breaker_resume_pending")) return QStringLiteral("bal_brk_resume_pending");
    if (serverKey == QLatin1String("balance.breaker_confirm_super")) return QStringLiteral("bal_brk_confirm_super");
    if (serverKey == QLatin1String("balance.breaker_need_request")) return QStringLiteral("bal_brk_need_request");
    if (serverKey == QLatin1String("balance.breaker_resume_same")) return QStringLiteral("bal_brk_resume_same");
    return {};
}

// The translation key is assembled from the action, so each action in breakerActionsOf needs a
// text under this prefix; "halt" looks up bal_brk_verb_halt.
QString breakerVerb(const QString& action) { return zk::tr(QStringLiteral("bal_brk_verb_") + action); }

// Controls other than apply and confirm, the waiting ones included, get the plain resume verb.
QString breakerResumeVerb(BreakerResumeUi ui) {
    if (ui == BreakerResumeUi::apply) return zk::tr(QStringLiteral("bal_brk_verb_apply"));
    if (ui == BreakerResumeUi::confirm) return zk::tr(QStringLiteral("bal_brk_verb_confirm"));
    return breakerVerb(QStringLiteral("resume"));
}

QString breakerScopeLabel(const QString& scope) {
    if (scope == QLatin1String("enable")) return zk::tr(QStringLiteral("bal_brk_enable"));
    if (scope == QLatin1String("all")) return zk::tr(QStringLiteral("bal_brk_halt_all"));
    return scope;
}

QString breakerTimeText(qint64 seconds) {
    // The reader takes any integer of seconds; past what milliseconds hold there is no time to show.
    if (seconds <= 0 || seconds > std::numeric_limits<qint64>::max() / 1000) return QString();
    // The guard above keeps this product within 64 bits: the largest value let through is
    // 9223372036854775 seconds.
    return localTimeText(seconds * 1000);
}

// Fixed codes come first, then reconciliation rules; other text, such as an operator's own words,
// goes unchanged into the general line.
QString breakerReasonText(const QString& reason) {
    if (reason == QLatin1String("MAC_INVALID")) return zk::tr(QStringLiteral("bal_brk_reason_mac"));
    if (reason == QLatin1String("CACHE_INVALID")) return zk::tr(QStringLiteral("bal_brk_reason_cache"));
    if (reason == QLatin1String("SEAL")) return zk::tr(QStringLiteral("bal_brk_reason_seal"));
    if (breakerReconOk(reason)) return zk::tr(QStringLiteral("bal_brk_reason_recon"), {{QStringLiteral("r"), reason}});
    return zk::tr(QStringLiteral("bal_brk_reason_line"), {{QStringLiteral("r"), reason}});
}

// The source is tested too, because a manual halt can carry a typed reason that happens to read
// R7.
bool breakerByRecon(const BreakerHalt& halt) {
    return halt.source == BreakerHaltSource::auto_ && breakerReconOk(halt.reason);
}

// At most one by-text is added, in this priority: account with unavailable name, account,
// automatic, manual without account. nameUnavailable has no effect without an account, and autoBy
// wins over manual.
QString breakerMetaLine(qint64 at, const QString& operatorSn, bool manual, bool nameUnavailable, bool autoBy) {
    QStringList parts;
    // An empty time is left out entirely, so the joined line never starts with a separator.
    if (const QString time = breakerTimeText(at); !time.isEmpty()) parts << time;
    if (nameUnavailable && !operatorSn.isEmpty())
        parts << zk::tr(QStringLiteral("bal_brk_by_unavailable"));
    else if (!operatorSn.isEmpty())
        parts << zk::tr(QStringLiteral("bal_brk_by"), {{QStringLiteral("sn"), operatorSn}});
    else if (autoBy)
        parts << zk::tr(QStringLiteral("bal_brk_auto_by"));
    else if (manual)
        parts << zk::tr(QStringLiteral("bal_brk_by_gone"));
    return parts.join(QStringLiteral(" · "));
}

// An empty requester is tested first, so its text wins even when the name flag is set.
QString breakerPendingMeta(const BreakerPending& p) {
    QString by;
    if (p.requester.isEmpty())
        by = zk::tr(QStringLiteral("bal_brk_pending_by_gone"));
    else if (p.requesterNameUnavailable)
        by = zk::tr(QStringLiteral("bal_brk_pending_by_unavailable"));
    else
        by = zk::tr(QStringLiteral("bal_brk_pending_by"), {{QStringLiteral("sn"), p.requester}});
    return by + QStringLiteral(" · ") + breakerTimeText(p.at);
}

}  // namespace zk
