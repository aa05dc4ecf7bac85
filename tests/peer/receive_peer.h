// Receiving on the test server ("/api/v1/balance/..."): each account's static
// receive code (its reset behind a step-up plan of AuthPeer), receive codes
// with an amount ("zemko://p/" and 43 base64url characters, a hash and an
// expiry; withdrawals recorded), and the account's off-platform pay methods:
// bank cards with their full numbers and QR methods whose pictures lie sealed
// in the object store under a fresh content key.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AuthPeer;
class ObjectStore;
class PayMethodPeer;

class ReceivePeer {
public:
    static constexpr int kAmountCodeSec = 300;

    // store: where QR pictures are served (none: their download fails).
    ReceivePeer(AuthPeer* auth, std::function<qint64()> nowSeconds, ObjectStore* store = nullptr);

    // The password the static code's reset asks ("" none: the reset needs no step).
    void setResetPassword(const QString& sn, const QString& password) { m_accounts[sn].resetPassword = password; }
    void setKyc(const QString& sn, bool kyc) { m_accounts[sn].kyc = kyc; }
    QString addBank(const QString& sn, const QString& bankName, const QString& bankcode, const QString& cardNo,
                    const QString& holder, qint64 coolUntil = 0);
    // picture: the PNG sealed into the store; empty: no picture, only the text.
    QString addQr(const QString& sn, const QString& label, int qrKind, const QString& qrContent,
                  const QByteArray& picture);
    // Where the methods live when the pay-method module owns them: the list and
    // card numbers come from it (and QR methods have no picture).
    void useMethods(PayMethodPeer* methods) { m_methods = methods; }
    // A demo payee: one bank card and one QR method.
    void openDemo(const QString& sn);

    QString staticCode(const QString& sn);
    // Issued receive codes: content -> who, amount, asset, remark.
    struct Issued {
        QString sn, content, hash, asset, amount, remark;
        qint64 exp = 0;
    };
    const QList<Issued>& issued() const { return m_issued; }
    QStringList cancelled;  // code hashes withdrawn, in order
    int cardNoReads = 0;
    static QString newCode();

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

    // Whose receive code a content is: the static one (no amount) or one with an amount.
    struct Owner {
        QString sn;
        std::optional<Issued> amountCode;
    };
    std::optional<Owner> ownerOf(const QString& content) const;
    // The account's bank and QR methods as a payer's pay options.
    QList<Json> payOptionsOf(const QString& sn) const;

private:
    struct Method {
        Json item;
        QString cardNo;
        QString qrContent;
        QString objectKey;
        QByteArray contentKey;
    };
    struct Account {
        QString staticContent;
        QString resetPassword;
        bool kyc = true;
        QList<Method> methods;
    };
    Account& account(const QString& sn);
    SealedReply reset(const Json& body, const QString& sn);

    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    ObjectStore* m_store;
    PayMethodPeer* m_methods = nullptr;
    QHash<QString, Account> m_accounts;
    QList<Issued> m_issued;
    int m_nextPm = 500;
};

}  // namespace zk::peer
