// The app as src/app/main/main.cpp starts it (allocator settings, the
// composition root), driven through a first start and a sign-in against a
// running test peer, for bench/alert_memory.sh: the lock is set as a first
// start sets it, the account of the peer's --sn signs in with a session of the
// key exchange, and the app then waits at the dashboard for its friend's
// message. Prints, each on its own line:
//   "at-dashboard"      signed in, the home page shown
//   "alert-done STATE"  the first alert's sound was handed on (STATE: played,
//                       refused or unavailable); media-module=0|1 after it
// Usage: zk_bench_alert_memory_app SERVER_URL SN
#include "app/startup/ui/app_composition.h"
#include "core/json.h"
#include "core/net/constants.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "crypto/heap_settings.h"
#include "features/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "platform/media/media_backend.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/app_lock/app_lock_service.h"
#include "services/auth/auth_service.h"
#include "services/im/im_alert_sound.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <functional>

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Checks every 20 ms until ready says so; false after capMs.
QCoro::Task<bool> until(std::function<bool()> ready, int capMs) {
    QTimer tick;
    tick.setInterval(20);
    for (int waited = 0; waited < capMs; waited += 20) {
        if (ready()) co_return true;
        tick.start();
        co_await tick;
    }
    co_return ready();
}

QCoro::Task<> drive(QString sn) {
    using namespace zk;
    RootWindow* window = co_await composeApp({});
    if (!window) {
        say(QStringLiteral("failed: no window"));
        QCoreApplication::exit(1);
        co_return;
    }
    window->show();
    // A fresh profile asks for a new app lock first: that screen is put aside
    // and the lock set as its last step sets it.
    if (!co_await until([] { return tryFind<UnlockController>() != nullptr; }, 60000)) {
        say(QStringLiteral("failed: no lock screen"));
        QCoreApplication::exit(1);
        co_return;
    }
    for (OverlayEntry* e : find<OverlayHost>().entries())
        if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
    co_await until([] { return !tryFind<UnlockController>(); }, 60000);
    co_await find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::password);

    AuthService& auth = find<AuthService>();
    if ((co_await auth.keyExchange()).result != KeyExchangeResult::success) {
        say(QStringLiteral("failed: key exchange"));
        QCoreApplication::exit(1);
        co_return;
    }
    co_await auth.login(Json{{"token", toStd(auth.token())}, {"sn", toStd(sn)}});
    const bool home = co_await until(
        [] { return !bootState().shellSwitching && currentRouteName().startsWith(QStringLiteral("/home")); }, 60000);
    say(home ? QStringLiteral("at-dashboard") : QStringLiteral("failed: not at the dashboard: ") + currentRouteName());
    if (!home) {
        QCoreApplication::exit(1);
        co_return;
    }

    const ThemeAlertSound* sound = tryFind<ThemeAlertSound>();
    if (!sound) {
        say(QStringLiteral("failed: no alert sound"));
        QCoreApplication::exit(1);
        co_return;
    }
    const bool alerted =
        co_await until([sound] { return sound->sounds().state() != EventSounds::State::unopened; }, 120000);
    const EventSounds::State state = sound->sounds().state();
    const char* name = !alerted                               ? "none"
                       : state == EventSounds::State::playing ? "played"
                       : state == EventSounds::State::failed  ? "refused"
                                                              : "unavailable";
    say(QStringLiteral("alert-done %1 media-module=%2").arg(QLatin1String(name)).arg(mediaBackendLoaded() ? 1 : 0));
}

}  // namespace

int main(int argc, char** argv) {
    zk::applyHeapSettings();  // before the first allocation of size
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zem Ko"));
    QApplication::setApplicationName(QStringLiteral("Zem Ko"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zemko"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s SERVER_URL SN\n", argv[0]);
        return 2;
    }
    zk::Constants::overrideServer(QUrl(args.at(1)));
    zk::runDetached(drive(args.at(2)), QStringLiteral("bench"));
    const int code = app.exec();
    zk::closeComposition();
    return code;
}
