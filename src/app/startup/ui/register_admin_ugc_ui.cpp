/*
 * Wires the UGC moderation console: its list, post, type and emergency pages, its filter sheet and
 * the point through which other consoles open a reported post. One shared dependency object is
 * filled step by step, and its callbacks push pages on the root navigator and wait for them to
 * close. Callbacks stored in that object reach it weakly, and the filled post page point holds the
 * lasting strong reference. The order of filling matters, because several steps copy parts set
 * before them.
 */
#include "app/startup/ui/register_admin_ugc_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/admin_ugc_evidence_parts.h"
#include "core/controller/dialogs.h"
#include "core/feature_gate/feature_gate.h"
#include "core/net/session_gateway.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/staff/admin_ugc/ui/register_admin_ugc_page.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "page_parts/staff/admin_reports/admin_ugc_post_pages.h"
#include "routing/app_pages.h"
#include "routing/root_navigator.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/chat/im/ui/copyable_id.h"
#include "services/content/ugc/ugc_services.h"
#include "services/content/ugc/ugc_texts.h"
#include "services/content/ugc/ui/ugc_author_view.h"
#include "services/content/ugc/ui/ugc_rich_text.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/pick_reason_sheet.h"

#include <QHBoxLayout>
#include <QPointer>

namespace zk {

namespace register_admin_ugc_ui_detail {

QCoro::Task<bool> confirmPurge() {
    Dialogs* dialogs = windowDialogs();
    // Having no window to ask in counts as not confirmed, so nothing is purged without an answer.
    if (!dialogs) return readyTask(false);
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("admin_ugc_purge_title"));
    args.content = zk::tr(QStringLiteral("admin_ugc_purge_desc"));
    args.confirmText = zk::tr(QStringLiteral("admin_ugc_purge"));
    args.danger = true;
    return dialogs->confirmDialog(std::move(args));
}

QCoro::Task<bool> confirmTakedown(AdminUgcConfirm ask) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) return readyTask(false);
    ConfirmDialogArgs args;
    args.title = std::move(ask.title);
    args.content = std::move(ask.content);
    args.confirmText = zk::tr(QStringLiteral("admin_ugc_em_submit"));
    args.danger = true;
    return dialogs->confirmDialog(std::move(args));
}

// The dependencies are taken as a shared pointer by value, so the coroutine's frame keeps them
// alive until the page closes.
QCoro::Task<> openEmergency(std::shared_ptr<const AdminUgcPageDeps> deps, std::shared_ptr<AdminUgcApi> api,
                            QString postIds) {
    RootNavigator* nav = rootNavigator();
    if (!nav || !deps) co_return;
    QWidget* page = makeAdminUgcEmergencyPage(*deps, std::move(api), std::move(postIds), [] {
        // Looked up again at the click, because the navigator found when opening may be gone by
        // then.
        if (RootNavigator* n = rootNavigator()) n->pop();
    });
    co_await nav->pushPlain(QStringLiteral("admin_ugc_emergency"), {}, page, {});
}

// Pushes the post page and answers whether the moderator changed the post there. The answer
// travels as the value the page is popped with, so the coroutine sleeps until the page is closed.
QCoro::Task<bool> openPost(std::shared_ptr<const AdminUgcPageDeps> deps, QString postid,
                           std::shared_ptr<AdminUgcApi> api, std::optional<QList<AdminUgcType>> types) {
    RootNavigator* nav = rootNavigator();
    if (!nav || !deps) co_return false;
    // A caller from the console's own pages can share its client; without one the page gets a new
    // client, as for reported posts.
    if (!api) api = deps->makeApi();
    auto* model = new AdminUgcPostModel(adminUgcCallsOver(api), deps->ports, postid, std::move(types));
    // The leave callback can be called after the model is destroyed; the guard then makes it do
    // nothing.
    QPointer<AdminUgcPostModel> guard(model);
    auto leave = [guard] {
        // While the model does not allow leaving, the request is dropped and the page stays open.
        if (!guard || !guard->mayLeave()) return;
        if (RootNavigator* n = rootNavigator()) n->pop(std::any(guard->changed()));
    };
    // This callback is handed to the page, so it holds the dependencies weakly and does nothing
    // once they are gone.
    const std::weak_ptr<const AdminUgcPageDeps> weak = deps;
    auto emergency = [weak, api, postid] {
        if (auto d = weak.lock(); d && d->openEmergency) d->openEmergency(api, postid);
    };
    QWidget* page = makeAdminUgcPostPage(model, adminUgcPartsOver(*deps, api), std::move(leave), std::move(emergency));
    // Has to come before the wait below, since code after that runs when the page has closed.
    model->retry();
    const std::any answer = co_await nav->pushPlain(QStringLiteral("admin_ugc_detail"), {}, page, {});
    // The cast matches the exact type: a popped bool true gives true, while a page closed with no
    // value, or with another type such as int, gives a null pointer and so false.
    const bool* decided = std::any_cast<bool>(&answer);
    co_return decided != nullptr && *decided;
}

// Takes the view parts by value, so the open page does not depend on the dependency object they
// were copied from.
QCoro::Task<> openType(AdminUgcType type, AdminUgcViewParts parts) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    QWidget* page = makeAdminUgcTypePage(type, parts, [] {
        if (RootNavigator* n = rootNavigator()) n->pop();
    });
    co_await nav->pushPlain(QStringLiteral("admin_ugc_type"), {}, page, {});
}

QCoro::Task<std::optional<AdminUgcFilter>> pickFilter(QWidget* context, AdminUgcFilter current,
                                                      std::optional<QList<AdminUgcType>> types,
                                                      std::function<QString(int, const QString&, const QString&)> label) {
    // Run with the sheet's current draft; each choice reports a complete new filter through update
    // instead of changing the draft in place.
    AppFilterBuilder<AdminUgcFilter> builder = [types, label](QWidget*, const AdminUgcFilter& draft,
                                                              std::function<void(AdminUgcFilter)> update) {
        QList<QWidget*> groups;
        AppFilterChoice<int>::Args type;
        type.title = zk::tr(QStringLiteral("admin_ugc_filter_type"));
        // Code 0 is the entry for everything, so a real type must not use 0 or the two could not
        // be told apart.
        type.options.append({0, zk::tr(QStringLiteral("admin_ugc_all"))});
        // With no type list yet, the group offers just the entry for everything.
        for (const AdminUgcType& t : types.value_or(QList<AdminUgcType>()))
            type.options.append({t.code, label ? label(t.code, t.name, t.label) : adminUgcTypeLabel(t.code, t.name, t.label, {})});
        type.keyPrefix = QStringLiteral("admin_ugc_ftype_");
        type.first = true;
        type.value = draft.type;
        // The draft is a reference parameter, so it is captured by copy to outlast this call. The
        // other field is carried over: with type 3 and form 2 chosen, picking type 5 gives 5 and
        // 2.
        type.onSelect = [draft, update](int v) { update(AdminUgcFilter{v, draft.form}); };
        groups << new AppFilterChoice<int>(std::move(type));
        AppFilterChoice<int>::Args form;
        form.title = zk::tr(QStringLiteral("admin_ugc_filter_form"));
        form.options.append({0, zk::tr(QStringLiteral("admin_ugc_all"))});
        // The sheet shows the forms in the order of this list, not by number, so 4 comes right
        // after the entry for everything.
        for (int f : {4, 1, 2, 3, 7, 5, 6}) form.options.append({f, adminUgcFormLabel(f)});
        form.keyPrefix = QStringLiteral("admin_ugc_fform_");
        form.value = draft.form;
        form.onSelect = [draft, update](int v) { update(AdminUgcFilter{draft.type, v}); };
        groups << new AppFilterChoice<int>(std::move(form));
        return groups;
    };
    return showAppFilterSheet<AdminUgcFilter>(context, std::move(builder), QStringLiteral("admin_ugc_filter"),
                                              AdminUgcFilter{}, current);
}

}  // namespace register_admin_ugc_ui_detail

void registerAdminUgcUi(AdminUgcUiDeps ui) {
    namespace d = register_admin_ugc_ui_detail;
    // The http provider, the sysadmin repository and the post page point are required; stepUp and
    // ugc may be null and are tested at each use.
    HttpProvider* http = &needPart(ui.http, "session.http");
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    const StepUpParts* stepUp = ui.stepUp;
    AdminUgcPostPages* posts = &needPart(ui.posts, "adminUgcPostPages");
    auto deps = std::make_shared<AdminUgcPageDeps>();
    // Each client gets two writers over the same step-up. They differ in who reports a failure: by
    // toast for the first, while the second leaves a missing answer to the page.
    deps->makeApi = [http, sysadmin, stepUp] {
        auto over = [sysadmin, stepUp](StaffFailShown shown) -> StaffStepUpWrite {
            return [sysadmin, stepUp, shown](QString path, Json body) {
                // Read at each write, so a dialog that joins after the client was made is still
                // used.
                return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path),
                                   std::move(body), {}, {}, shown);
            };
        };
        // The evidence and takedown panes say themselves that no answer came back.
        return std::make_shared<AdminUgcApi>(http, over(StaffFailShown::byToast),
                                             over(StaffFailShown::unknownByPage));
    };
    deps->ports.pickReason = [](QString title) { return pickReason(PickReasonArgs{std::move(title), {}, true}); };
    deps->ports.confirmPurge = d::confirmPurge;
    deps->ports.done = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
    deps->ports.unitOn = [] { return FeatureGate::isOn(QStringLiteral("unit:ugc")); };
    const UgcServices* ugc = ui.ugc;
    deps->parts.typeLabel = [ugc](int code, const QString& name, const QString& label) {
        const std::optional<UgcTypeSpec> spec = ugc ? ugc->types.of(code) : std::nullopt;
        // A type registered in the app with a label contributes its translated text; an unknown
        // type or an empty label passes an empty string, leaving the name and label given by the
        // caller.
        return adminUgcTypeLabel(code, name, label, spec && !spec->label.isEmpty() ? zk::tr(spec->label) : QString());
    };
    const ImAvatarPorts avatars = ui.avatars;
    deps->parts.author = [avatars](const UgcAuthor& author) -> QWidget* {
        auto* who = new QWidget;
        auto* row = new QHBoxLayout(who);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new UgcAuthorAvatar(author, 12, avatars));
        row->addWidget(new UgcAuthorName(author, 13), 1);
        return who;
    };
    deps->parts.richText = [](const UgcPost& post, int lines) -> QWidget* {
        UgcRichTextArgs rich;
        rich.text = post.content;
        rich.rich = post.rich;
        rich.fontSize = 14;
        rich.maxLines = lines;
        return new UgcRichText(std::move(rich));
    };
    const UgcMediaStripPorts media = ui.media;
    deps->parts.mediaStrip = [media](const QList<UgcMedia>& list, const QString& base) -> QWidget* {
        auto* strip = new UgcMediaStrip(list, base, media);
        // Whether there is anything to show is known once the strip is built; an empty one is
        // deleted here and null tells the page to leave it out.
        if (!strip->isEmptyStrip()) return strip;
        delete strip;
        return nullptr;
    };
    deps->parts.reportsPane = ui.reportsPane;
    // The dependency object stores the callbacks that use this pointer. A strong capture would
    // make it own itself and never be freed. The strong copy taken when the post page point is
    // filled keeps lock() working after this function returns.
    const std::weak_ptr<const AdminUgcPageDeps> weak = deps;
    deps->openPost = [weak](QString postid, std::shared_ptr<AdminUgcApi> api, std::optional<QList<AdminUgcType>> types) {
        // If the dependencies are gone, lock() gives null and opening answers false.
        return d::openPost(weak.lock(), std::move(postid), std::move(api), std::move(types));
    };
    // A copy of the label function, so the filter callback needs no reach into the object that
    // stores it.
    const auto typeLabel = deps->parts.typeLabel;
    deps->pickFilter = [typeLabel](QObject* context, AdminUgcFilter current, std::optional<QList<AdminUgcType>> types) {
        // The cast gives null when the context is not a widget, and the sheet is then asked for
        // without one.
        return d::pickFilter(qobject_cast<QWidget*>(context), current, std::move(types), typeLabel);
    };
    // Copied before openType is set, so the parts a type page gets have an empty openType and a
    // type page cannot open another. Copying later would change that.
    const AdminUgcViewParts typeParts = deps->parts;
    deps->parts.openType = [typeParts](AdminUgcType type) {
        // The callback returns at once; the detached task lives on until the type page is closed.
        runDetached(d::openType(std::move(type), typeParts), QStringLiteral("admin ugc type"));
    };
    deps->time = ui.time;
    deps->lifecycle = ui.lifecycle;
    deps->myRoles = [] {
        // Asked at each call, so the roles follow the present session; with nobody signed in the
        // list is empty.
        SessionGateway* session = AppPages::session();
        return session && session->isLoggedIn() ? session->staffRoles() : QList<int>();
    };
    AdminUgcEmergencyPorts& em = deps->emergencyPorts;
    const auto registeredName = deps->parts.typeLabel;
    em.localTypes = [ugc, registeredName] {
        QList<std::pair<int, QString>> out;
        if (!ugc) return out;
        // Pairs each registered type's code with its display name, keeping the registry's order;
        // the empty last argument means there is no label from the server to offer.
        for (const UgcTypeSpec& spec : ugc->types.all()) out.append({spec.type, registeredName(spec.type, spec.key, {})});
        return out;
    };
    em.registeredLabel = [ugc](int code) {
        const std::optional<UgcTypeSpec> spec = ugc ? ugc->types.of(code) : std::nullopt;
        // Empty for a type the app does not know or that has no label, so the caller has to bring
        // its own text.
        return spec && !spec->label.isEmpty() ? zk::tr(spec->label) : QString();
    };
    em.serverText = [](const QString& key) { return ugcServerText(key, QStringLiteral("ugc_action_failed")); };
    em.confirm = d::confirmTakedown;
    // The clipboard helper toasts "copied" itself.
    em.copy = [](QString text) { CopyableId::copy(text); };
    // Copies the label function now, so it must come after typeLabel is set.
    deps->evidencePane = adminUgcEvidencePaneFactory({ui.screen, deps->parts.typeLabel});
    deps->openEmergency = [weak](std::shared_ptr<AdminUgcApi> api, QString postIds) {
        // With the dependencies gone, the null pointer makes the opening end before a page is
        // built.
        runDetached(d::openEmergency(weak.lock(), std::move(api), std::move(postIds)), QStringLiteral("admin ugc emergency"));
    };
    // Reported posts open with a client of their own; the point keeps the pages' reach for the app's life.
    posts->openPost.fill([deps](QString postid, AdminUgcApi*) {
        // No client and no type list are passed on: openPost then makes its own client, and the
        // one offered by the caller is ignored.
        return d::openPost(deps, std::move(postid), nullptr, std::nullopt);
    });
    // Comes last, when every port and part has been filled.
    registerAdminUgcPage(*deps);
}

}  // namespace zk
