// SignKeyAccess over the process SignKeyStore.
#pragma once

#include "services/account/device_trust/sign_key_access.h"

#include <QPointer>

namespace zk {

class SignKeyStoreAccess : public SignKeyAccess {
public:
    // store is not owned and must outlive the access.
    explicit SignKeyStoreAccess(SignKeyStore* store) : m_store(store) {}

    QCoro::Task<SignKeyState> state(QString sn) override;
    QCoro::Task<QString> ensureKeyForSn(QString sn) override;
    QCoro::Task<SignOutcome> signStringChecked(QString sn, QString text) override;

private:
    SignKeyStore& store() const;
    QPointer<SignKeyStore> m_store;
};

}  // namespace zk
