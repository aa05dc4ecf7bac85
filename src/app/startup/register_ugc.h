// Start-up of user content: its client over the app's transport, the clock
// and the resident cache, kept in the app's UgcServices. The hosts register
// their target types and fill its hooks after this.
#pragma once

namespace zk {

class HttpProvider;
class ResidentCache;
struct TimeSource;
struct UgcServices;

// After the transport, the clock and the resident cache.
void registerUgc(UgcServices& ugc, HttpProvider* http, const TimeSource& time, ResidentCache* resident);

}  // namespace zk
