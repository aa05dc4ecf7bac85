// The route "/admin/ugc": the content moderators' console over one client its
// tabs and the pages they open share; and the pages it pushes (a post's
// review, a type's settings) for the start-up to show.
#pragma once

#include "features/staff/admin_ugc/admin_ugc_models.h"
#include "features/staff/admin_ugc/ui/admin_ugc_emergency_view.h"
#include "features/staff/admin_ugc/ui/admin_ugc_views.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

struct AdminUgcPageDeps {
    // A new client: writes through the staff step-up.
    std::function<std::shared_ptr<AdminUgcApi>()> makeApi;
    AdminUgcPorts ports;      // openPost comes from below
    AdminUgcViewParts parts;  // openType from below, queueModel is made here
    AdminUgcFilterPick pickFilter;
    // Pushes a post's review page over api; true when the post was decided there.
    std::function<QCoro::Task<bool>(QString postid, std::shared_ptr<AdminUgcApi> api,
                                    std::optional<QList<AdminUgcType>> types)>
        openPost;

    // The emergency console: its ports but the clock, which is read from time when a page opens.
    AdminUgcEmergencyPorts emergencyPorts;
    const TimeSource* time = nullptr;
    AppLifecycle* lifecycle = nullptr;
    // The signed-in staff member's roles, read once per page.
    std::function<QList<int>()> myRoles;
    // The evidence tab's pane; none leaves the tab an empty box.
    std::function<QWidget*(std::shared_ptr<AdminUgcApi> api, QWidget* parent)> evidencePane;
    // Pushes the emergency console over the caller's client with the ids filled in.
    std::function<void(std::shared_ptr<AdminUgcApi> api, QString postIds)> openEmergency;
};

void registerAdminUgcPage(AdminUgcPageDeps deps);

// The emergency console over api (none: a client of its own) with the post-id text; back runs on the bar's back
// (none: the router's safe back).
AdminUgcEmergencyView* makeAdminUgcEmergencyPage(const AdminUgcPageDeps& deps, std::shared_ptr<AdminUgcApi> api,
                                                 QString postIds, std::function<void()> back);

// The parts of the panes and pages over one client (the queue panes' models, their post opener).
AdminUgcViewParts adminUgcPartsOver(const AdminUgcPageDeps& deps, std::shared_ptr<AdminUgcApi> api);

// A post's review page over its model (owned by the page); onLeave runs on the bar's back.
QWidget* makeAdminUgcPostPage(AdminUgcPostModel* model, const AdminUgcViewParts& parts, std::function<void()> onLeave,
                              std::function<void()> onEmergency);
// A type's settings page; onLeave runs on the bar's back.
QWidget* makeAdminUgcTypePage(const AdminUgcType& type, const AdminUgcViewParts& parts, std::function<void()> onLeave);

}  // namespace zk
