/*
 * Fills UgcServices and the system page's parts with what the user-content pages need from the
 * window. Registration first sets up the shared row pictures, then the ports of the post menu,
 * then the comment opener and the muted-users entry. The callbacks keep a plain pointer to
 * UgcServices and read its hooks and resident when called, so that object has to outlive them. The
 * remaining functions open single pages on the same services, and the mute and block lists share
 * one view that differs by kind.
 */
#include "app/startup/ui/register_ugc_pages_ui.h"

#include "app/startup/ui/external_open_ui.h"
#include "core/controller/dialogs.h"
#include "core/feature_gate/feature_gate.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "page_parts/content/ugc/ugc_rel_controller.h"
#include "page_parts/content/ugc/ui/ugc_comment_sheet.h"
#include "page_parts/content/ugc/ugc_stats_controller.h"
#include "page_parts/content/ugc/ui/ugc_area.h"
#include "page_parts/content/ugc/ui/ugc_rel_list_view.h"
#include "page_parts/content/ugc/ui/ugc_stats_view.h"
#include "platform/oauth/external_launchers.h"
#include "services/account/auth/auth_service.h"
#include "services/system/pages/system_page_parts.h"
#include "services/content/ugc/ugc_post_actions.h"
#include "services/content/ugc/ugc_resident.h"
#include "services/content/ugc/ugc_services.h"
#include "services/content/ugc/ugc_texts.h"
#include "services/content/ugc/ui/ugc_author_view.h"
#include "services/content/ugc/ui/ugc_row_pictures.h"
#include "widgets/ui/app_select_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace zk {

namespace register_ugc_pages_ui_detail {

void toastDone(const QString& text) { SnackbarUtil::show(Result::fromSuccess(text)); }

// The repository is passed as a borrowed pointer, so a list built from this must not outlive ugc.
UgcRelDeps relDeps(UgcServices& ugc) {
    return UgcRelDeps{ugc.repository.get(), ugc.resident, UgcResident::relZone(), &ugcToastFailure, &toastDone};
}

UgcRelViewParts relParts(UgcServices& ugc) {
    UgcRelViewParts parts;
    parts.authorName = &ugcAuthorName;
    parts.time = ugc.time;
    // Without row pictures the avatars get empty ports. Registration fills rowPictures, so parts
    // built before it would keep the empty ones.
    const ImAvatarPorts avatars = ugc.rowPictures ? ugc.rowPictures->avatarPorts() : ImAvatarPorts{};
    parts.avatar = [avatars](const UgcAuthor& author, int radius) -> QWidget* {
        // Created without a parent: whoever calls this has to place the widget in a layout or
        // delete it.
        return new UgcAuthorAvatar(author, radius, avatars);
    };
    return parts;
}

// The post menu: one row per offered action, in menu order.
QCoro::Task<std::optional<UgcPostAction>> pickAction(QObject*, QList<UgcPostAction> rows, UgcPost post) {
    AppSelectSheetArgs args;
    args.title = zk::tr(QStringLiteral("ugc_menu_title"));
    args.keyPrefix = QStringLiteral("ugc-act-");
    // Rows and post are captured by value because the sheet calls this for its rows while the
    // coroutine is suspended.
    args.source = [rows, post] {
        std::vector<AppSelectRowView> out;
        for (const UgcPostAction a : rows) out.push_back({ugcPostActionName(a), UgcPostActions::label(a, post)});
        return out;
    };
    const std::optional<QString> picked = co_await AppSelectSheet::open(std::move(args));
    if (!picked) co_return std::nullopt;
    // The sheet returns the key of the chosen row, which is turned back into its action by
    // comparing names. Two actions with one name would both resolve to the first, so the names
    // have to be distinct.
    for (const UgcPostAction a : rows)
        if (ugcPostActionName(a) == *picked) co_return a;
    co_return std::nullopt;
}

QCoro::Task<bool> confirmDelete() {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("ugc_delete_title"));
    args.content = zk::tr(QStringLiteral("ugc_delete_desc"));
    args.confirmText = zk::tr(QStringLiteral("delete"));
    args.danger = true;
    co_return co_await confirmDialog(std::move(args));
}

}  // namespace register_ugc_pages_ui_detail

void registerUgcPagesUi(UgcServices& ugc, SystemPageParts& systemPage, AuthService* auth, FileService* files,
                        UgcPicturesDeps pictures) {
    namespace d = register_ugc_pages_ui_detail;
    UgcServices* services = &ugc;
    // Callbacks outlive this call and may outlive the auth service. A destroyed service then
    // counts as signed out instead of being dereferenced.
    const QPointer<AuthService> session(auth);
    // One source of previews and account pictures for every area, sheet and list.
    ImAvatarPorts avatars{pictures.avatars,
                          [session] { return session && session->isLoggedIn() ? session->sn() : QString(); }};
    // Set before any page is built, since both the relation lists and the review lists take their
    // avatar ports from here.
    ugc.rowPictures = UgcRowPictures::over(pictures.caches, std::move(avatars));
    // The post menu's reach for every list that shows posts.
    auto ports = std::make_shared<UgcActionPorts>();
    ports->repo = ugc.repository.get();
    ports->clock = ugc.time.clock;
    ports->signedIn = [session] { return session && session->loggedIn().get(); };
    // The resident is looked up at each change and may be null, in which case there is nothing to
    // update.
    ports->relChanged = [services](UgcRelKind kind) {
        if (services->resident) UgcResident::relChanged(*services->resident, kind);
    };
    ports->authorName = &ugcAuthorName;
    ports->pick = &d::pickAction;
    ports->confirmDelete = &d::confirmDelete;
    ports->toastFailure = &ugcToastFailure;
    ports->toastDone = &d::toastDone;
    ports->copyText = [](const QString& text) {
        if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(text);
    };
    // Asked when a report is filed, so a host that fills the hook later is heard.
    ports->report = [services](QObject* context) -> QCoro::Task<std::optional<UgcReportInput>> {
        return services->hooks.report(context);
    };
    // Tells whether a host has filled the report hook. The report port calls the hook without
    // checking, so this has to be asked first.
    ports->reportOffered = [services] { return static_cast<bool>(services->hooks.report); };
    // The review registration copies these ports to add its follow-up composer and skips that step
    // when there are none, so this has to run before it.
    ugc.actionPorts = ports;

    // Every area's comment entry opens the target's sheet.
    ugc.areaOpeners.comments = [services, files](QObject* context, int type, QString target,
                                                  std::function<void()> onChanged) -> QCoro::Task<> {
        // The sheet reports an integer with each change, while the area's callback takes none, so
        // the lambda drops it and tolerates an empty callback.
        return openUgcCommentSheet(qobject_cast<QWidget*>(context), type, std::move(target),
                                   ugcCommentSheetDeps(*services, type, files),
                                   [onChanged](int) {
                                       if (onChanged) onChanged();
                                   });
    };

    // Muting reads and writes the account's own list: signed in only.
    systemPage.ugcMutesOn = [session] {
        // Evaluated at each call, so signing out or switching the unit off takes effect without
        // registering again.
        return session && session->loggedIn().get() && FeatureGate::isOn(QStringLiteral("unit:ugc"));
    };
    systemPage.openUgcMutes = [services] {
        // The entry returns nothing to wait on, so the page's task runs detached, with a label to
        // name it.
        runDetached(UgcRelListView::open(UgcRelKind::mute, d::relDeps(*services), d::relParts(*services)),
                    QStringLiteral("openUgcMutes"));
    };
}

UgcAreaParts appUgcAreaParts(UgcServices& ugc, UrlMediaCaches* caches) {
    UgcAreaParts parts = ugcAreaPartsOf(ugc, caches);
    // Replaces only the link opener and leaves the rest as ugcAreaPartsOf made it. The opener is
    // synchronous, hence the detached task.
    parts.openUrl = [](const QString& url) {
        runDetached(openInBrowserOrSay(url), QStringLiteral("ugc note source"));
    };
    return parts;
}

QCoro::Task<std::any> openUgcStats(UgcServices& ugc, QString target) {
    return UgcStatsView::open(std::move(target), UgcStatsDeps{ugc.repository.get(), ugc.resident, UgcResident::statsZone()},
                              ugc.time);
}

// Opens the same view as the muted-users entry, but hands its task to the caller, who can wait for
// the page to close.
QCoro::Task<std::any> openUgcBlocks(UgcServices& ugc) {
    namespace d = register_ugc_pages_ui_detail;
    return UgcRelListView::open(UgcRelKind::block, d::relDeps(ugc), d::relParts(ugc));
}

}  // namespace zk
