// The balance circuit breaker as the sysadmin pages read it: the snapshot of
// "/admin/balance/breaker/get" (the master switch, the halts of all assets or
// of one asset, the pending resume requests of the two-person rule, the
// operator's rights), its strict reader, and the pure rules the page and its
// sheets decide by. The reader rejects the whole snapshot at the first value
// that breaks a rule; the message is "sys_breaker." and the failing field.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk {

class SysBreakerFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class BreakerHaltSource { auto_, manual, cli };
enum class BreakerEnableSource { db, redis, config };
// The resume control a halt row offers.
enum class BreakerResumeUi { none, direct, apply, confirm, waitRequest, waitSuper, waitOther };

QString breakerHaltSourceName(BreakerHaltSource s);
QString breakerEnableSourceName(BreakerEnableSource s);

struct BreakerHalt {
    QString scope{};  // "all" or an asset code
    BreakerHaltSource source = BreakerHaltSource::auto_;
    QString reason{};
    qint64 at = 0;      // epoch seconds, 0 when the server gives none
    QString operatorSn{};  // "" when there is none
    bool operatorNameUnavailable = false;

    bool maintenance() const;
};

struct BreakerPending {
    QString scope{};
    QString requester{};  // "" when the server names none
    qint64 at = 0;
    qint64 expiresAt = 0;  // never before at
    bool mine = false;
    bool requesterNameUnavailable = false;

    // Hours left until expiry, rounded up; 0 once expired. nowSeconds: whole epoch seconds.
    qint64 leftHours(qint64 nowSeconds) const;
};

struct BreakerEnableInfo {
    BreakerEnableSource source = BreakerEnableSource::db;
    QString reason{};
    qint64 at = 0;
    QString operatorSn{};
    bool operatorNameUnavailable = false;
};

struct BreakerSnapshot {
    bool enable = false;
    bool haltAll = false;
    BreakerEnableInfo enableInfo{};
    QList<BreakerHalt> halts{};  // unique by scope, "all" first, then by code
    QList<BreakerPending> pending{};  // in server order
    bool canSet = false;
    bool canRequest = false;

    // Throws SysBreakerFormatError.
    static BreakerSnapshot fromJson(const Json& value);

    std::optional<BreakerHalt> allHalt() const;
    QList<BreakerHalt> assetHalts() const;
    std::optional<BreakerPending> pendingOf(const QString& scope) const;
};

// The result of one write.
struct BreakerOutcome {
    bool ok = false;
    QString key{};
    QString message{};

    // The server's answers to a resume under the two-person rule.
    bool resumeFlow() const;
};

// "^[A-Z][A-Z0-9]{1,15}$"
bool breakerAssetOk(const QString& scope);
// Reconciliation rule numbers such as R7 or R7/R12.
bool breakerReconOk(const QString& reason);
// "MAC_INVALID" and "CACHE_INVALID": such a halt never gets a resume control.
bool breakerMaintenance(const QString& reason);

// The actions a scope allows: "close" and "open" for "enable", "halt" and "resume" otherwise.
QStringList breakerActionsOf(const QString& scope);

// Translation key or none: 1 to 200 code points after trimming.
std::optional<QString> breakerReasonError(const QString& text);
// Translation key or none: from now − 30 days to now + 60 s, both inclusive (epoch seconds).
std::optional<QString> breakerBackfillAtError(std::optional<qint64> at, qint64 now);

BreakerResumeUi breakerResumeUi(const BreakerHalt& halt, const std::optional<BreakerPending>& pending, bool canRequest,
                                bool canSet);

// The notice key a two-person answer shows when the server gives no message; "" for other keys.
QString breakerNoticeKey(const QString& serverKey);

// Display texts (translated).
QString breakerVerb(const QString& action);
QString breakerResumeVerb(BreakerResumeUi ui);
QString breakerScopeLabel(const QString& scope);
QString breakerTimeText(qint64 seconds);
QString breakerReasonText(const QString& reason);
// An automatic halt for reconciliation rules.
bool breakerByRecon(const BreakerHalt& halt);

// The meta line of a row: its time and who acted, joined by " · "; "" hides it.
QString breakerMetaLine(qint64 at, const QString& operatorSn, bool manual, bool nameUnavailable, bool autoBy);
// The by-text and time of a pending request.
QString breakerPendingMeta(const BreakerPending& p);

}  // namespace zk
