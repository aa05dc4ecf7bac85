#include "services/shop/store/shop_step_up.h"

#include "core/keep_captures.h"
#include "core/net/http_provider.h"
#include "core/snackbar_util.h"

#include <memory>

namespace zk {

namespace shop_step_up_detail {

struct Marks {
    bool finalSent = false;  // the plan's last step went to the server
    bool planned = false;    // the first reply asked for verification
};

}  // namespace shop_step_up_detail

Result shopUncertain() {
    return Result::fromMap(Json{{"state", 0}, {"key", "shop.uncertain"}, {"code", ""}, {"message", ""}});
}

QCoro::Task<std::optional<Result>> shopStepUp(QString path, Json body, ShopStepUpArgs args) {
    namespace d = shop_step_up_detail;
    auto marks = std::make_shared<d::Marks>();
    StepUpBegin begin = keepCaptures([first = args.begin, marks](QString p, Json b) -> QCoro::Task<Result> {
        if (!first) co_return Result::fromError(QString());
        auto posting = first(std::move(p), std::move(b));
        Result reply = co_await posting;
        marks->planned = planFromFirstReply(reply).has_value();
        co_return reply;
    });
    UserStepUpOptions options;
    options.verifier = args.verifier;
    options.open = args.open;
    options.onLastRound = [marks] { marks->finalSent = true; };
    // An expired verification starts again: nothing has gone out for the new round.
    options.onRestart = [marks] { marks->finalSent = false; };
    auto running = userStepUp(std::move(path), std::move(body), std::move(begin), std::move(options));
    std::optional<Result> outcome = co_await running;
    if (!outcome) {
        if (marks->finalSent) co_return shopUncertain();
        co_return std::nullopt;
    }
    // A plain refusal of the first post is shown as a non-silent post would be;
    // a plan is no failure to show, and the dialog showed its own.
    if (!outcome->isSuccess() && !marks->planned && shouldToast(*outcome)) SnackbarUtil::show(*outcome);
    co_return outcome;
}

}  // namespace zk
