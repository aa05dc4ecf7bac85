/*
 * Turns the identity verification record and its review steps into typed values and back into
 * JSON, text or hashes. KycInfo handles its own fields and hands each element of "steps" to
 * KycStepView, for reading, writing, printing and hashing alike. A step that fails to parse
 * therefore fails the whole record. A new field needs a line in each of these conversions, since
 * none of them is generated.
 */
#include "models/account/kyc/kyc_info.h"

#include "models/common/json_read.h"

#include <QHashFunctions>
#include <QStringList>

namespace zk {

namespace kyc_info_detail {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Distinguishes the two record types in hashes.
constexpr size_t kStepTypeSeed = 0x4b59435354ull;
constexpr size_t kInfoTypeSeed = 0x4b594349ull;

}  // namespace kyc_info_detail

// The texts are taken by value and moved into place, so a caller passing temporaries pays for no
// copy.
KycStepView::KycStepView(int step, QString status, QString time, qint64 timeMs, int rejectcode)
    : m_step(step), m_status(std::move(status)), m_time(std::move(time)), m_timeMs(timeMs), m_rejectcode(rejectcode) {}

KycStepView KycStepView::fromJson(const Json& map) {
    using namespace json_read;
    if (!map.is_object()) throw ModelTypeError(std::string("a step must be an object, got ") + map.type_name());
    // The reads are constructor arguments, whose evaluation order is unspecified; when two keys
    // are mistyped, either may be the one reported.
    return KycStepView(strictInt(map, "step"), strictText(map, "status"), strictText(map, "time"),
                       strictInt64(map, "time_ms"), strictInt(map, "rejectcode"));
}

Json KycStepView::toJson() const {
    return Json{{"step", m_step},
                {"status", toStd(m_status)},
                {"time", toStd(m_time)},
                {"time_ms", m_timeMs},
                {"rejectcode", m_rejectcode}};
}

QString KycStepView::toString() const {
    // One arg() call fills the markers in a single pass, so a "%1" inside status or time stays as
    // it is.
    return QStringLiteral("KycStepView(step: %1, status: %2, time: %3, timeMs: %4, rejectcode: %5)")
        .arg(QString::number(m_step), m_status, m_time, QString::number(m_timeMs), QString::number(m_rejectcode));
}

KycInfo KycInfo::fromJson(const Json& map) {
    using namespace json_read;
    if (!map.is_object()) throw ModelTypeError(std::string("a record must be an object, got ") + map.type_name());
    KycInfo k;
    k.m_sn = strictText(map, "sn");
    k.m_state = strictInt(map, "state");
    k.m_level = strictInt(map, "level");
    k.m_doctype = strictInt(map, "doctype");
    k.m_country = strictText(map, "country");
    k.m_realname = strictText(map, "realname");
    k.m_idno = strictText(map, "idno");
    k.m_birthday = strictText(map, "birthday");
    k.m_expire = strictText(map, "expire");
    k.m_frontkey = strictText(map, "frontkey");
    k.m_backkey = strictText(map, "backkey");
    k.m_facekey = strictText(map, "facekey");
    k.m_rejectcode = strictInt(map, "rejectcode");
    k.m_updatetime = strictText(map, "updatetime");
    // The one flag that defaults to true: a reply without "editable" gives an editable record,
    // matching the initialiser in the class.
    k.m_editable = strictBool(map, "editable", true);
    k.m_masked = strictBool(map, "masked", false);
    k.m_hasfront = strictBool(map, "hasfront", false);
    k.m_hasback = strictBool(map, "hasback", false);
    k.m_hasface = strictBool(map, "hasface", false);
    const Json& steps = at(map, "steps");
    // An absent or null "steps" leaves the list empty. Any other non-list, even an empty object,
    // throws.
    if (!steps.is_null()) {
        if (!steps.is_array()) throw ModelTypeError(std::string("\"steps\" must be a list, got ") + steps.type_name());
        // Server order is kept. A null element is not skipped: it is no object, so the step reader
        // throws and the record is lost with it.
        for (const auto& s : steps) k.m_steps.append(KycStepView::fromJson(s));
    }
    k.m_redostep = strictInt(map, "redostep");
    return k;
}

Json KycInfo::toJson() const {
    // Starting from an array makes a record without steps write [] instead of null.
    Json steps = Json::array();
    for (const auto& s : m_steps) steps.push_back(s.toJson());
    return Json{{"sn", toStd(m_sn)},
                {"state", m_state},
                {"level", m_level},
                {"doctype", m_doctype},
                {"country", toStd(m_country)},
                {"realname", toStd(m_realname)},
                {"idno", toStd(m_idno)},
                {"birthday", toStd(m_birthday)},
                {"expire", toStd(m_expire)},
                {"frontkey", toStd(m_frontkey)},
                {"backkey", toStd(m_backkey)},
                {"facekey", toStd(m_facekey)},
                {"rejectcode", m_rejectcode},
                {"updatetime", toStd(m_updatetime)},
                {"editable", m_editable},
                {"masked", m_masked},
                {"hasfront", m_hasfront},
                {"hasback", m_hasback},
                {"hasface", m_hasface},
                {"steps", steps},
                {"redostep", m_redostep}};
}

// Joins ready-made parts instead of filling markers, so percent signs in the values need no care.
// The masked flag is only printed; realname and idno appear exactly as held.
QString KycInfo::toString() const {
    using kyc_info_detail::boolText;
    QStringList steps;
    for (const auto& s : m_steps) steps << s.toString();
    const QStringList fields = {
        QStringLiteral("sn: ") + m_sn,
        QStringLiteral("state: ") + QString::number(m_state),
        QStringLiteral("level: ") + QString::number(m_level),
        QStringLiteral("doctype: ") + QString::number(m_doctype),
        QStringLiteral("country: ") + m_country,
        QStringLiteral("realname: ") + m_realname,
        QStringLiteral("idno: ") + m_idno,
        QStringLiteral("birthday: ") + m_birthday,
        QStringLiteral("expire: ") + m_expire,
        QStringLiteral("frontkey: ") + m_frontkey,
        QStringLiteral("backkey: ") + m_backkey,
        QStringLiteral("facekey: ") + m_facekey,
        QStringLiteral("rejectcode: ") + QString::number(m_rejectcode),
        QStringLiteral("updatetime: ") + m_updatetime,
        QStringLiteral("editable: ") + boolText(m_editable),
        QStringLiteral("masked: ") + boolText(m_masked),
        QStringLiteral("hasfront: ") + boolText(m_hasfront),
        QStringLiteral("hasback: ") + boolText(m_hasback),
        QStringLiteral("hasface: ") + boolText(m_hasface),
        QStringLiteral("steps: [") + steps.join(QStringLiteral(", ")) + QLatin1Char(']'),
        QStringLiteral("redostep: ") + QString::number(m_redostep),
    };
    return QStringLiteral("KycInfo(") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

size_t qHash(const KycStepView& v, size_t seed) {
    return qHashMulti(seed, kyc_info_detail::kStepTypeSeed, v.step(), v.status(), v.time(), v.timeMs(), v.rejectcode());
}

size_t qHash(const KycInfo& v, size_t seed) {
    // Each stage passes its result on as the seed of the next, so every field affects the final
    // value. The type seed goes in first.
    size_t h = qHashMulti(seed, kyc_info_detail::kInfoTypeSeed, v.sn(), v.state(), v.level(), v.doctype(), v.country(),
                          v.realname(), v.idno(), v.birthday(), v.expire(), v.frontkey(), v.backkey(), v.facekey());
    h = qHashMulti(h, v.rejectcode(), v.updatetime(), v.editable(), v.masked(), v.hasfront(), v.hasback(), v.hasface(),
                   v.redostep());
    // Steps are chained in list order, so swapping two steps normally changes the hash, in line
    // with list equality. With no steps, h stays the hash of the plain fields.
    for (const auto& s : v.steps()) h = qHash(s, h);
    return h;
}

}  // namespace zk
