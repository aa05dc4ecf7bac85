/*
 * Reads, writes, compares and hashes the verification plan and its eight step flags. The flags are
 * handled by index: kStepKeys gives the JSON key and flagOf the member, and the loops over 0 to 7
 * rely on both lists having the same order. planOf is the way in from a server reply and turns
 * parse errors into an empty result. The transaction summary sits behind a shared pointer, which
 * also decides equality.
 */
#include "models/account/step_up/sbsv_info.h"

#include "core/json.h"
#include "core/result.h"
#include "models/common/json_read.h"

#include <QHashFunctions>
#include <QStringList>

namespace zk {

namespace sbsv_info_detail {

// The eight flags in their key order.
constexpr const char* kStepKeys[] = {"captcha",   "devicesign", "loginpwd", "tradingpwd",
                                     "emailcode", "mobilecode", "totpcode", "walletsign"};

// Points into s, so the result is valid only while s lives. The index must lie within 0 to 7, and
// the order must match kStepKeys, or a key would read and write another step's flag.
bool* flagOf(SbsvStep& s, int i) {
    bool* flags[] = {&s.captcha,   &s.devicesign, &s.loginpwd, &s.tradingpwd,
                     &s.emailcode, &s.mobilecode, &s.totpcode, &s.walletsign};
    return flags[i];
}

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Hashes the compact text of a value. The replace handler substitutes invalid UTF-8, where the
// strict default would make dump() throw.
size_t deepHash(const Json& j, size_t seed) {
    // dump() writes objects in their stored order, which is what equality compares.
    return qHash(QByteArray::fromStdString(j.dump(-1, ' ', false, Json::error_handler_t::replace)), seed);
}

}  // namespace sbsv_info_detail

SbsvStep SbsvStep::fromJson(const Json& map) {
    if (!map.is_object()) throw ModelTypeError("\"steps\" must be an object");
    SbsvStep s;
    for (int i = 0; i < 8; ++i) {
        // The flag's current value doubles as its default, which keeps walletsign true when its
        // key is absent: {} gives seven false flags and walletsign true.
        bool* flag = sbsv_info_detail::flagOf(s, i);
        *flag = json_read::strictBool(map, sbsv_info_detail::kStepKeys[i], *flag);
    }
    return s;
}

Json SbsvStep::toJson() const {
    Json j = Json::object();
    // flagOf needs a mutable object, so a const method works on a copy.
    SbsvStep copy = *this;
    for (int i = 0; i < 8; ++i) j[sbsv_info_detail::kStepKeys[i]] = *sbsv_info_detail::flagOf(copy, i);
    return j;
}

QString SbsvStep::toString() const {
    QStringList parts;
    SbsvStep copy = *this;
    for (int i = 0; i < 8; ++i)
        parts << QString::fromLatin1(sbsv_info_detail::kStepKeys[i]) + QStringLiteral(": ") +
                     sbsv_info_detail::boolText(*sbsv_info_detail::flagOf(copy, i));
    return QStringLiteral("SbsvStep(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool SbsvStep::done(const QString& name) const {
    SbsvStep copy = *this;
    for (int i = 0; i < 8; ++i)
        if (name == QLatin1String(sbsv_info_detail::kStepKeys[i])) return *sbsv_info_detail::flagOf(copy, i);
    return false;
}

SbsvInfo SbsvInfo::fromJson(const Json& map) {
    using namespace json_read;
    if (!map.is_object()) throw ModelTypeError("a plan must be an object");
    SbsvInfo p;
    p.sn = strictText(map, "sn");
    p.challenge = strictText(map, "challenge");
    p.pwdnonce = strictText(map, "pwdnonce");
    p.tradenonce = strictText(map, "tradenonce");
    p.trusted = strictBool(map, "trusted", false);
    p.devicechannel = strictBool(map, "devicechannel", false);
    const Json& wc = at(map, "walletchallenge");
    if (!wc.is_null() && !wc.is_object()) throw ModelTypeError("\"walletchallenge\" must be an object");
    // Null is stored as null and not turned into {}, so the two stay distinct in equality and in
    // toJson.
    p.walletchallenge = wc;
    p.walletmode = strictText(map, "walletmode");
    p.lockuntil = strictInt64(map, "lockuntil", 0);
    p.setTx(TxSummary::maybeFromJson(at(map, "tx")));
    const Json& steps = at(map, "steps");
    // Without "steps" the plan keeps the member defaults, the same result as an empty object.
    if (!steps.is_null()) p.steps = SbsvStep::fromJson(steps);
    return p;
}

std::optional<SbsvInfo> SbsvInfo::planOf(const Result& result) {
    // Plans are taken from failures only, so a success is turned away even if its value looks like
    // one. The presence of value() is tested before it is dereferenced.
    if (!result.isFailure() || !result.value() || !result.value()->is_object()) return std::nullopt;
    try {
        return fromJson(*result.value());
    } catch (const ModelTypeError&) {
        return std::nullopt;
    }
}

Json SbsvInfo::toJson() const {
    Json j = Json::object();
    j["sn"] = toStd(sn);
    j["challenge"] = toStd(challenge);
    j["pwdnonce"] = toStd(pwdnonce);
    j["tradenonce"] = toStd(tradenonce);
    j["trusted"] = trusted;
    j["devicechannel"] = devicechannel;
    j["walletchallenge"] = walletchallenge;
    j["walletmode"] = toStd(walletmode);
    j["lockuntil"] = lockuntil;
    // The key is written even without a summary, with null as its value.
    j["tx"] = m_tx ? m_tx->toJson() : Json();
    j["steps"] = steps.toJson();
    return j;
}

QString SbsvInfo::toString() const {
    const QString wc = walletchallenge.is_null() ? QStringLiteral("null") : toQString(walletchallenge.dump());
    const QString txText = m_tx ? toQString(m_tx->toJson().dump()) : QStringLiteral("null");
    // All eleven values must go in through one call: arg() then reads %10 and %11 as two-digit
    // markers and leaves percent signs inside the values alone.
    return QStringLiteral("SbsvInfo(sn: %1, challenge: %2, pwdnonce: %3, tradenonce: %4, trusted: %5, "
                          "devicechannel: %6, walletchallenge: %7, walletmode: %8, lockuntil: %9, tx: %10, steps: %11)")
        .arg(sn, challenge, pwdnonce, tradenonce, sbsv_info_detail::boolText(trusted),
             sbsv_info_detail::boolText(devicechannel), wc, walletmode, QString::number(lockuntil), txText,
             steps.toString());
}

std::optional<TxSummary> SbsvInfo::tx() const {
    if (!m_tx) return std::nullopt;
    return *m_tx;
}

void SbsvInfo::setTx(std::optional<TxSummary> tx) {
    // The summary becomes const once stored, so plans sharing it cannot change it for each other.
    // Passing nullopt drops this plan's reference only.
    m_tx = tx ? std::make_shared<const TxSummary>(std::move(*tx)) : nullptr;
}

bool SbsvInfo::operator==(const SbsvInfo& o) const {
    // m_tx compares pointers, so two plans without a summary agree on it, while equal contents in
    // separate objects do not.
    return sn == o.sn && challenge == o.challenge && pwdnonce == o.pwdnonce && tradenonce == o.tradenonce &&
           trusted == o.trusted && devicechannel == o.devicechannel && walletchallenge == o.walletchallenge &&
           walletmode == o.walletmode && lockuntil == o.lockuntil && m_tx == o.m_tx && steps == o.steps;
}

// Only the presence of a summary is hashed. Equal plans share the pointer and so agree on hasTx();
// plans that differ only in which summary they hold may collide, and operator== separates them.
size_t qHash(const SbsvInfo& p, size_t seed) {
    seed = qHashMulti(seed, p.sn, p.challenge, p.pwdnonce, p.tradenonce, p.trusted, p.devicechannel, p.walletmode,
                      p.lockuntil, p.hasTx());
    seed = sbsv_info_detail::deepHash(p.walletchallenge, seed);
    return sbsv_info_detail::deepHash(p.steps.toJson(), seed);
}

}  // namespace zk
