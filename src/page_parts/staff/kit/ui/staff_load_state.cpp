/*
 * Picks one of two widgets, the busy logo or the failure state, and derives its object names from
 * the key. Loading is tested first, so a retry under way hides a failure the page still keeps.
 */
#include "page_parts/staff/kit/ui/staff_load_state.h"

#include "core/translator.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"

namespace zk {

QWidget* staffLoadStateBody(const StaffLoadStateArgs& a, QWidget* parent) {
    if (a.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.captionKey = a.key + QStringLiteral("_loading");
        auto* logo = new AppLogoBusy(std::move(busy), parent);
        logo->setObjectName(a.key + QStringLiteral("_loading"));
        return logo;
    }
    AppLoadFailStateArgs fail;
    // Without a kept result one is made from the raw text, even an empty one; only the message
    // below falls back to a translated default.
    fail.result = a.result.value_or(Result::fromError(a.errorText));
    fail.message = a.errorText.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : a.errorText;
    fail.onRetry = a.retry;
    fail.retryKey = a.key + QStringLiteral("_retry");
    auto* state = new AppLoadFailState(std::move(fail), parent);
    state->setObjectName(a.key + QStringLiteral("_error"));
    return state;
}

}  // namespace zk
