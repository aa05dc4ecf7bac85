// The text an approval signature covers and the message of a signature that
// could not be made.
#pragma once

#include "services/sign_keys/sign_key_store.h"

#include <QString>

namespace zk {

// sn|action|nonce, then |summary when the summary text is not empty.
QString approvalChallengeTx(const QString& sn, const QString& action, const QString& nonce, const QString& txText);

// "device_key_unavailable" when signing is impossible now, else the fallback key; translated.
QString signFailText(const SignOutcome& outcome, const QString& fallbackKey);

}  // namespace zk
