// The pay-method side of the test server ("/api/v1/balance/paymethod/..."): per
// account its methods (banks and QR codes, with "seq", "cool_until" and a
// pending default), the gates (kyc, max, holder), banks per country, QR kinds
// with prefixes and patterns. Adding, removing and choosing the default ask for
// the trading password through AuthPeer first; every order sent is recorded.
// A bank code of another country, or beginning "FAKE", is refused
// "balance.pm_bank_code_invalid".
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AuthPeer;

class PayMethodPeer {
public:
    struct Method {
        QString pmid;
        int kind = 1;  // 1 bank, 2 QR
        QString bankid, bankName, bankcode, cardNo, label, payee, qrContent;
        qint64 qrKind = 0;
        QStringList currencies;
        bool isDefault = false, invalid = false, nameMismatch = false;
        qint64 seq = 0, coolUntil = 0;
    };
    struct Account {
        bool kyc = true;
        int max = 10;
        QString holder;
        qint64 defaultEffectiveAt = 0;
        QList<Method> methods;
    };

    PayMethodPeer(AuthPeer* auth, std::function<qint64()> nowSeconds);
    // The trading password a change asks of the account; none or "": the demo one.
    std::function<QString(const QString& sn)> tradingPasswordOf;

    Account& account(const QString& sn);
    // A bank method or a QR method at the end of the account's order; answers its pmid.
    QString addBank(const QString& sn, const QString& bankName, const QString& last4, bool isDefault = false);
    QString addQr(const QString& sn, const QString& label, qint64 qrKind);
    // A few methods, banks of two countries and the QR kinds.
    void seedDemo(const QString& sn, const QString& holder);
    // The account's pmids in its order.
    QStringList order(const QString& sn) const;

    QList<QStringList> sorts;  // every order "/sort" received, in order
    QList<Json> added;         // every add body that was saved

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

private:
    SealedReply stepped(const QString& path, const Json& body, const QString& sn, const std::function<Json()>& apply);
    Json methodJson(const Method& m) const;

    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    QHash<QString, Account> m_accounts;
    int m_nextId = 500;
};

}  // namespace zk::peer
