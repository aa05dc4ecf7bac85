/*
 * Builds the console page and the emergency page and registers both with AppPages over one shared
 * copy of the dependencies. The route's binding puts a ConsoleHolder into the registry and the
 * page function looks it up there, so the binding has to run before the page is built. The
 * holder's client travels on by shared pointer to the queue models, the post opener and the
 * emergency button, which keeps it alive for as long as one of them needs it. The remaining
 * functions build the pushed pages from the parts and callbacks handed to them.
 */
#include "features/staff/admin_ugc/ui/register_admin_ugc_page.h"

#include "core/controller/base_binding.h"
#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/staff/kit/ui/staff_page_frame.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_back_guard.h"

#include "widgets/ui/app_icons.h"
#include "themes/themes.h"
#include "themes/theme_color.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace register_admin_ugc_page_detail {

// The console's controller with the client its panes and pages share.
class ConsoleHolder : public AdminUgcConsoleController {
public:
    // The base is initialised before the member, so the calls are built while the parameter still
    // holds the client; after that it is moved into the member of the same name.
    ConsoleHolder(std::shared_ptr<AdminUgcApi> api, AdminUgcFilterPick pickFilter)
        : AdminUgcConsoleController(adminUgcCallsOver(api), std::move(pickFilter)), api(std::move(api)) {}
    void onInit() override {
        AdminUgcConsoleController::onInit();
        updateTitle(zk::tr(QStringLiteral("admin_ugc")));
        retryTypes();
    }
    std::shared_ptr<AdminUgcApi> api;
};

}  // namespace register_admin_ugc_page_detail

// Works on copies of the parts and ports, and the lambdas capture by value, so the result does not
// depend on deps staying alive.
AdminUgcViewParts adminUgcPartsOver(const AdminUgcPageDeps& deps, std::shared_ptr<AdminUgcApi> api) {
    AdminUgcViewParts parts = deps.parts;
    AdminUgcPorts ports = deps.ports;
    const auto openPost = deps.openPost;
    ports.openPost = [openPost, api](QString postid, std::optional<QList<AdminUgcType>> types) {
        // Without an opener the answer is a finished task holding false, which reads as "not
        // decided", so the caller can await it either way.
        return openPost ? openPost(std::move(postid), api, std::move(types)) : readyTask(false);
    };
    // Captures ports after openPost was replaced above; built earlier, the models would get the
    // opener that came with deps instead of the one bound to this client.
    parts.queueModel = [ports, api](bool sample, AdminUgcFilter filter, std::optional<QList<AdminUgcType>> types) {
        return new AdminUgcQueueModel(adminUgcCallsOver(api), ports, sample, filter, std::move(types));
    };
    return parts;
}

// The page becomes the model's parent, so the model is deleted with it and the caller must not
// delete it too. onLeave serves two places: the view gets a copy first, and the back guard then
// takes the original by move, so those two steps cannot be swapped.
QWidget* makeAdminUgcPostPage(AdminUgcPostModel* model, const AdminUgcViewParts& parts, std::function<void()> onLeave,
                              std::function<void()> onEmergency) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("admin_ugc_post_page"));
    model->setParent(page);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new AdminUgcPostView(*model, parts, onLeave, std::move(onEmergency)));
    // The window's back asks the page too: refused while a decision is on its way.
    new AppBackGuard(page, [] { return true; }, std::move(onLeave));
    return page;
}

QWidget* makeAdminUgcTypePage(const AdminUgcType& type, const AdminUgcViewParts& parts, std::function<void()> onLeave) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("admin_ugc_type_page"));
    auto* c = new BaseController(page);
    // A label function from the parts takes precedence; without one the shared helper makes the
    // title from the same code, name and label.
    c->updateTitle(parts.typeLabel ? parts.typeLabel(type.code, type.name, type.label)
                                   : adminUgcTypeLabel(type.code, type.name, type.label, {}));
    StaffPageFrameArgs frame;
    frame.self = page;
    frame.controller = c;
    frame.scrollKey = QStringLiteral("admin_ugc_type_scroll");
    frame.backAction = std::move(onLeave);
    staffPageFrame(frame)->addWidget(makeAdminUgcTypeBody(type, parts));
    return page;
}

AdminUgcEmergencyView* makeAdminUgcEmergencyPage(const AdminUgcPageDeps& deps, std::shared_ptr<AdminUgcApi> api,
                                                 QString postIds, std::function<void()> back) {
    AdminUgcEmergencyViewArgs args;
    // A null api means a client of the page's own, in which case makeApi must be set. A client
    // passed in is used as it is.
    args.api = api ? std::move(api) : deps.makeApi();
    args.roles = deps.myRoles ? deps.myRoles() : QList<int>();
    args.postIds = std::move(postIds);
    args.ports = deps.emergencyPorts;
    // Replaces the clock in the copied ports when a time source was given; with none, the clock
    // already in emergencyPorts stays.
    if (deps.time) args.ports.time = *deps.time;
    args.lifecycle = deps.lifecycle;
    args.evidencePane = deps.evidencePane;
    args.back = std::move(back);
    return new AdminUgcEmergencyView(std::move(args));
}

void registerAdminUgcPage(AdminUgcPageDeps deps) {
    namespace d = register_admin_ugc_page_detail;
    // Held by shared pointer because the page and binding lambdas run long after this function has
    // returned.
    auto shared = std::make_shared<AdminUgcPageDeps>(std::move(deps));
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[shared](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already holds the console keeps it; binding again would bring in a second
        // holder with another client.
        if (routeScopeHolds<d::ConsoleHolder>(registry, {})) return;
        BaseBinding<d::ConsoleHolder>([shared] { return std::make_unique<d::ConsoleHolder>(shared->makeApi(), shared->pickFilter); },
                                      DepMode::create)
            .apply(registry);
    }});
    spec.page = [shared](const RoutePage& page, QWidget* parent) -> QWidget* {
        auto& console = page.registry->find<d::ConsoleHolder>();
        auto* self = new QWidget(parent);
        self->setObjectName(QStringLiteral("admin_ugc_page"));
        auto* inner = new QWidget;
        auto* col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        AppbarArgs bar;
        // Points at the console's own title, so the console has to outlive the bar's use of it.
        bar.title = &console.title();
        // The emergency console over the console's client, while the unit is on.
        auto* emergency = new QToolButton;
        emergency->setObjectName(QStringLiteral("admin_ugc_emergency"));
        emergency->setIcon(AppIcons::icon(AppIcon::policy, presentThemeColor().primary()));
        emergency->setIconSize(QSize(24, 24));
        emergency->setAutoRaise(true);
        emergency->setToolTip(zk::tr(QStringLiteral("admin_ugc_em_title")));
        // The click handler keeps its own pointer to the client, so it does not reach back into
        // the console.
        const std::shared_ptr<AdminUgcApi> api = console.api;
        QObject::connect(emergency, &QToolButton::clicked, emergency, [shared, api] {
            if (shared->openEmergency) shared->openEmergency(api, QString());
        });
        const auto follow = [emergency] { emergency->setVisible(FeatureGate::isOn(QStringLiteral("unit:ugc"))); };
        bar.trailing = emergency;
        col->addWidget(new AppbarWidget(std::move(bar)));
        follow();  // once the bar holds it: shown alone it would be a window of its own
        FeatureGate::watch(emergency, follow);
        // The stretch of 1 gives the console view the height left under the bar.
        col->addWidget(new AdminUgcConsoleView(console, adminUgcPartsOver(*shared, console.api)), 1);
        auto* box = new QVBoxLayout(self);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new ViewScope(&console, inner, self));
        return self;
    };
    AppPages::setPage(RouteId::adminUgc, std::move(spec));

    PageSpec emergency;
    emergency.page = [shared](const RoutePage&, QWidget* parent) -> QWidget* {
        // No client and no back callback are passed, so this route gets a new client from makeApi,
        // unlike the console's button, which hands over the console's client.
        AdminUgcEmergencyView* view = makeAdminUgcEmergencyPage(*shared, nullptr, QString(), {});
        view->setParent(parent);
        return view;
    };
    AppPages::setPage(RouteId::adminUgcEmergency, std::move(emergency));
}

}  // namespace zk
