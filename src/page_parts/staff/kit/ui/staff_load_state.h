// What a staff page shows while it has nothing of its own yet: the busy logo
// during its first load, else the failure with its retry (the refusal panel,
// without a retry, when the server refused the account).
#pragma once

#include "core/result.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

struct StaffLoadStateArgs {
    bool loading = false;  // the first load runs
    // Object names: key + "_loading" (the logo and its caption), "_error", "_retry".
    QString key;
    std::optional<Result> result;  // the failure, when the page kept it
    QString errorText;             // "msg_load_failed" when empty
    std::function<void()> retry;
};

QWidget* staffLoadStateBody(const StaffLoadStateArgs& args, QWidget* parent = nullptr);

}  // namespace zk
