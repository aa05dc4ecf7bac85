// The signed-in session's password hasher as the kit's password field needs it.
// The session registers its implementation in the registry under this type.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class SessionPassHasher {
public:
    virtual ~SessionPassHasher() = default;
    // The verifier text of password with the given salt (the server's nonce).
    virtual QCoro::Task<QString> hashWithSalt(QString password, QString salt) = 0;
};

}  // namespace zk
