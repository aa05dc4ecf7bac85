// The balance circuit breaker of the test server ("/api/v1/admin/balance/breaker/get"
// and "/set"). Staff only: reading and filing resume requests takes the system
// administration (roles 1 and 2) or the breaker requester role (kRequestRole);
// switching, halting, resuming directly and confirming take the system
// administration. The two-person rule is kept here: resuming an automatic halt
// files a request ("balance.breaker_resume_pending"); the requester's own
// confirm is refused ("balance.breaker_resume_same"); one who may only request
// meets a pending request with "balance.breaker_confirm_super", one who may only
// set meets none with "balance.breaker_need_request"; requests expire on the
// peer's clock. A maintenance halt (MAC_INVALID, CACHE_INVALID) is never resumed
// here. While the switch is on, a halt of an asset or of all refuses that
// asset's transfers and payments (BalancePeer::haltOf). Writes answer behind an
// AuthPeer plan when one is given.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AppPeer;
class AuthPeer;
class BalancePeer;

class BreakerPeer {
public:
    static constexpr int kRequestRole = 14;
    // A request waits this long for its confirmation.
    static constexpr qint64 kRequestSeconds = 24 * 3600;
    // The colleague the dev page acts as.
    static constexpr const char* kColleague = "100000000000000041";

    struct Halt {
        QString scope;
        QString source;  // "auto", "manual", "cli"
        QString reason;
        qint64 at = 0;
        QString operatorSn;
    };
    struct Pending {
        QString scope;
        QString requester;
        qint64 at = 0;
        qint64 expiresAt = 0;
    };
    struct Backfill {
        QString scope, action, reason, operatorSn;
        qint64 at = 0;
    };

    // staff: who may call; auth: the plans of the writes (none: plain); nowSeconds: the peer's clock.
    BreakerPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowSeconds);

    // An automatic MAC_INVALID halt, an automatic R3/R17 halt with a colleague's
    // pending request, and a halt from the command line; none on the ledger's assets.
    void seed();

    bool enable = true;
    QString enableSource = QStringLiteral("db");
    QString enableReason;
    qint64 enableAt = 0;
    QString enableOperator;
    QMap<QString, Halt> halts;
    QList<Pending> pending;
    QList<Backfill> backfills;
    QHash<QString, QList<Json>> bodies;

    // Why a transfer of asset is refused now ("" when it may go on).
    QString haltOf(const QString& asset) const;
    // The second operator: files or confirms the resume of scope as sn; the server key of the answer.
    QString resumeAs(const QString& sn, const QString& scope, bool canRequest, bool canSet, const QString& reason);

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api, BalancePeer* ledger = nullptr);

private:
    Json snapshot(const QString& sn) const;
    SealedReply set(const Json& body, const QString& sn);
    void dropExpired();
    bool canSet(const QString& sn) const;
    bool canRequest(const QString& sn) const;

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    std::function<qint64()> m_now;
};

// "/dev/breaker": the second operator files or confirms a resume request
// ("?act=request&scope=MYR" or "?act=confirm&scope=MYR").
void installBreakerDevPage(TestPeer& peer, BreakerPeer& breaker);

}  // namespace zk::peer

namespace zk::peer {

// The client error reports of the test server ("/api/v1/admin/errors/list",
// "/detail" and "/state"): the reports AppPeer receives on "/feedback/error"
// grouped into issues by fingerprint (from the desktop app, so platform
// "linux"), beside seeded issues over 30 days on several platforms and builds.
// The list filters, sorts ("recent", "count", "devices") and pages by an offset
// cursor, 20 a page, with the version and area facets of every issue. A state
// write with the state fixed keeps its builds; a later report from a build at
// or above the fixed one marks the issue regressed. System administrators only;
// the state write answers behind an AuthPeer plan when one is given.
class ErrorsPeer {
public:
    static constexpr int kPageSize = 20;
    struct Log {
        qint64 at = 0;
        QString platform, os, brand, model, version;
        qint64 build = 0;
        QString area, stage, code, errtype, message, stack;
        QStringList crumbs;
        qint64 hits = 1;
    };
    struct Issue {
        QString fingerprint, message, area, code;
        QStringList platforms;
        qint64 reports = 0, hits = 0;
        QStringList devices;
        qint64 firstAt = 0, lastAt = 0;
        int state = 0;
        qint64 fixedBuild = 0;
        QMap<QString, qint64> fixedBuilds;
        bool regressed = false;
        QString note;
        QMap<QString, qint64> versions, platformCounts, models;
        QList<Log> logs;  // newest first
    };

    ErrorsPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowSeconds);

    // About a dozen issues over the last 30 days.
    void seed();
    // One report as the app posts it, from the account sn on platform.
    void ingest(const Json& report, const QString& sn, const QString& platform = QStringLiteral("linux"));
    Issue* issue(const QString& fingerprint);

    QList<Issue> issues;
    QHash<QString, QList<Json>> bodies;
    int writes = 0;

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    // Also takes the reports AppPeer receives (when given).
    void install(TestPeer& api, AppPeer* app = nullptr);

private:
    Json issueJson(const Issue& i, bool withNote) const;
    SealedReply list(const Json& body) const;
    SealedReply detail(const Json& body);
    SealedReply state(const Json& body);

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    std::function<qint64()> m_now;
};

}  // namespace zk::peer
