// The process entry, a launcher: allocator settings, the application, and a
// start-up window drawn before anything else is mapped. In the turn after that
// window's first frame it loads the app's module (app_module.h), which maps
// the rest and composes the app; the window goes when the app's window shows.
#include "app/main/app_identity.h"
#include "app/main/app_module.h"
#include "app/main/startup_splash.h"
#include "crypto/heap_settings.h"
#include "platform/trusted_module.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

ZkAppLaunch g_launch{sizeof(ZkAppLaunch), ZK_APP_VERSION, nullptr, nullptr};

bool deliver(QObject* receiver, QEvent* event) { return qApp->QApplication::notify(receiver, event); }

// Once the module is in, an exception escaping an event handler is reported
// like every uncaught error and the event counts as not handled; the app goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (g_launch.guardEvent) return g_launch.guardEvent(receiver, event, deliver);
        return QApplication::notify(receiver, event);
    }
};

void startModule() {
    QString failures;
    auto start =
        reinterpret_cast<ZkAppStartEntry>(zk::loadTrustedEntry("zemko_app.so", zk::moduleDirs(), "zk_app_start", &failures));
    if (start && start(&g_launch)) return;
    if (start) failures = QStringLiteral("the module refused to start (see the lines above)");
    qCritical().noquote() << "the app cannot start:" << failures;
    QMessageBox::critical(nullptr, QStringLiteral("Zem Ko"),
                          QStringLiteral("Zem Ko cannot start: its installation is incomplete or was changed.\n\n") +
                              failures);
    QCoreApplication::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    zk::applyHeapSettings();  // before the first allocation of size
    GuardedApplication app(argc, argv);
    zk::nameApplication();
    QApplication::setApplicationVersion(QStringLiteral(ZK_APP_VERSION));

    QPointer<StartupSplash> splash;
    if (anotherCopyAnswers()) {
        QTimer::singleShot(0, &app, startModule);
    } else {
        splash = new StartupSplash(startModule);
        splash->show();
    }
    const int code = app.exec();
    if (g_launch.finish) g_launch.finish();
    delete splash.data();
    return code;
}
