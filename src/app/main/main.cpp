// The process entry: error hooks, the pins-missing check, the ordered start-up,
// then the window with the route tree. The splash page takes it from there.
#include "routing/boot_state.h"
#include "routing/app_pages.h"
#include "app/startup/app_startup.h"
#include "app/startup/ui/app_pages_setup.h"
#include "app/startup/platform_service.h"
#include "app/startup/ui/image_capture_setup.h"
#include "app/startup/ui/lock_screen_setup.h"
#include "app/startup/ui/platform_ui_setup.h"
#include "app/startup/ui/startup_pages.h"
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "app/ui/unavailable_page.h"
#include "layout/ui/page_view_host.h"
#include "platform/channels/screen_host.h"
#include "layout/ui/root_window.h"
#include "services/display/content_width_service.h"
#include "services/display/ui/content_width_scope.h"
#include "services/display/ui/desktop_privacy_mask.h"
#include "services/display/ui/text_scale_scope.h"
#include "services/display/screen_service.h"
#include "services/display/text_scale_service.h"
#include "services/display/ui/theme_applier.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/snackbar_presenter.h"

#include <QApplication>
#include <QPointer>
#include <QDebug>
#include <QMainWindow>

#include <qcoro/qcorotask.h>

#include <exception>

namespace {

void showUnexpectedError() {
    zk::SnackbarUtil::show(zk::Result::fromError(QStringLiteral("An unexpected error occurred. Please try again.")));
}

// Uncaught errors of the event loop are printed and shown, never fatal.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            qCritical().noquote() << "未捕获异常:" << e.what();
            showUnexpectedError();
        } catch (...) {
            qCritical().noquote() << "未捕获异常: unknown";
            showUnexpectedError();
        }
        return false;
    }
};

QMainWindow* showStandalone(QWidget* page, const QString& title) {
    auto* w = new QMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    w->setCentralWidget(page);
    w->resize(960, 680);
    w->show();
    return w;
}

// A location given on the command line ("/main/system") is opened as a deep
// link: the boot gate holds it until the start-up decision takes it.
QCoro::Task<> startApp(QString deepLink) {
    using namespace zk;
    try {
        auto init = AppStartup::init();
        co_await init;
    } catch (const std::exception& e) {
        qCritical().noquote() << "start-up failed:" << e.what();
        showStandalone(new StartupFailedView(QString::fromUtf8(e.what()), [] { QApplication::quit(); }),
                       QStringLiteral("Zem Ko"));
        co_return;
    }
    Registry& reg = Registry::instance();
    Themes& themes = find<Themes>();
    new ThemeApplier(themes, qApp);
    reg.put(std::make_unique<TextScaleService>(), {}, true);
    reg.put(std::make_unique<ContentWidthService>(), {}, true);
    // The screen channel's native side before the service that calls it.
    auto* screenHost = reg.put(std::make_unique<ScreenHost>(), {}, true);
    reg.put(std::make_unique<ScreenService>(), {}, true);
    reg.put<Dialogs>(std::make_unique<OverlayDialogs>(), {}, true);
    installLockScreen();
    installImageCapture();
    auto* presenter = new SnackbarPresenter(qApp);
    presenter->install();
    find<AppLifecycle>().attach(qApp);

    registerFoundationPages();
    auto* router = new Router(AppPages::routes().front(), qApp);
    Router::setInstance(router);
    // Holds a page took on the screen end with the page.
    auto* holds = new ScreenHoldObserver(router);
    holds->follow(router, &Router::pageRemoved);
    BootState::bootGateArmed = true;
    // Every page sits inside the text scale and content width scopes.
    RootWindow::setAreaWrapper([](QWidget* area, QWidget* parent) -> QWidget* {
        return new TextScaleScope(new ContentWidthScope(area), parent);
    });
    auto* window = new RootWindow(router);
    // A route whose builder fails shows the "not available yet" page.
    window->pages()->setFallback([](const RoutePage&, const RouteEntry* entry, QWidget* parent) -> QWidget* {
        return new UnavailablePage(entry->title.value_or(QString()), false, parent);
    });
    new DesktopPrivacyMask(window->centralWidget(), &screenHost->maskRequested());
    installPlatformUi(PlatformService::to().pf(), [window = QPointer<QWidget>(window)]() -> QWidget* { return window; });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(1180, 780);
    router->open(QStringLiteral("/"));
    if (deepLink.startsWith(QLatin1Char('/'))) router->open(deepLink);
    window->show();
}

}  // namespace

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zem Ko"));
    QApplication::setApplicationName(QStringLiteral("Zem Ko"));
    QApplication::setApplicationVersion(QStringLiteral(ZK_APP_VERSION));

    if (zk::AppStartup::tlsBlocked()) {
        // Nothing else starts in this process.
        showStandalone(new zk::TlsPinMissingView(), QStringLiteral("Zem Ko"));
        return app.exec();
    }
    const QStringList args = QApplication::arguments();
    auto task = startApp(args.size() > 1 ? args.at(1) : QString());
    return app.exec();
}
