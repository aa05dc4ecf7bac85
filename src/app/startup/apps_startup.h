// Start-up of the apps catalogue: its repository among the server areas' and,
// once the feature gate holds its snapshot, the service (its init awaited)
// with the platform's icon picker and the session's steps.
#pragma once

#include <qcoro/qcorotask.h>

namespace zk {

class Clock;
class HttpProvider;

void registerAppsRepository(HttpProvider* http);
// needs: the repository, the feature gate, the session and the languages.
QCoro::Task<> registerAppsService(const Clock* clock);

}  // namespace zk
