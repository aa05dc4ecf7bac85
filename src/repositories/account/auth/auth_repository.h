// The "/auth/" endpoints the session calls itself.
#pragma once

#include "core/net/base_repository.h"

#include <qcoro/qcorotask.h>

namespace zk {

class AuthRepository : public BaseRepository {
public:
    explicit AuthRepository(HttpProvider* provider);

    // Tells the server the session ends; true when it accepted. silent: a
    // refusal is not shown (the session ends either way).
    QCoro::Task<bool> logout(bool silent);
};

}  // namespace zk
