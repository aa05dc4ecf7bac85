// The media cache's place in start-up: local start-up installs its store and
// enables it, the session removes and wipes its data, the life cycle pauses
// and resumes its maintenance.
#pragma once

#include "app/startup/splash_controller.h"

namespace zk {

class AppLifecycle;

void registerMediaServices(AppLifecycle* lifecycle);
// What the splash runs of the media pipeline once the local database is open.
LocalStartupHooks mediaStartupHooks();

}  // namespace zk
