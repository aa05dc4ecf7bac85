// What device trust and approvals need of the per-account signing keys. The
// device page always works with the active account's sn (login name empty);
// start-up hands the services the adapter over the registered SignKeyStore
// (store_access/), tests a stand-in.
#pragma once

#include "services/account/sign_keys/sign_key_store.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class SignKeyAccess {
public:
    virtual ~SignKeyAccess() = default;
    // Where the account's key lives (SignKeyStore::state with the empty login name).
    virtual QCoro::Task<SignKeyState> state(QString sn) = 0;
    // "algorithm:publicKey" of the account's key, made when missing; "" when none.
    virtual QCoro::Task<QString> ensureKeyForSn(QString sn) = 0;
    // The signature of the text's UTF-8 bytes, or why there is none.
    virtual QCoro::Task<SignOutcome> signStringChecked(QString sn, QString text) = 0;
};

}  // namespace zk
