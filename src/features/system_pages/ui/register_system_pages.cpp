/*
 * Wires the system pages to their routes and supplies the language picker. registerSystemPages
 * fills one PageSpec per route: pages with a binding find their controller in the registry, while
 * the plain ones build what they need along with the view. The helpers in the detail namespace
 * adapt services to the ports the controllers expect, looking most of them up when called rather
 * than when registered. The picker takes another path: it registers its own controller under a
 * free tag, pushes a page and waits for the result.
 */
#include "features/system_pages/ui/register_system_pages.h"

#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/uncaught_error.h"
#include "features/system_pages/feedback_controller.h"
#include "features/system_pages/system_controller.h"
#include "features/system_pages/themes_controller.h"
#include "features/system_pages/ui/feedback_view.h"
#include "features/system_pages/ui/languages_view.h"
#include "features/system_pages/ui/system_views.h"
#include "layout/main_layout_controller.h"
#include "layout/ui/chrome_on_show.h"
#include "locales/locales.h"
#include "platform/image/file_picker.h"
#include "repositories/app/app_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/pick_routes.h"
#include "routing/route_binding.h"
#include "routing/root_navigator.h"
#include "routing/ui/pick_page.h"
#include "services/display/content_width_service.h"
#include "services/display/text_scale_service.h"
#include "services/files/file_service.h"
#include "services/locales/lang_pack_source.h"
#include "services/update/update_service.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLocale>

namespace zk {

namespace register_system_pages_detail {

void back() { safeBack(routePath(RouteId::mainSystem)); }

// Null when no Locales is registered or its downloader is of another type. The cast pointer shares
// ownership with the downloader, so the source stays alive as long as the caller holds it.
std::shared_ptr<LangPackSource> packSource() {
    Locales* locales = tryFind<Locales>();
    return locales ? std::dynamic_pointer_cast<LangPackSource>(locales->downloader()) : nullptr;
}

// Failure and absence both come back as an empty list: a missing picker is only logged, a
// PlatformPickError is also shown to the user. Other exceptions pass through to whoever awaits the
// task.
QCoro::Task<QList<FeedbackImage>> pickFeedbackImages() {
    QList<FeedbackImage> out;
    auto* picker = tryFind<FilePickSource>();
    if (!picker) {
        qWarning() << "feedback: no file picker is registered";
        co_return out;
    }
    PickOptions o;
    o.allowMultiple = true;
    o.shouldCompress = true;
    o.forceJpeg = true;
    o.maxSize = FeedbackController::kMaxImageBytes;
    QList<PickedFileData> picked;
    try {
        auto picking = picker->pickFiles(PickFileType::image, o);
        picked = co_await picking;
    } catch (const PlatformPickError& e) {
        SnackbarUtil::show(Result::fromError(e.message()));
        co_return out;
    }
    for (const PickedFileData& f : picked) out.append(FeedbackImage{f.name, f.bytes, f.extension});
    co_return out;
}

// Each port looks its service up at the moment of the call, so the ports can be built before the
// services exist. A missing service gives an empty answer instead of a crash: upload returns
// nullopt, post a default Result, installed an empty version with build 0.
FeedbackPorts feedbackPorts() {
    FeedbackPorts p;
    p.upload = [](QByteArray bytes, QString type, QString name) -> QCoro::Task<std::optional<QString>> {
        auto* files = tryFind<FileService>();
        if (!files) co_return std::nullopt;
        auto uploading = files->upload(std::move(bytes), std::move(type), std::move(name), QStringLiteral("feedback"));
        const std::optional<FileRecord> record = co_await uploading;
        if (!record) co_return std::nullopt;
        co_return QString(record->filekey);
    };
    p.post = [](Json body) -> QCoro::Task<Result> {
        auto* repo = tryFind<AppRepository>();
        if (!repo) co_return Result();
        auto posting = repo->submitFeedback(std::move(body));
        co_return co_await posting;
    };
    p.pickImages = &pickFeedbackImages;
    p.busy = [](const Rx<QString>& caption) -> std::function<void()> { return showBusy(caption); };
    p.toast = [](const Result& r) { SnackbarUtil::show(r); };
    p.confirm = [](ConfirmDialogArgs args) -> QCoro::Task<bool> {
        auto asking = confirmDialog(std::move(args));
        co_return co_await asking;
    };
    p.back = &back;
    p.installed = [] {
        auto* u = tryFind<UpdateService>();
        return u ? std::pair<QString, qint64>{u->version().get(), u->build().get()} : std::pair<QString, qint64>{};
    };
    return p;
}

// An empty any means the page was left without a choice.
void closeTop(std::any result) {
    if (auto* nav = tryFind<RootNavigator>()) nav->pop(std::move(result));
}

// Keeps what a page's view uses for as long as the view.
template <typename T>
void keepWith(QObject* view, std::shared_ptr<T> held) {
    // The lambda does nothing; its capture is the point. The connection owns the shared pointer
    // and goes away with the view, so the held object is released only after the view's own
    // destructor has run.
    QObject::connect(view, &QObject::destroyed, [held = std::move(held)] {});
}

// For pages without registry bindings: the spec keeps a copy of build and runs it each time the
// page is made, ignoring the route's arguments.
template <typename Build>
PageSpec plainPage(Build build) {
    PageSpec spec;
    spec.page = [build](const RoutePage&, QWidget* parent) -> QWidget* { return build(parent); };
    return spec;
}

}  // namespace register_system_pages_detail

// The free tag keeps this controller apart from the untagged one behind the languages page, and
// from a pick that is still open. start runs before the view is built, as it does on the languages
// page.
QCoro::Task<std::optional<QString>> pickLanguage(LangPickArgs args) {
    namespace d = register_system_pages_detail;
    const QString tag = freePickTag<LanguagesController>(QStringLiteral("lang-pick"));
    auto* controller = Registry::instance().put(
        std::make_unique<LanguagesController>(&find<Locales>(), nullptr, std::move(args)), tag);
    controller->start();
    auto* page = new LanguagesView(*controller, [](std::optional<QString> code) {
        // The any holds a plain QString, not the optional, because std::any gives a value back
        // only under its exact type and the page below is pushed for QString.
        d::closeTop(code ? std::any(*code) : std::any());
    });
    auto shown = pushPickPage<QString>(nullptr, controller, page, tag);
    std::optional<QString> out = co_await shown;
    co_return out;
}

QCoro::Task<std::optional<QString>> LanguagePickService::pickLanguage(QString value, std::optional<QStringList> only,
                                                                      QString title) {
    // The zk:: is needed: inside the class the bare name finds this method, which takes other
    // parameters, and hides the free function.
    auto pick = zk::pickLanguage(LangPickArgs{std::move(value), std::move(only), std::move(title)});
    std::optional<QString> out = co_await pick;
    co_return out;
}

void registerSystemPages() {
    namespace d = register_system_pages_detail;
    PageSpec system;
    // A page opened above and closed again leaves the controller in force: its
    // view outlives the visit.
    system.bindings.push_back(bindController<SystemController>(
        [] {
            SystemDeps deps;
            // Takes the registered parts if there are some, so a later controller can pick up the
            // same ones.
            deps.parts = findOrPut<SystemPageParts>();
            return std::make_unique<SystemController>(std::move(deps));
        },
        DepMode::put));
    system.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        auto* view = new SystemView(find<SystemController>(), parent);
        new ChromeOnShow(view, MainLayoutController::pageChrome(), [] { return zk::tr(QStringLiteral("system")); });
        return view;
    };
    AppPages::setPage(RouteId::mainSystem, std::move(system));

    PageSpec languages;
    languages.bindings.push_back(bindController<LanguagesController>(
        [] {
            LanguagesPorts ports;
            ports.back = &d::back;
            // With nullopt for the pick arguments the controller serves the settings page. It also
            // gets a pack source and a way back, neither of which the picker's controller
            // receives.
            return std::make_unique<LanguagesController>(&find<Locales>(), d::packSource(), std::nullopt, ports);
        },
        DepMode::create));
    languages.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        auto& c = find<LanguagesController>();
        c.start();
        // The empty callback marks the difference from the picker, where a choice closes the page
        // with a result.
        return new LanguagesView(c, {}, parent);
    };
    AppPages::setPage(RouteId::languages, std::move(languages));

    AppPages::setPage(RouteId::themes, d::plainPage([](QWidget* parent) -> QWidget* {
        Themes* themes = tryFind<Themes>();
        auto controller = std::make_shared<ThemesController>(themes, &d::back);
        // The view takes the controller by reference and the registry does not know it, so
        // keepWith must hold it for as long as the view exists. Themes may be null here and is
        // passed on as such.
        auto* view = new ThemesView(*controller, themes, parent);
        d::keepWith(view, std::move(controller));
        return view;
    }));
    AppPages::setPage(RouteId::textScale, d::plainPage([](QWidget* parent) -> QWidget* {
        return new TextScaleView(TextScaleService::to(), parent);
    }));
    AppPages::setPage(RouteId::contentWidth, d::plainPage([](QWidget* parent) -> QWidget* {
        return new ContentWidthView(ContentWidthService::to(), parent);
    }));

    PageSpec feedback;
    feedback.bindings.push_back(bindController<FeedbackController>(
        [] {
            // The second part of the locale name is the territory: "de_CH" gives "CH", while a
            // name without an underscore, such as "C", gives an empty string.
            return std::make_unique<FeedbackController>(d::feedbackPorts(),
                                                        QLocale::system().name().section(QLatin1Char('_'), 1, 1));
        },
        DepMode::create));
    feedback.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new FeedbackView(find<FeedbackController>(), parent);
    };
    AppPages::setPage(RouteId::feedback, std::move(feedback));
}

}  // namespace zk
