// Start-up of the home bar: its repository and service, and the session's
// steps that remove an account's stored bars when the account is removed or
// the local data are wiped. The composition root calls it once, after the
// transport and the session service.
#pragma once

namespace zk {

class Clock;
class HttpProvider;

void registerHomeBarServices(HttpProvider* http, const Clock* clock);

}  // namespace zk
