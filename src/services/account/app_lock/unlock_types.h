// What a lock-screen request asks for and which step it is in; shared by the
// session service, which opens lock screens, and the lock screen itself.
#pragma once

namespace zk {

enum class UnlockMode { create, verify };
// verify: confirm the secret; read: open the app-lock key and restore the
// session; save: set a new secret.
enum class UnlockOperat { verify, read, save };
enum class BioGate { none, bio, pin, fallback, recheck };

}  // namespace zk
