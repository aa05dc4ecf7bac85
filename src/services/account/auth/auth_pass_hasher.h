// The kit's password field hashes with the pass hasher of the active account's
// session record (the one the key exchange negotiated).
#pragma once

#include "crypto/pass_hasher.h"
#include "services/account/auth/auth_service.h"
#include "services/session/user_safe_store.h"
#include "widgets/session_pass_hasher.h"

#include <QPointer>

#include <stdexcept>

namespace zk {

class AuthPassHasher : public SessionPassHasher {
public:
    explicit AuthPassHasher(AuthService* auth) : m_auth(auth) {}

    QCoro::Task<QString> hashWithSalt(QString password, QString salt) override {
        if (!m_auth) throw std::logic_error("the session is gone");
        auto hashed = m_auth->userSafe().passHasher().hashWithSalt(std::move(password), std::move(salt));
        co_return co_await hashed;
    }

private:
    QPointer<AuthService> m_auth;
};

}  // namespace zk
