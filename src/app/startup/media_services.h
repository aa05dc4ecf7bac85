// The media cache's place in start-up: local start-up installs its store and
// enables it, the session removes and wipes its data, the life cycle pauses
// and resumes its maintenance.
#pragma once

namespace zk {

class AppLifecycle;

void registerMediaServices(AppLifecycle* lifecycle);

}  // namespace zk
