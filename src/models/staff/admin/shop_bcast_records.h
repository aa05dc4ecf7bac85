// A shop broadcast as the operators' console reads and writes it: its texts
// per language, its landing target, audience and times, its delivery counts,
// and the console's metadata (sources, filters, landing kinds, languages,
// limits, labels and the operator's permissions). Readers are lenient: any
// value reads, missing or malformed parts give the defaults.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The value readers every broadcast record is read with.
// An object, else an empty object.
Json bcastMapOf(const Json& value);
// A number truncated toward zero; any other value's text parsed as an integer; else 0.
qint64 bcastIntOf(const Json& value);
// 1 to 20 decimal digits, not exactly "0", leading zeros kept ("007"); a number
// is truncated first. Anything else is "". These ids stay texts.
QString bcastIdOf(const Json& value);

struct BcastText {
    QString t;  // title
    QString b;  // body

    Json toJson() const;
    bool operator==(const BcastText&) const = default;
};

// Texts by language in the order the server or the operator gave them.
class BcastTexts {
public:
    static BcastTexts of(const Json& value);

    // Replaces the text of a language in place, or appends a new language.
    void insert(const QString& lang, BcastText text);
    bool contains(const QString& lang) const;
    BcastText value(const QString& lang) const;
    std::optional<BcastText> find(const QString& lang) const;
    QStringList keys() const;
    const QList<QPair<QString, BcastText>>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    Json toJson() const;

private:
    QList<QPair<QString, BcastText>> m_entries;
};

struct BcastLand {
    QString kind;
    QString ref;  // the landing target's id; "" when it is not one
    QString mid;  // merchant id
    QString label;
};

// One condition of an audience: its name and its parameters in their order.
struct BcastCond {
    QString name;
    Json params = Json::object();

    static BcastCond fromJson(const Json& value);
    Json toJson() const;
    // A copy with the parameter set: a new one goes last, a known one keeps its place.
    BcastCond withParam(const QString& param, const Json& value) const;
    // The parameter's value, none when absent.
    std::optional<Json> param(const QString& param) const;
};

struct BcastAudience {
    std::optional<BcastCond> src;
    QList<BcastCond> filters;

    static BcastAudience fromJson(const Json& value);
    Json toJson() const;
};

struct BcastUnits {
    qint64 total = 0;
    qint64 done = 0;
    qint64 failed = 0;
    qint64 running = 0;
    qint64 canceled = 0;

    // (done + failed + canceled) / total within 0..1; 0 without units.
    double progress() const;
};

struct BcastDetail {
    QString bcastId;
    qint64 state = 0;
    qint64 ver = 0;
    qint64 pauseReason = 0;
    qint64 endReason = 0;
    BcastTexts texts;
    QString defLang;
    BcastLand land;
    BcastAudience audience;
    QString audienceText;
    qint64 estimate = 0;
    bool all = false;
    bool needSuper = false;
    bool expired = false;
    qint64 cap = 0;
    qint64 reachN = 0;
    qint64 insertN = 0;
    QList<QPair<QString, qint64>> skipN;  // by reason, in reply order
    qint64 pushOkN = 0;
    qint64 pushFailN = 0;
    qint64 readN = 0;
    BcastUnits units;
    QString instId;
    QString creatorName;
    qint64 sendAtMs = 0;
    qint64 expireAtMs = 0;
    qint64 doneTimeMs = 0;

    static BcastDetail fromJson(const Json& value);
    // The text of the language, else of the default, else the first; none without texts.
    std::optional<BcastText> textOf(const QString& lang) const;
};

struct BcastLandDef {
    QString kind;
    QString label;  // the kind when the metadata names none
    bool needRef = false;
};

struct BcastParamSpec {
    QString name;
    QString kind;  // "langs", "countries", "merchants", "days", "int" have fields
    QString label;
    qint64 min = 0;
    qint64 max = 0;
    std::optional<qint64> def;

    static BcastParamSpec fromJson(const Json& value);
};

// An audience source or filter the metadata offers.
struct BcastCondDef {
    QString name;
    QString label;  // the name when the metadata names none
    QList<BcastParamSpec> params;
    bool mandatory = false;

    static BcastCondDef fromJson(const Json& value);
};

// Each 0 or less: the client enforces no such limit.
struct BcastLimits {
    qint64 titleMax = 0;
    qint64 bodyMax = 0;
    qint64 maxLiveDays = 0;
    qint64 minAudience = 0;
    qint64 maxAudience = 0;
    qint64 merchantsMax = 0;

    static BcastLimits fromJson(const Json& value);
};

template <typename V>
struct BcastEnum {
    V v{};
    QString label;
};

struct BcastMeta {
    QList<BcastCondDef> sources;
    QList<BcastCondDef> filters;
    QList<BcastLandDef> lands;
    QStringList langs;
    BcastLimits limits;
    QList<BcastEnum<qint64>> stateEnums;
    QList<BcastEnum<qint64>> pauseEnums;
    QList<BcastEnum<qint64>> endEnums;
    QList<BcastEnum<QString>> paramKindEnums;
    QMap<QString, bool> can;
    bool enabled = false;

    static BcastMeta fromJson(const Json& value);
    bool may(const QString& key) const { return can.value(key, false); }
    QString stateText(qint64 state) const { return label(stateEnums, state); }
    QString pauseText(qint64 reason) const { return label(pauseEnums, reason); }
    QString endText(qint64 reason) const { return label(endEnums, reason); }
    QList<qint64> states() const;
    QStringList paramKinds() const;
    // The definitions by kind or name, none when the metadata lacks them.
    std::optional<BcastLandDef> land(const QString& kind) const;
    const BcastCondDef* filter(const QString& name) const;
    const BcastCondDef* source(const QString& name) const;

    // The first non-empty label of the value, else "#" and the value.
    static QString label(const QList<BcastEnum<qint64>>& list, qint64 value);
    static QString label(const QList<BcastEnum<QString>>& list, const QString& value);
};

struct BcastListItem {
    QString bcastId;
    QString title;
    qint64 state = 0;
    qint64 pauseReason = 0;
    qint64 endReason = 0;
    qint64 sendAtMs = 0;
    qint64 estimate = 0;
    qint64 insertN = 0;
    qint64 pushOkN = 0;
    qint64 readN = 0;
    QString creatorName;
    bool expired = false;

    static BcastListItem fromJson(const Json& value);
};

struct BcastPage {
    QList<BcastListItem> items;
    QString next;  // "" when there is no further page

    static BcastPage fromJson(const Json& value);
};

struct BcastEstimate {
    bool pending = false;
    bool failed = false;
    QString jobId;
    QString estKey;
    std::optional<qint64> count;  // none under the minimum
    bool exact = false;
    bool underMin = false;
    bool all = false;
    bool needSuper = false;

    static BcastEstimate fromJson(const Json& value);
};

struct BcastSaved {
    QString bcastId;
    qint64 ver = 0;
    BcastTexts texts;

    static BcastSaved fromJson(const Json& value);
};

struct BcastSaveReq {
    QString bcastId;  // "" for a new broadcast
    qint64 ver = 0;   // sent only with an id
    QString copyOf;   // for a new one, the broadcast it copies
    BcastTexts texts;
    QString defLang;
    QString landKind;
    QString landRef;  // "" when the kind needs none
    BcastAudience audience;
    qint64 sendAtMs = 0;
    qint64 expireAtMs = 0;

    Json toJson() const;
};

// A refused write: the failure's key and its "args" as texts.
struct BcastFail {
    QString code;
    QMap<QString, QString> args;

    static BcastFail of(const Result& result);
    QString field() const { return args.value(QStringLiteral("field")); }
    QString rule() const { return args.value(QStringLiteral("rule")); }
    QString lang() const { return args.value(QStringLiteral("lang")); }
};

// The default language first when it is among langs, then the others sorted.
QStringList bcastLangsDefFirst(const QStringList& langs, const QString& def);

}  // namespace zk
