// The broadcast pages' rules: parameter values against their specs, the texts
// of server failures, text rules and skip reasons, the audience check, the
// editor's validation and save request, the buttons a broadcast's state and
// the operator's permissions allow, and the list's tabs. Pure functions.
#pragma once

#include "core/json.h"
#include "models/staff/admin/shop_bcast_records.h"
#include "widgets/badge_tone.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

// A store picked for a broadcast: its merchant id and name (possibly empty).
struct BcastPickedStore {
    QString id;
    QString name;
    bool operator==(const BcastPickedStore&) const = default;
};

// What the editor hands a parameter's field.
struct BcastParamCtx {
    BcastParamSpec spec;
    std::optional<Json> value;
    std::function<void(const Json&)> onChanged;  // a list of texts, an integer, or null
    const BcastMeta* meta = nullptr;
    QString keyPrefix;
    QString label;
    QMap<QString, QString> names;  // store id → name
    std::function<void(const QMap<QString, QString>&)> onNames;
    // Opens the store picker over the stores held, done when it closed; none: the field only shows them.
    std::function<QCoro::Task<>()> pickStores;
    std::optional<QString> error;
    bool enabled = true;
};

using BcastParamBuilder = std::function<QWidget*(const BcastParamCtx&)>;

// The parameter kinds that have a field, in their order.
const QStringList& bcastParamKinds();
// A list's elements as non-empty texts; anything else is empty.
QStringList bcastStrList(const std::optional<Json>& value);
// A number truncated; another value's text parsed as an integer; else none.
std::optional<qint64> bcastParamInt(const std::optional<Json>& value);
// A whole-number parameter as typed, in the check's own reading: null when empty or blank, the
// number when bcastParamInt takes the text (" 12 " is 12), else the text as typed, which the
// check refuses ("1,5", "12a").
Json bcastParamTyped(const QString& typed);
// The error key of a parameter's value, none when it is acceptable.
std::optional<QString> bcastParamError(const BcastParamSpec& spec, const std::optional<Json>& value);
// The day counts a "days" field offers, ascending, each once.
QList<qint64> bcastDaysOptions(const BcastParamSpec& spec, const std::optional<Json>& value);
// The most stores a "merchants" field may hold: the smaller positive of the two limits, else 1.
qint64 bcastMerchantsCap(const BcastParamSpec& spec, const BcastLimits& limits);
// The label a parameter field shows.
QString bcastParamLabel(const BcastParamSpec& spec, const BcastMeta& meta);

// The text key of a server failure key, none for keys it does not know.
std::optional<QString> bcastErrorKey(const QString& failKey);
std::optional<QString> bcastErrorText(const QString& failKey);
// The text key of a text rule the server names.
QString bcastRuleKey(const QString& rule, const QString& code);
QString bcastSkipText(const QString& reason);
// The text of a field error's key (validation's, a parameter's or a refused text's rule).
QString bcastFieldErrorText(const QString& key);
QString bcastLangName(const QString& code);

// A condition of the definition with its defaults.
BcastCond bcastFresh(const BcastCondDef& def);
// The audience's field errors (key to text key), empty when it has none.
QMap<QString, QString> bcastAudienceError(const BcastMeta& meta, const std::optional<BcastCond>& src,
                                          const QList<BcastCond>& filters);
// True when the check names a condition or parameter no field can edit.
bool bcastAudienceUnsupported(const QMap<QString, QString>& audienceErrors);
// The audience's canonical text, so two audiences built in another order compare equal.
QString bcastAudienceCanon(const BcastAudience& audience);

struct BcastDraftCard {
    QString lang;
    QString title;
    QString body;
};

// What the editor holds of a broadcast, in plain values.
struct BcastDraft {
    QString bcastId;
    qint64 ver = 0;
    QString copyOf;
    QList<BcastDraftCard> cards;
    QString defLang;
    QString landKind;
    QString landRef;      // a picked store or category
    QString landRefText;  // a typed id
    std::optional<BcastCond> src;
    QList<BcastCond> filters;
    std::optional<qint64> sendAtMs;
    std::optional<qint64> expireAtMs;

    BcastAudience audience() const { return BcastAudience{src, filters}; }
};

// Stores and categories are picked; every other landing kind's id is typed.
bool bcastLandRefIsText(const QString& kind);
QString bcastLandRefNow(const BcastDraft& draft, const BcastMeta& meta);
// Field key to text key, empty when the draft may be saved.
QMap<QString, QString> bcastValidate(const BcastDraft& draft, const BcastMeta& meta, qint64 nowMs);
BcastSaveReq bcastSaveRequest(const BcastDraft& draft, const BcastMeta& meta);
// A refused text goes to its card's field (or to the default language field).
void bcastApplyFailErrors(const BcastFail& fail, const QList<BcastDraftCard>& cards, QMap<QString, QString>& errors);

// The detail page's buttons in their order: "bcast_pause", "bcast_resume",
// "bcast_confirm_over", "bcast_edit", "bcast_flow", "bcast_retry",
// "bcast_copy", "bcast_recall", "bcast_void", "bcast_withdraw".
QStringList bcastDetailActions(const BcastDetail& detail, const BcastMeta& meta);
BadgeTone bcastStateTone(qint64 state);
// The pause reason's label while paused, else the end reason's; none without either.
std::optional<QString> bcastReasonText(const BcastMeta& meta, qint64 state, qint64 pauseReason, qint64 endReason);

struct BcastTab {
    QString label;
    QList<qint64> states;  // empty: every state
};
QList<BcastTab> bcastTabsOf(const BcastMeta& meta);

// The over-cap sheet's check of a new cap: none when acceptable, else the
// error text key with its parameters.
struct BcastCapError {
    QString key;
    QMap<QString, QString> params;
};
std::optional<BcastCapError> bcastOverCapError(const QString& text, qint64 cap, qint64 maxCap);

}  // namespace zk
