#include "services/app_lock/screen_unlock_session.h"
#include "services/app_lock/unlock_biometrics.h"

namespace zk {

namespace unlock_ports_detail {
ScreenUnlockSession*& session() {
    static ScreenUnlockSession* s = nullptr;
    return s;
}
UnlockBiometrics*& biometrics() {
    static UnlockBiometrics* b = nullptr;
    return b;
}
}  // namespace unlock_ports_detail

ScreenUnlockSession* ScreenUnlockSession::current() { return unlock_ports_detail::session(); }
void ScreenUnlockSession::install(ScreenUnlockSession* session) { unlock_ports_detail::session() = session; }

UnlockBiometrics* UnlockBiometrics::current() { return unlock_ports_detail::biometrics(); }
void UnlockBiometrics::install(UnlockBiometrics* biometrics) { unlock_ports_detail::biometrics() = biometrics; }

}  // namespace zk
