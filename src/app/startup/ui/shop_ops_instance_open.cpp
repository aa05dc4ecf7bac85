/*
 * Queues the opening of an approval instance for a later turn of the event loop, where the page on
 * top closes first.
 */
#include "app/startup/ui/shop_ops_instance_open.h"

#include "core/uncaught_error.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/flow/engine/flow_detail_pages.h"

#include <QCoreApplication>
#include <QPointer>

namespace zk {

void openShopOpsInstance(FlowDetailPages* pages, QString instid, QString what) {
    if (instid.isEmpty()) return;
    // The pages object may be gone before the queued call runs; the guard then yields null.
    QPointer<FlowDetailPages> guard(pages);
    QMetaObject::invokeMethod(
        qApp,
        [guard, instid = std::move(instid), what = std::move(what)] {
            if (RootNavigator* nav = rootNavigator(); nav && nav->canPop()) nav->pop({});
            runDetached(openFlowDetail(guard.data(), instid), what);
        },
        Qt::QueuedConnection);
}

}  // namespace zk
