// The staff balance console of the test server ("/api/v1/admin/balance/..."):
// daily reconciliation runs over the ledger (open, skipped and handled rows,
// one failed and one incomplete check, paged by cursor), a run that adds a
// day behind the user step-up (an authenticator code, AuthPeer::kDemoCode),
// the run detail, the account query over the ledger's accounts and the QR
// kinds' attributes, the bank catalogue (list by country, save and state
// behind the step-up; a save without a name or of an unknown bank is refused), (a save of 17 prefixes, a pattern over 256 bytes or an
// https prefix that does not end in "/", "?" or "=" is refused). Only staff
// accounts of AdminPeer are answered; a plain account is refused
// "auth.forbidden" and a guest is told to sign in.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class BalancePeer;

class BalanceAdminPeer {
public:
    static constexpr int kPageSize = 8;

    struct Row {
        QString runid, day, check, asset, owner, expected, actual;
        qint64 part = -1;
        int state = 2;
        Json detail = Json::object();
    };

    BalanceAdminPeer(AuthPeer* auth, AdminPeer* staff, BalancePeer* ledger, std::function<qint64()> nowSeconds);

    // A run for day over the ledger: nine checks and the summary row; answers its id.
    QString addRun(const QString& day, const QString& owner);
    // Two days of runs, for trying the console by hand.
    void seedDemo(const QString& owner);

    // QR kind attributes by kind code: {"itemid", "currencies", "prefixes", "pattern"}.
    QList<Json> qrKinds;
    QList<Json> qrSaves;      // every accepted save body

    // The bank catalogue: {"bankid", "country", "name", "name_en", "code", "logo", "seq", "state"}.
    QList<Json> banks;
    QList<Json> bankSaves;    // every accepted save body
    QList<Json> bankStates;   // every accepted state body
    void seedBanks();

    QList<Row> rows;          // newest run first
    QList<Json> listBodies;   // every list request
    QStringList runDays;      // every accepted run's day ("" when the server chose)
    int refused = 0;          // calls refused to a non-staff account

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);

private:
    Json rowJson(const Row& r) const;
    SealedReply run(const Json& body, const QString& sn);
    SealedReply stepped(const QString& path, const Json& body, const QString& sn, const std::function<Json()>& apply);
    SealedReply saveQrKind(const Json& body, const QString& sn);
    SealedReply saveBank(const Json& body, const QString& sn);
    SealedReply setBankState(const Json& body, const QString& sn);

    AuthPeer* m_auth;
    AdminPeer* m_staff;
    BalancePeer* m_ledger;
    std::function<qint64()> m_now;
    int m_nextRun = 900;
    int m_nextBank = 500;
};

}  // namespace zk::peer
