/*
 * Ties the system area's routes to the code that builds their pages. registerSystemPages runs once
 * the services exist and stores factories; controllers and views are made later, when a route is
 * shown. The system, languages and feedback pages get their controllers through bindings in the
 * registry, while the themes, text size and content width pages make their own and tie it to the
 * view. LanguagePickService takes another path: it builds a picker at once, pushes it and returns
 * a task for the answer.
 */
#include "features/system/pages/ui/register_system_pages.h"

#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/uncaught_error.h"
#include "core/router/router.h"
#include "features/system/pages/display_level_controllers.h"
#include "features/system/pages/feedback_controller.h"
#include "features/system/pages/system_controller.h"
#include "features/system/pages/themes_controller.h"
#include "features/system/pages/ui/feedback_view.h"
#include "features/system/pages/ui/languages_view.h"
#include "features/system/pages/ui/system_views.h"
#include "layout/shell_controller.h"
#include "layout/ui/chrome_on_show.h"
#include "locales/locales.h"
#include "platform/image/file_picker.h"
#include "repositories/system/app/app_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/open_web_page.h"
#include "routing/pick_routes.h"
#include "routing/route_binding.h"
#include "routing/root_navigator.h"
#include "routing/ui/pick_page.h"
#include "services/display/content_width_service.h"
#include "services/display/text_scale_service.h"
#include "services/files/file_service.h"
#include "services/system/locales/lang_pack_source.h"
#include "services/system/pages/system_page_parts.h"
#include "services/update/update_service.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLocale>
#include <QPointer>

namespace zk {

namespace register_system_pages_detail {

void back() { safeBack(routePath(RouteId::mainSystem)); }

// Null when there are no locales, no downloader, or a downloader of another kind; otherwise the
// result shares ownership with the downloader.
std::shared_ptr<LangPackSource> packSource(Locales* locales) {
    return locales ? std::dynamic_pointer_cast<LangPackSource>(locales->downloader()) : nullptr;
}

QCoro::Task<bool> confirmLeave(ConfirmDialogArgs args) { return confirmDialog(std::move(args)); }

FeedbackPorts feedbackPorts(const SystemPagesDeps& deps) {
    FeedbackPorts p;
    // The window phase binds the host's picker once the window's file dialog is set.
    fillFeedbackServicePorts(p, deps.files, deps.app, [] { return tryFind<FilePickSource>(); });
    p.busy = [](const Rx<QString>& caption) -> std::function<void()> { return showBusy(caption); };
    p.toast = [](const Result& r) { SnackbarUtil::show(r); };
    p.confirm = &confirmLeave;
    p.back = &back;
    // The QPointer turns null when the service is destroyed, so a late call gets an empty version
    // and build 0 instead of reading a dead object.
    p.installed = [updates = QPointer<UpdateService>(deps.updates)] {
        return updates ? std::pair<QString, qint64>{updates->version().get(), updates->build().get()}
                       : std::pair<QString, qint64>{};
    };
    return p;
}

// Opens a route of the tree; the router is made after the pages are set.
void openRoute(RouteId id) {
    // Looked up at the time of the tap, not at registration, when there may be no router; without
    // one the call does nothing.
    auto* r = tryFind<Router>();
    if (!r) return;
    // A route that fails to open is logged and the present page stays usable; the exception does
    // not travel on into the caller's event handling.
    try {
        r->open(routePath(id));
    } catch (const std::exception& e) {
        qWarning() << "system page: cannot open" << routePath(id) << e.what();
    }
}

// Keeps what a page's view uses for as long as the view.
template <typename T>
void keepWith(QObject* view, std::shared_ptr<T> held) {
    // The empty lambda is there for its capture: the connection owns the shared pointer and lets
    // go of it with the view. The view's own destructor body has run by the time destroyed is
    // emitted, so it can still use the controller.
    QObject::connect(view, &QObject::destroyed, [held = std::move(held)] {});
}

// For pages without registry bindings: build makes the view and sees to its controller's lifetime
// itself.
template <typename Build>
PageSpec plainPage(Build build) {
    PageSpec spec;
    spec.page = [build](const RoutePage&, QWidget* parent) -> QWidget* { return build(parent); };
    return spec;
}

}  // namespace register_system_pages_detail

LanguagePickService::LanguagePickService(Locales& locales, RootNavigator& nav, Registry& reg)
    : m_locales(locales), m_nav(nav), m_reg(reg) {}

QCoro::Task<std::optional<QString>> LanguagePickService::pickLanguage(QString value, std::optional<QStringList> only,
                                                                      QString title) {
    // Carries the tag under which the controller was registered from putPickController to
    // pushPickPage, so both calls must be given the same variable.
    QString tag;
    auto* controller = putPickController(
        m_reg,
        std::make_unique<LanguagesController>(&m_locales, nullptr,
                                              LangPickArgs{std::move(value), std::move(only), std::move(title)}),
        QStringLiteral("lang-pick"), tag);
    // Comes before the view, whose constructor draws the rows straight away from the controller's
    // state.
    controller->start();
    RootNavigator* nav = &m_nav;
    auto* page = new LanguagesView(*controller, [nav](std::optional<QString> code) {
        // The result travels as std::any. A choice must be stored as exactly a QString to match
        // pushPickPage<QString>; an empty any stands for leaving without a choice.
        nav->pop(code ? std::any(*code) : std::any());
    });
    return pushPickPage<QString>(m_reg, controller, page, tag);
}

// The factories outlive this call, so they hold deps, or single pointers from it, by value. The
// bag of parts is held by address and has to stay alive as long as the system page can be built.
void registerSystemPages(SystemPageParts& parts, SystemPagesDeps deps) {
    namespace d = register_system_pages_detail;
    PageSpec system;
    // A page opened above and closed again leaves the controller in force: its
    // view outlives the visit.
    system.bindings.push_back(bindController<SystemController>(
        [parts = &parts, deps] {
            SystemDeps s;
            s.reports = deps.reports;
            s.updates = deps.updates;
            s.themes = deps.themes;
            s.open = &d::openRoute;
            WebPageHost* web = deps.web;
            s.openWeb = [web](const QVariantMap& args) { return openWebPageIn(web, args); };
            return std::make_unique<SystemController>(*parts, std::move(s));
        },
        DepMode::put));
    system.page = [shell = deps.shell](const RoutePage&, QWidget* parent) -> QWidget* {
        auto* view = new SystemView(find<SystemController>(), parent);
        // Without a shell an empty ShellChrome is made, so ChromeOnShow receives an object in both
        // cases.
        std::unique_ptr<ShellChrome> chrome = shell ? shell->pageChrome() : std::make_unique<ShellChrome>();
        new ChromeOnShow(view, std::move(chrome), [] { return zk::tr(QStringLiteral("system")); });
        return view;
    };
    AppPages::setPage(RouteId::mainSystem, std::move(system));

    if (Locales* locales = deps.locales) {
        PageSpec languages;
        languages.bindings.push_back(bindController<LanguagesController>(
            [locales] {
                LanguagesPorts ports;
                ports.back = &d::back;
                // The nullopt is what makes this the page role: the view then offers downloads and
                // switches on a tap instead of answering a code.
                return std::make_unique<LanguagesController>(locales, d::packSource(locales), std::nullopt, ports);
            },
            DepMode::create));
        languages.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
            auto& c = find<LanguagesController>();
            c.start();
            // The empty close is allowed because this controller has no pick arguments, and the
            // view calls close in the picker role alone.
            return new LanguagesView(c, {}, parent);
        };
        AppPages::setPage(RouteId::languages, std::move(languages));
    }

    // Set even when themes is null: ThemesController then reports light as present and applies
    // nothing.
    AppPages::setPage(RouteId::themes, d::plainPage([themes = deps.themes](QWidget* parent) -> QWidget* {
        auto controller = std::make_shared<ThemesController>(themes, &d::back);
        auto* view = new ThemesView(*controller, parent);
        // Moving the shared pointer leaves the controller where it is, so the reference the view
        // took stays valid. Without this call the controller would die when the lambda returns.
        d::keepWith(view, std::move(controller));
        return view;
    }));
    // The controller takes the service by reference, so a null one must be ruled out before the
    // page is set.
    if (TextScaleService* textScale = deps.textScale) {
        AppPages::setPage(RouteId::textScale, d::plainPage([textScale](QWidget* parent) -> QWidget* {
            auto controller = std::make_shared<TextScaleController>(*textScale);
            auto* view = new TextScaleView(*controller, parent);
            d::keepWith(view, std::move(controller));
            return view;
        }));
    }
    if (ContentWidthService* contentWidth = deps.contentWidth) {
        AppPages::setPage(RouteId::contentWidth, d::plainPage([contentWidth](QWidget* parent) -> QWidget* {
            auto controller = std::make_shared<ContentWidthController>(*contentWidth);
            auto* view = new ContentWidthView(*controller, parent);
            d::keepWith(view, std::move(controller));
            return view;
        }));
    }

    PageSpec feedback;
    feedback.bindings.push_back(bindController<FeedbackController>(
        [deps] {
            // The second argument is the territory part of the system locale's name: "de_DE" gives
            // "DE", and a name without an underscore, such as "C", gives an empty string.
            return std::make_unique<FeedbackController>(d::feedbackPorts(deps),
                                                        QLocale::system().name().section(QLatin1Char('_'), 1, 1));
        },
        DepMode::create));
    feedback.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new FeedbackView(find<FeedbackController>(), parent);
    };
    AppPages::setPage(RouteId::feedback, std::move(feedback));
}

}  // namespace zk
