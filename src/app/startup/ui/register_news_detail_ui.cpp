#include "app/startup/ui/register_news_detail_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/external_open_ui.h"
#include "app/startup/ui/register_ugc_pages_ui.h"
#include "core/controller/base_binding.h"
#include "core/controller/ui/view_scope.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/content/news/detail/news_detail_controller.h"
#include "features/content/news/detail/ui/news_detail_view.h"
#include "page_parts/shop/catalog/ui/shop_catalog_pages.h"
#include "platform/oauth/external_launchers.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/content/news/news_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/home/apps/apps_service.h"
#include "services/files/file_service.h"
#include "services/content/news/news_service.h"
#include "services/content/news/news_video_files.h"
#include "services/content/news/ui/news_block_widgets.h"
#include "services/content/news/ui/news_report_sheet.h"
#include "services/content/news/ui/news_ugc_hooks.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "services/translate/server_translate_service.h"
#include "services/content/ugc/ugc_loaders.h"
#include "services/content/ugc/ugc_owner_controls.h"
#include "services/content/ugc/ugc_texts.h"
#include "services/content/ugc/ui/ugc_owner_tiles.h"
#include "page_parts/content/ugc/ui/ugc_area.h"
#include "page_parts/content/ugc/ui/ugc_comment_sheet.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/pick_reason_sheet.h"
#include "widgets/video_player_port.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>

namespace zk {

namespace register_news_detail_ui_detail {

// A staff account has a service that opens the news review.
bool holdsNewsReview(AppsService* apps) {
    if (!apps) return false;
    const QString review = routePath(RouteId::adminNews);
    for (const ServiceSort& sort : apps->sorts().get()) {
        for (const ServiceItem& item : sort.services) {
            if (item.route == review) return true;
        }
    }
    return false;
}

const ShopCatalogPages* catalogPagesIn(const AppExtensions& extensions) {
    for (const std::unique_ptr<ExtensionBag>& bag : extensions.windowBags)
        if (auto* pages = dynamic_cast<const ShopCatalogPages*>(bag.get())) return pages;
    return nullptr;
}

// Server videos play from a copy in the app's cache folder, fetched through
// the file service (its pinning applies) under the settings' media base and size cap.
NewsVideoFiles* videoFiles(const NewsDetailUiDeps& deps) {
    if (!deps.files) return nullptr;
    QPointer<FileService> files = deps.files;
    NewsVideoFiles::Fetch fetch = keepCaptures([files](QString url, DownloadCancel cancel, qint64 maxBytes,
                                          MediaPartFile* part) -> QCoro::Task<FetchResult> {
        if (!files) co_return FetchResult::of(FetchStatus::network);
        co_return co_await files->fetchUrl(std::move(url), std::move(cancel), maxBytes, {}, part);
    });
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/news_video");
    return Registry::instance().put(std::make_unique<NewsVideoFiles>(dir, std::move(fetch)), {}, true);
}

NewsMediaPorts mediaPorts(const NewsDetailUiDeps& deps) {
    NewsMediaPorts ports;
    ports.caches = deps.media;
    ports.players = deps.players;
    ports.lifecycle = deps.lifecycle;
    ports.time = *deps.time;
    if (NewsVideoFiles* videos = videoFiles(deps)) {
        QPointer<NewsVideoFiles> alive = videos;
        QPointer<NewsService> news = deps.service;
        ports.localFile = keepCaptures([alive, news](QString url) -> QCoro::Task<std::optional<QString>> {
            if (!alive || !news) co_return std::nullopt;
            const NewsConfig config = news->config().get();
            co_return co_await alive->localFile(std::move(url), config.mediabase, config.videomaxsize);
        });
    }
    return ports;
}

// The owner's switch sheet of an article: one switch row per kind, each
// putting itself back when the server refuses.
std::function<void(UgcAreaData, std::function<void(std::optional<UgcAreaData>)>)> ugcSettings(UgcServices* ugc,
                                                                                              QString newsid) {
    return [ugc, newsid](UgcAreaData area, std::function<void(std::optional<UgcAreaData>)> onSwitched) {
        const auto tile = [ugc, newsid, onSwitched](const QString& kind, bool value) -> QWidget* {
            UgcSwitchControl::Args a{1, newsid, kind, value, onSwitched};
            auto* control =
                new UgcSwitchControl(std::move(a), UgcControlPorts{ugc->repository.get(), &ugcToastFailure, {}});
            auto* row = new UgcSwitchTile(control, ugc->time);
            control->setParent(row);
            return row;
        };
        AppFormSheet* sheet = makeNewsUgcSettingsSheet(area, tile);
        runDetached([](AppFormSheet* s) -> QCoro::Task<> { co_await AppFormSheet::open(s); }(sheet),
                    QStringLiteral("news ugc settings"));
    };
}

}  // namespace register_news_detail_ui_detail

// The article's user content: the note and comment areas, the rant button
// and the comment sheet, all from the user-content module.
void fillUgcSeams(NewsDetailSeams& seams, UgcServices* ugc, UrlMediaCaches* caches, FileService* files) {
    seams.ugcArea = [ugc, caches](int type, const QString& target, const QString& kind, QWidget* parent) -> QWidget* {
        UgcAreaArgs args;
        args.type = type;
        args.target = target;
        args.kind = kind;
        args.onArea = [](const UgcAreaData&) {};
        auto* area = new UgcArea(std::move(args), ugcAreaDepsOf(*ugc), appUgcAreaParts(*ugc, caches), parent);
        area->setProperty("zk_ugc_refresh", 0);
        return area;
    };
    seams.refreshArea = [](QWidget* widget) {
        auto* area = qobject_cast<UgcArea*>(widget);
        if (!area) return;
        const int next = area->property("zk_ugc_refresh").toInt() + 1;
        area->setProperty("zk_ugc_refresh", next);
        const UgcAreaController& c = area->controller();
        area->setArgs(c.type(), c.target(), c.kind(), next);
    };
    seams.rantButton = [ugc](QWidget* parent, const UgcAreaData& data,
                             std::function<void(const UgcFormArea&, int)> accepted) -> QWidget* {
        auto* control = new UgcRantControl(data, &pickUgcRantReason, std::move(accepted),
                                           UgcControlPorts{ugc->repository.get(), &ugcToastFailure, {}});
        auto* button = new UgcRantButton(control, ugc->time, parent);
        control->setParent(button);
        return button;
    };
    seams.openComments = [ugc, files](QWidget* context, int type, const QString& target,
                                      std::function<void(qint64)> changed, std::function<void(bool)> closed) {
        UgcCommentSheetDeps deps = ugcCommentSheetDeps(*ugc, type, files);
        auto any = std::make_shared<bool>(false);
        auto run = [](QWidget* context, int type, QString target, UgcCommentSheetDeps deps,
                      std::function<void(qint64)> changed, std::function<void(bool)> closed,
                      std::shared_ptr<bool> any) -> QCoro::Task<> {
            std::function<void(int)> told = [changed, any](int delta) {
                *any = true;
                if (changed) changed(delta);
            };
            auto sheet = openUgcCommentSheet(context, type, std::move(target), std::move(deps), std::move(told));
            co_await std::move(sheet);
            if (closed) closed(*any);
        };
        runDetached(run(context, type, target, std::move(deps), std::move(changed), std::move(closed), any),
                    QStringLiteral("news comments"));
    };
}

NewsDetailSeams& registerNewsDetailUi(AppExtensions& extensions, NewsDetailUiDeps deps) {
    namespace d = register_news_detail_ui_detail;
    Registry& reg = Registry::instance();
    NewsDetailSeams& seams = *reg.put(std::make_unique<NewsDetailSeams>(), {}, true);
    if (extensions.ugc.repository) fillUgcSeams(seams, &extensions.ugc, deps.media, deps.files);
    NewsService* service = &needPart(deps.service, "news.service");
    const TimeSource time = needPart(deps.time, "time");
    const NewsMediaPorts media = d::mediaPorts(deps);

    // User content under articles, and the report sheet for the shop's report actions.
    registerNewsUgcHooks(extensions.ugc, NewsUgcHookDeps{media, [](QString newsid) {
                                                             openRoute(RouteId::newsDetail, {}, std::any(newsid));
                                                         }});
    if (deps.storefront && !deps.storefront->reportSheet) {
        deps.storefront->reportSheet = []() -> QCoro::Task<std::optional<ShopReport>> {
            const std::optional<ReportInput> input = co_await pickReport();
            if (!input) co_return std::nullopt;
            co_return ShopReport{QString::number(input->reason), input->detail, input->evidenceurl};
        };
    }
    if (auto* catalog = const_cast<ShopCatalogPages*>(d::catalogPagesIn(extensions));
        catalog && !catalog->reportSheet) {
        catalog->reportSheet = []() -> QCoro::Task<std::optional<ShopCatalogReport>> {
            const std::optional<ReportInput> input = co_await pickReport();
            if (!input) co_return std::nullopt;
            co_return ShopCatalogReport{input->reason, input->detail, input->evidenceurl};
        };
    }

    // The staff calls' own client, as long as the route table keeps the page.
    auto admin = std::make_shared<AdminRepository>(&needPart(deps.http, "session.http"));
    UgcServices* ugc = &extensions.ugc;
    ResidentCache* cache = deps.cache;
    AppsService* apps = deps.apps;
    NewsDetailSeams* parts = &seams;
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[service, cache, time, ugc, apps, admin](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        const QString tag = QString::number(page.id);
        if (routeScopeHolds<NewsDetailController>(registry, tag)) return;
        const QString* arg = std::any_cast<QString>(&page.arguments);
        const QString newsid = arg ? *arg : QString();
        BaseBinding<NewsDetailController>(
            [service, cache, time, ugc, apps, admin, newsid] {
                NewsDetailDeps dd;
                dd.repository = &Registry::instance().find<NewsRepository>();
                dd.service = service;
                dd.cache = cache;
                dd.time = time;
                if (ugc->repository) {
                    UgcRepository* repo = ugc->repository.get();
                    UgcShapeDiag* diag = &ugc->shapeDiag;
                    dd.loadArea = [repo, diag](QString id) { return loadUgcArea(repo, diag, std::move(id)); };
                }
                dd.moderate = [admin](QString id, int action, QString reason) {
                    return admin->moderate(std::move(id), action, std::move(reason));
                };
                dd.officialNote = [admin](QString id, Json note) {
                    return admin->officialNote(std::move(id), std::move(note));
                };
                QPointer<AppsService> staff = apps;
                dd.canOperate = [staff] { return register_news_detail_ui_detail::holdsNewsReview(staff); };
                dd.appLang = [] { return ServerTranslateService::appLang(); };
                dd.needsTranslation = [](QString lang) { return ServerTranslateService::needs(lang); };
                dd.toast = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
                // This host has no share sheet: the text goes to the clipboard.
                dd.share = [](QString text) {
                    if (QClipboard* board = QGuiApplication::clipboard()) board->setText(text);
                    SnackbarUtil::say(zk::tr(QStringLiteral("news_share_copied")), MessageType::success);
                };
                dd.openExternal = [](QString url) {
                    runDetached(openInBrowserOrSay(url), QStringLiteral("news source"));
                };
                dd.pickMore = [](QStringList entries) -> QCoro::Task<std::optional<QString>> {
                    const std::any answer = co_await AppFormSheet::open(makeNewsMoreSheet(entries));
                    if (const auto* entry = std::any_cast<QString>(&answer)) co_return QString(*entry);
                    co_return std::nullopt;
                };
                dd.pickReport = [] { return pickReport(); };
                dd.pickReason = [](QString titleKey) { return pickReason(PickReasonArgs{zk::tr(titleKey), {}, true}); };
                dd.promptNote = [](QString current) {
                    PromptOptions o;
                    o.icon = AppIcons::themed(AppIcon::verifiedUser);
                    o.initial = std::move(current);
                    o.maxLength = 500;
                    o.maxLines = 5;
                    return promptDialog(zk::tr(QStringLiteral("admin_official_note")), std::move(o));
                };
                dd.confirmDelete = [] {
                    ConfirmDialogArgs a;
                    a.title = zk::tr(QStringLiteral("news_delete_title"));
                    a.content = zk::tr(QStringLiteral("news_delete_desc"));
                    a.confirmText = zk::tr(QStringLiteral("delete"));
                    a.danger = true;
                    return confirmDialog(std::move(a));
                };
                QPointer<NewsService> news = service;
                dd.canPublish = keepCaptures([news]() -> QCoro::Task<bool> {
                    if (!news) co_return false;
                    co_return co_await news->canPublish();
                });
                dd.openEdit = [](NewsDetail detail) { openRoute(RouteId::newsPublish, {}, std::any(detail)); };
                dd.back = [] { safeBack(routePath(RouteId::home)); };
                // The owner's statistics and blocked users, the user-content pages' own.
                dd.openStats = [ugc](QString id) {
                    runDetached(openUgcStats(*ugc, std::move(id)), QStringLiteral("news stats"));
                };
                dd.openBlocks = [ugc] { runDetached(openUgcBlocks(*ugc), QStringLiteral("news blocks")); };
                if (ugc->repository) dd.openSettings = register_news_detail_ui_detail::ugcSettings(ugc, newsid);
                return std::make_unique<NewsDetailController>(std::move(dd), newsid);
            },
            DepMode::create, tag)
            .apply(registry);
    }});
    entry.page = [media, time, parts](const RoutePage& page, QWidget* parent) -> QWidget* {
        auto& c = Registry::instance().find<NewsDetailController>(QString::number(page.id));
        NewsDetailViewParts vp;
        vp.blocks = [media](QWidget* context, const QList<NewsBlock>& blocks, const NewsConfig& config, bool persist) {
            return newsBlockWidgets(context, blocks, config, persist, media);
        };
        vp.ugcArea = parts->ugcArea;
        vp.refreshArea = parts->refreshArea;
        vp.rantButton = parts->rantButton;
        if (parts->openComments) {
            NewsDetailController* ctl = &c;
            const auto open = parts->openComments;
            QPointer<NewsDetailController> alive = ctl;
            vp.openComments = [open, alive] {
                if (!alive) return;
                open(
                    nullptr, 1, alive->newsid(),
                    [alive](qint64 change) {
                        if (alive) alive->onCommentsChanged(change);
                    },
                    [alive](bool any) {
                        if (alive && any) alive->bumpAreaRev();
                    });
            };
        }
        vp.back = [] { safeBack(routePath(RouteId::home)); };
        vp.time = time;
        auto* view = new NewsDetailView(c, std::move(vp));
        auto* scope = new ViewScope(&c, view, parent);
        scope->setObjectName(QStringLiteral("news_detail_scope"));
        return scope;
    };
    AppPages::setPage(RouteId::newsDetail, std::move(entry));
    return seams;
}

}  // namespace zk
