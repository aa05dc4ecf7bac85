// Push: the service over the host's push client, and its places in the
// session's life (report the token when a session starts, withdraw it when it
// ends, release or drop a held notification once start-up has decided).
#pragma once

namespace zk {

void registerPushService();

}  // namespace zk
