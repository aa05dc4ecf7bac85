#include "services/account/device_trust/store_access/sign_key_store_access.h"

#include <stdexcept>

namespace zk {

SignKeyStore& SignKeyStoreAccess::store() const {
    if (!m_store) throw std::logic_error("sign keys: the store is gone");
    return *m_store;
}

QCoro::Task<SignKeyState> SignKeyStoreAccess::state(QString sn) {
    co_return co_await store().state(QString(), sn);
}

QCoro::Task<QString> SignKeyStoreAccess::ensureKeyForSn(QString sn) {
    co_return co_await store().ensureKeyForSn(sn);
}

QCoro::Task<SignOutcome> SignKeyStoreAccess::signStringChecked(QString sn, QString text) {
    co_return co_await store().signStringChecked(QString(), sn, text);
}

}  // namespace zk
