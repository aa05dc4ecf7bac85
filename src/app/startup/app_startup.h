// The composition root's first phase: every long-lived service that needs no
// window, registered once, permanent, in start-up order. The window's phase
// (app/startup/ui/app_composition.h) runs after it.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AppStartup {
public:
    // The compiled-in pin list does not cover the https server: only the
    // pins-missing page may show.
    static bool tlsBlocked();
    // Registers every long-lived service, in order. Throws on a failure that
    // leaves the app unusable.
    static QCoro::Task<> init();
    // Where transcode files of earlier runs are swept from.
    static QString transcodeTempDir();
};

}  // namespace zk
