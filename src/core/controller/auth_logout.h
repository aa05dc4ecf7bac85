// The part of the session service a page needs to sign the user out. The
// session service provides it; start-up registers it in the registry under
// this type.
#pragma once

#include <qcoro/qcorotask.h>

namespace zk {

class AuthLogout {
public:
    virtual ~AuthLogout() = default;
    // Signs out when a user is signed in and no sign-out is running; reports its
    // own failures to the user.
    virtual QCoro::Task<> logout() = 0;
};

}  // namespace zk
