// Start-up of the file pipeline's services: the file repository and service,
// the memory caches' session and language hooks and the avatar cache's reach
// into storage and the session. The composition root calls it once, after the
// shared transport and the session service are registered.
#pragma once

namespace zk {

class HttpProvider;

void registerMediaFileServices(HttpProvider* http);

}  // namespace zk
