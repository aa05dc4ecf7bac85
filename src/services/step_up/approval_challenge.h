// The text an approval signature covers and the message of a signature that
// could not be made.
#pragma once

#include "services/sign_keys/sign_key_store.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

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

// "device_key_unavailable" when signing is impossible now, else the fallback key; translated.
QString signFailText(const SignOutcome& outcome, const QString& fallbackKey);

}  // namespace zk
