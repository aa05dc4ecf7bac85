// The text an approval signature covers and the message of a signature that
// could not be made.
#pragma once

#include "services/account/sign_keys/sign_key_store.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class SignKeyAccess;

// sn|action|nonce, joined as they are (no trimming, no escaping).
QString approvalChallenge(const QString& sn, const QString& action, const QString& nonce);
// sn|action|nonce, then |summary when the summary text is not empty.
QString approvalChallengeTx(const QString& sn, const QString& action, const QString& nonce, const QString& txText);

// A text this device may sign, or why not. A code reveal and a login approval
// sign texts of the same shape with the same key, so each is built only from
// what its own page knows.
struct CheckedSignText {
    std::optional<QString> text;
    QString refusal;  // a short code when there is no text ("no_sn", "pipe", "action", "approval")
};

// The approval's text, refused without an sn or when sn, action or nonce holds
// "|" (the text would read two ways).
CheckedSignText approvalSignText(const QString& sn, const QString& action, const QString& nonce, const QString& txText);
// The reveal's sn|action|challenge, refused as an approval's is, and also when
// the server's action is not the message's own or the challenge is the nonce
// of an approval the page knows (its signature would approve that login).
CheckedSignText revealSignText(const QString& sn, const QString& ownAction, const QString& action,
                               const QString& challenge, const QStringList& approvalNonces);

// The signature of the active account sn over its approval challenge, made by
// keys. Never throws for a missing key: the outcome then has no signature.
// A text that may not be signed (no sn, a "|" in sn, action or nonce) is
// never handed to the key: the outcome names the refusal, which is reported
// to the device-sign diagnostics.
QCoro::Task<SignOutcome> signApprovalChecked(SignKeyAccess* keys, QString sn, QString action, QString nonce);
QCoro::Task<SignOutcome> signApprovalTxChecked(SignKeyAccess* keys, QString sn, QString action, QString nonce,
                                               QString txText);

// The key of signFailText, for a page that translates it again on a language change.
QString signFailKey(const SignOutcome& outcome, const QString& fallbackKey);
// "approval_sign_refused" for a refused text, "device_key_unavailable" when signing is impossible now, else the fallback key; translated.
QString signFailText(const SignOutcome& outcome, const QString& fallbackKey);

}  // namespace zk
