/*
 * Builds the two stand-by widgets with the stack as parent and returns both pointers; adding them
 * as pages and choosing which one shows is left to the caller.
 */
#include "page_parts/content/ugc/ui/ugc_load_states.h"

#include "core/translator.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"

#include <QStackedWidget>

namespace zk {

UgcLoadStates ugcLoadStates(QStackedWidget* stack, const TimeSource& time, std::function<void()> retry,
                            const QString& prefix) {
    UgcLoadStates out;
    AppLogoBusyArgs busy;
    busy.captionKey = QStringLiteral("loading");
    busy.caption = zk::tr(QStringLiteral("loading"));
    busy.time = time;
    out.loading = new AppLogoBusy(busy, stack);
    out.loading->setObjectName(prefix + QStringLiteral("_loading"));
    AppErrorStateArgs err;
    err.message = zk::tr(QStringLiteral("msg_load_failed"));
    // The callback is moved into the failed state's arguments, so retry must not be used after
    // this.
    err.onRetry = std::move(retry);
    out.failed = new AppErrorState(err, stack);
    out.failed->setObjectName(prefix + QStringLiteral("_failed"));
    return out;
}

}  // namespace zk
