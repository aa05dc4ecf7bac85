// Sign-in with an identity provider: its diagnostic lines go to the local
// error log.
#pragma once

namespace zk {

// Call once the error report service is registered.
void registerOAuthDiagSink();

}  // namespace zk
