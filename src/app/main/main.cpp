// The process entry: error hooks, the pins-missing check, then the composition
// root. The splash page takes it from there.
#include "app/startup/app_startup.h"
#include "app/startup/single_instance.h"
#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/startup_pages.h"
#include "core/uncaught_error.h"
#include "crypto/heap_settings.h"
#include "layout/ui/root_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>

#include <qcoro/qcorotask.h>

namespace {

// An exception escaping an event handler is reported like every uncaught
// error and the event counts as not handled; the app goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        return zk::UncaughtError::guard([&] { return QApplication::notify(receiver, event); }, false,
                                        QStringLiteral("event"));
    }
};

}  // namespace

int main(int argc, char** argv) {
    zk::applyHeapSettings();  // before the first allocation of size
    zk::UncaughtError::installToolkitHook();
    GuardedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zem Ko"));
    QApplication::setApplicationName(QStringLiteral("Zem Ko"));
    QApplication::setApplicationVersion(QStringLiteral(ZK_APP_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("zemko"));

    if (zk::AppStartup::tlsBlocked()) {
        // Nothing else starts in this process.
        zk::setAppIcon();
        auto* w = new QMainWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(QStringLiteral("Zem Ko"));
        w->setCentralWidget(new zk::TlsPinMissingView());
        w->resize(960, 680);
        w->show();
        return app.exec();
    }
    const QStringList args = QApplication::arguments();
    const QString location = args.size() > 1 && zk::SingleInstance::acceptable(args.at(1)) ? args.at(1) : QString();
    // One running copy per user: a later start hands its link over and quits.
    zk::SingleInstance single(zk::SingleInstance::defaultFolder(), zk::SingleInstance::defaultName());
    if (single.handOff(location)) return 0;
    if (single.listen()) QObject::connect(&single, &zk::SingleInstance::received, &app, &zk::openLocation);

    zk::CompositionOptions options;
    options.deepLink = location;
    options.exitAfterFirstFrame = qEnvironmentVariable("ZK_EXIT_AFTER_FIRST_FRAME") == QLatin1String("1");
    // What the window's phase lets escape is reported like any uncaught error.
    zk::runDetached(zk::composeApp(std::move(options)), QStringLiteral("start-up"));
    const int code = app.exec();
    // The window, the router and the services go while the application is still there.
    zk::closeComposition();
    return code;
}
