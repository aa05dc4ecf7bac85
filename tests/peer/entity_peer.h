// Legal-entity verification on the test server ("/api/v1/user/entity/..."),
// per account: the summary (its "kyc_ok" asked of kycOk, a limit of 3 valid
// entities), seeded lines, saves that check their files are committed
// "entity" files of the caller, commits that start a review ending reviewMs
// later on the peer's clock (a pass makes or renews a line), discards, and a
// cancel that asks the trading password through AuthPeer first. A line with an
// open application is refused "entity.line_busy"; an account marked busy
// "entity.person_busy".
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class AuthPeer;
class FilePeer;

class EntityPeer {
public:
    struct Line {
        QString lineid;
        int etype = 3;
        QString doctype = QStringLiteral("301"), country = QStringLiteral("MY"), etypeName, nameMask, regnoMask;
        QString expire;  // "" long-term
        int state = 1;   // 1 valid, 2 lapsed, 3 revoked, 4 cancelled
        bool canRenew = false;
        int stores = 0;
        QString regno;  // as filed; "" for seeded lines
    };
    struct App {
        QString entityid, lineid = QStringLiteral("0");
        int etype = 3;
        QString doctype, country, etypeName, nameMask, regnoMask, repMask, addrMask, expire;
        int repSelf = 1, state = 1, rejectcode = 0;
        QStringList files, authFiles;
        bool renew = false;
        qint64 updateMs = 0, committedMs = 0;
        QString step2 = QStringLiteral("done"), step3 = QStringLiteral("todo");
        QString name, regno, rep, addr;  // as filed, for the reviewer
        int attempts = 0;
        qint64 submitMs = 0;
        QString reviewInstid;  // the filed review while a staff desk decides
    };

    EntityPeer(AuthPeer* auth, const FilePeer* files, std::function<qint64()> nowMs);

    std::function<bool(const QString& sn)> kycOk;
    int limitMax = 3;
    int filesMax = 4;
    qint64 reviewMs = 20000;
    QSet<QString> personBusy;  // accounts whose saves are refused "entity.person_busy"
    // The next review of the application rejects with that code.
    void scriptReject(const QString& entityid, int code) { m_rejects.insert(entityid, code); }
    // Four lines: valid, valid and renewable, lapsed, revoked.
    void seedDemo(const QString& sn);
    QString addLine(const QString& sn, Line line);
    // While set (a staff desk is seeded), a commit files a review through it
    // (answering the instance id) and the review waits for decide() instead of
    // ending on the timer.
    std::function<QString(const QString& sn, const App& app)> fileReview;
    // Ends the filed review of the application: passed (a line made or
    // renewed), or rejected with the code. False when it is not in review.
    bool decide(const QString& sn, const QString& entityid, bool pass, int code = 0);
    // The application as filed; none when sn has no such open one.
    std::optional<App> app(const QString& sn, const QString& entityid) const;
    // Accounts other than sn holding a line or an open application of that registration number.
    int regnoHolders(const QString& regno, const QString& sn) const;

    QList<Line> lines(const QString& sn);
    QList<App> open(const QString& sn);
    QList<Json> saves;  // every save body received, in order
    int posts(const QString& path) const { return m_posts.value(path); }
    Json summary(const QString& sn);

    SealedReply answer(const QString& path, const SealedCall& call);
    void install(TestPeer& api);

private:
    struct Account {
        QList<Line> lines;
        QList<App> open;
    };
    void advance(const QString& sn, Account& a);
    void conclude(const QString& sn, Account& a, int at, bool pass, int code);
    bool ownFiles(const Json& list, const QString& sn, int max) const;
    Json appJson(const App& app) const;
    static Json lineJson(const Line& line);
    int used(const Account& a) const;
    SealedReply save(const Json& body, const QString& sn, Account& a);
    SealedReply cancel(const Json& body, const QString& sn, Account& a);

    AuthPeer* m_auth;
    const FilePeer* m_files;
    std::function<qint64()> m_now;
    QHash<QString, Account> m_accounts;
    QHash<QString, int> m_rejects;
    QHash<QString, int> m_posts;
    int m_nextId = 700;
};

}  // namespace zk::peer
