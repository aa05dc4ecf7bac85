// The app's module: the pins-missing check, the one-copy rule and the
// composition root, started by the launcher after its first frame.
#include "app/main/app_module.h"

#include "app/main/dashboard_trim.h"
#include "app/startup/app_startup.h"
#include "app/startup/single_instance.h"
#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/startup_pages.h"
#include "core/crypto_runtime.h"
#include "core/uncaught_error.h"
#include "layout/ui/root_window.h"

#include <QApplication>
#include <QDebug>
#include <QMainWindow>

#include <qcoro/qcorotask.h>

#include <cstring>

namespace {

bool guardEvent(QObject* receiver, QEvent* event, bool (*deliver)(QObject*, QEvent*)) {
    return zk::UncaughtError::guard([&] { return deliver(receiver, event); }, false, QStringLiteral("event"));
}

QCoro::Task<> start(zk::CompositionOptions options) {
    zk::RootWindow* window = co_await zk::composeApp(std::move(options));
    if (window) zk::trimAfterDashboard();
}

void finish() {
    // The window, the router and the services go while the application is still there.
    zk::closeComposition();
}

}  // namespace

extern "C" Q_DECL_EXPORT bool zk_app_start(ZkAppLaunch* launch) {
    if (!launch || launch->size != sizeof(ZkAppLaunch) || !launch->version ||
        std::strcmp(launch->version, ZK_APP_VERSION) != 0) {
        qCritical().noquote() << "the app's module" << ZK_APP_VERSION << "does not belong to this launcher";
        return false;
    }
    // Before anything can start a worker (core/crypto_runtime.h).
    zk::initCryptoRuntime();
    launch->guardEvent = guardEvent;
    launch->finish = finish;
    zk::UncaughtError::installToolkitHook();

    if (zk::AppStartup::tlsBlocked()) {
        // Nothing else starts in this process.
        zk::setAppIcon();
        auto* w = new QMainWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(QStringLiteral("Zem Ko"));
        w->setCentralWidget(new zk::TlsPinMissingView());
        w->resize(960, 680);
        w->show();
        return true;
    }
    const QStringList args = QApplication::arguments();
    const QString location = args.size() > 1 && zk::SingleInstance::acceptable(args.at(1)) ? args.at(1) : QString();
    // One running copy per user: a later start hands its link over and quits.
    // It lives as long as the application.
    auto* single = new zk::SingleInstance(zk::SingleInstance::defaultFolder(), zk::SingleInstance::defaultName(), qApp);
    if (single->handOff(location)) {
        QCoreApplication::exit(0);
        return true;
    }
    if (single->listen()) QObject::connect(single, &zk::SingleInstance::received, qApp, &zk::openLocation);

    zk::CompositionOptions options;
    options.deepLink = location;
    options.exitAfterFirstFrame = qEnvironmentVariable("ZK_EXIT_AFTER_FIRST_FRAME") == QLatin1String("1");
    // What the window's phase lets escape is reported like any uncaught error.
    zk::runDetached(start(std::move(options)), QStringLiteral("start-up"));
    return true;
}
