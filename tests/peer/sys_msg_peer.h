// The system-message and approval endpoints of the test peer:
// "/msg/system/list", the two-step "/msg/system/read" (a challenge for the
// message, then the code once the account's authenticator code and this
// device's signature over "sn|action|challenge" are right),
// "/device/approval-history" and "/device/approve" (an approval needs the
// signature over "sn|action|nonce[|summary]"; a rejection none), and
// "/device/trust-request", which keeps the device key an account files,
// "/device/approve-info" (the approval in focus or a decided one, with its
// "tx" when it has one) and the QR logins of a browser: "/auth/qr/scan" (the
// nonce, "expirein" of 120 s on the peer's clock, the scanner's sn, "trusted"
// once its device filed a key), "/auth/qr/confirm" (the signature over
// "sn|qrlogin|nonce" of the account that scanned) and "/auth/qr/reject".
// Signatures are checked by the verifier the test hands in, else against the
// filed Ed25519 key; without either none is valid.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class TestPeer;

class SysMsgPeer {
public:
    static QStringList paths();

    // One protected code: the list's entry and what the second read gives.
    struct Code {
        Json entry;    // {"id","action","field","at","exp","expired"}
        Json reveal;   // the second read's value
    };
    QList<Code> codes;
    bool canView = true;
    bool bareList = false;  // the list's value as a bare list
    QString totpCode = QStringLiteral("123456");
    // The first read's value in place of the message's challenge (a hostile server's).
    std::optional<Json> firstRead;

    std::optional<Json> pending;  // the approval in focus
    QList<Json> history;
    bool trusted = true;
    // Whether signature is this device's over text for sn; none: the filed key decides.
    std::function<bool(const QString& sn, const QString& text, const QString& signature)> verify;
    // The keys filed by "/device/trust-request": sn -> "ed25519:<base64>".
    QHash<QString, QString> deviceKeys;
    // The texts whose signatures were accepted, in order.
    QStringList signedTexts;
    // A summary text the approval signature covers ("" for none).
    QString summaryText;

    struct Call {
        QString path;
        Json body;
    };
    QList<Call> calls;
    int count(const QString& path) const;
    // The decisions taken: approval id to approved.
    QHash<QString, bool> decisions;

    // QR logins a browser shows, by id. state: "waiting", "scanned by <sn>",
    // "allowed for <sn>", "rejected", "expired".
    struct QrLogin {
        QString nonce;
        qint64 createdMs = 0;
        QString state = QStringLiteral("waiting");
        QString scannedBy;
    };
    static constexpr qint64 kQrLifeSec = 120;
    QHash<QString, QrLogin> qrLogins;
    // The peer's clock for the QR logins' lifetime.
    std::function<qint64()> nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // The sn a hostile server names in the scan reply (none: the scanner's own).
    std::optional<QString> qrScanSn;
    // A fresh QR login; answers its id (the code is "zemko:qrlogin:" and the id).
    QString newQrLogin();
    // The login's state as above; "unknown" for an id never made.
    QString qrLoginState(const QString& id);

    // The reply's plain map: {"state": 1, "value"} or {"state": -1, "key", "message"}.
    Json answer(const QString& path, const QString& sn, const Json& body);
    void install(TestPeer& api);

    // The demo's rows, at nowSec: a login from "Pixel 8" waiting for approval
    // for an hour (action "login", nonce "n-demo-1") and a protected e-mail
    // code "482913" for a withdrawal, valid for an hour.
    void seedDemo(qint64 nowSec);

private:
    Json read(const QString& sn, const Json& body);
    Json approve(const QString& sn, const Json& body);
    Json approveInfo(const Json& body) const;
    Json qrLogin(const QString& path, const QString& sn, const Json& body);
    bool signedBy(const QString& sn, const QString& text, const Json& signature);

    QHash<QString, QString> m_challenges;  // message id -> challenge
    int m_nextChallenge = 0;
    int m_nextQrLogin = 0;
};

}  // namespace zk::peer
