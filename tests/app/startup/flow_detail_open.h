// Opens an instance page as push and the staff pages do (openFlowDetail) and
// waits until the page on top shows that instance, every part of it made (a
// long one comes over several turns).
#pragma once

#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "features/flow/pages/ui/flow_detail_view.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "support/test_util.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace zk::test {

inline FlowDetailController& openFlowDetailPage(QWidget* window, const QString& id) {
    find<AppExtensions>().push.openFlowDetail(id);
    FlowDetailController* c = nullptr;
    EXPECT_TRUE(spinUntil([&] {
        const RoutePage* top = find<Router>().top();
        if (!top || top->param(QStringLiteral("id")) != id) return false;
        c = tryFind<FlowDetailController>(FlowDetailPages::tagOf(id, top->id));
        if (!c || !c->detail().get()) return false;
        for (FlowDetailView* view : window->findChildren<FlowDetailView*>())
            if (&view->controller() == c && view->complete() && view->findChild<QWidget*>(QStringLiteral("flow_detail_header")))
                return true;
        return false;
    }, 10000));
    return *c;
}

}  // namespace zk::test
