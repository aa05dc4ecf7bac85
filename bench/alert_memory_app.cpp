// The app as the launcher and its module start it (allocator settings, names,
// composition root, the trim after the dashboard), driven through a first start and a sign-in against a
// running test peer, for bench/alert_memory.sh: the lock is set as a first
// start sets it, the account of the peer's --sn signs in with a session of the
// key exchange, and the app then waits at the dashboard for its friend's
// message. Prints, each on its own line:
//   "at-dashboard"      signed in, the home page shown
//   "alert-done STATE"  the first alert's sound was handed on (STATE: played,
//                       refused or unavailable); media-module=0|1 after it
// With "media" as a third argument it plays the anchor instead: the app's own
// alert sound off, the same WAV played through the media module's sound
// effect when the message has come in (the unread count rose), as alerts
// were played before they became event sounds.
// Usage: zk_bench_alert_memory_app SERVER_URL SN [media]
#include "app/main/app_identity.h"
#include "app/main/dashboard_trim.h"
#include "app/startup/app_extensions.h"
#include "app/startup/ui/app_composition.h"
#include "core/crypto_runtime.h"
#include "core/json.h"
#include "core/net/constants.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "crypto/heap_settings.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "platform/media/media_backend.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/chat/im/im_alert_sound.h"
#include "services/chat/im/im_notifier.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

// What a sign-in call answers for sn, with the session's token.
zk::Json signInReply(const QString& token, const QString& sn) {
    return zk::Json{{"token", zk::toStd(token)}, {"sn", zk::toStd(sn)}};
}

// The anchor: the alert's WAV through the media module, once the message is in.
QCoro::Task<> playThroughMedia(int unreadBefore) {
    using namespace zk;
    const bool came =
        co_await until([unreadBefore] { return find<AppExtensions>().imCounts.unread().get() > unreadBefore; }, 120000);
    const QString path =
        QDir::temp().filePath(QStringLiteral("zk-bench-alert-%1.wav").arg(QCoreApplication::applicationPid()));
    QFile source(ThemeAlertSound::resourcePath());
    QFile out(path);
    if (!came || !source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(source.readAll()) < 0) {
        say(QStringLiteral("failed: no message or no sound file"));
        QCoreApplication::exit(1);
        co_return;
    }
    out.close();
    MediaBackend* backend = mediaBackend();
    static std::unique_ptr<SoundEffect> effect;  // plays on after this returns
    if (backend) effect = backend->openSound(path);
    if (effect) effect->play();
    say(QStringLiteral("alert-done %1 media-module=%2")
            .arg(effect ? QStringLiteral("media") : QStringLiteral("unavailable"))
            .arg(mediaBackendLoaded() ? 1 : 0));
}

QCoro::Task<> drive(QString sn, bool media) {
    using namespace zk;
    RootWindow* window = co_await composeApp({});
    if (!window) {
        say(QStringLiteral("failed: no window"));
        QCoreApplication::exit(1);
        co_return;
    }
    window->show();
    trimAfterDashboard();  // as the module does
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
    const QString pin = QStringLiteral("2580");
    co_await find<AppLockService>().setPin(pin, UnlockType::password);

    AuthService& auth = find<AuthService>();
    if ((co_await auth.keyExchange()).result != KeyExchangeResult::success) {
        say(QStringLiteral("failed: key exchange"));
        QCoreApplication::exit(1);
        co_return;
    }
    const Json reply = signInReply(auth.token(), sn);
    co_await auth.login(reply);
    const bool home = co_await until(
        [] { return !bootState().shellSwitching && currentRouteName().startsWith(QStringLiteral("/home")); }, 60000);
    say(home ? QStringLiteral("at-dashboard") : QStringLiteral("failed: not at the dashboard: ") + currentRouteName());
    if (!home) {
        QCoreApplication::exit(1);
        co_return;
    }

    if (media) {
        find<ImNotifier>().setSoundOn(false);
        co_await playThroughMedia(find<AppExtensions>().imCounts.unread().get());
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
    QString name = QStringLiteral("unavailable");
    if (!alerted)
        name = QStringLiteral("none");
    else if (state == EventSounds::State::playing)
        name = QStringLiteral("played");
    else if (state == EventSounds::State::failed)
        name = QStringLiteral("refused");
    say(QStringLiteral("alert-done %1 media-module=%2").arg(name).arg(mediaBackendLoaded() ? 1 : 0));
}

}  // namespace

int main(int argc, char** argv) {
    zk::applyHeapSettings();  // before the first allocation of size
    zk::initCryptoRuntime();  // before the app can start a worker (core/crypto_runtime.h)
    QApplication app(argc, argv);
    zk::nameApplication();
    const QStringList args = QApplication::arguments();
    if (args.size() != 3 && !(args.size() == 4 && args.at(3) == QLatin1String("media"))) {
        std::fprintf(stderr, "usage: %s SERVER_URL SN [media]\n", argv[0]);
        return 2;
    }
    zk::Constants::overrideServer(QUrl(args.at(1)));
    zk::runDetached(drive(args.at(2), args.size() == 4), QStringLiteral("bench"));
    const int code = app.exec();
    zk::closeComposition();
    return code;
}
