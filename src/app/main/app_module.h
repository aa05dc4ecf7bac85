// What the launcher (main.cpp) hands to the app's module. The launcher maps
// nothing but Qt's widget libraries, draws its start-up window, and loads the
// module after that first frame; the module brings the rest (networking,
// storage, crypto) and starts the app inside the running event loop.
#pragma once

class QEvent;
class QObject;

extern "C" {

struct ZkAppLaunch {
    // The launcher's sizeof(ZkAppLaunch) and version: a module of another
    // build refuses to start.
    unsigned size;
    const char* version;
    // Set by the module: delivers an event through deliver, reporting what
    // escapes it like any uncaught error (the event then counts as not handled).
    bool (*guardEvent)(QObject* receiver, QEvent* event, bool (*deliver)(QObject*, QEvent*));
    // Set by the module: takes the app down after the event loop, while the
    // application object still exists.
    void (*finish)();
};

// "zk_app_start": true once the app is under way (a start that hands its link
// to a running copy quits the loop itself); false when it cannot start here.
typedef bool (*ZkAppStartEntry)(ZkAppLaunch* launch);
}
