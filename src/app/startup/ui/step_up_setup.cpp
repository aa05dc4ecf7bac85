#include "app/startup/ui/step_up_setup.h"

#include "core/registry.h"
#include "features/screen_unlock/app_lock_recheck.h"
#include "features/step_up/ui/step_up_dialog.h"
#include "layout/ui/root_window.h"

#include <QPointer>

#include <functional>

namespace zk {

namespace step_up_setup_detail {

QCoro::Task<> showOn(QPointer<StepUpDialog> dialog, StepUpRequest request, StepUpCompletion onFinish) {
    if (!dialog) co_return;
    auto shown = dialog->showValidate(std::move(request), std::move(onFinish));
    co_await shown;
}

}  // namespace step_up_setup_detail

void registerStepUpDialog(RootWindow* window) {
    auto* dialog = new StepUpDialog(window->overlay(), {}, {}, window);
    Registry::instance().bind<StepUpVerifier>(dialog, {}, true, dialog);
    if (auto* recheck = tryFind<AppLockRecheck>())
        recheck->setStepUp(std::bind_front(step_up_setup_detail::showOn, QPointer<StepUpDialog>(dialog)));
}

}  // namespace zk
