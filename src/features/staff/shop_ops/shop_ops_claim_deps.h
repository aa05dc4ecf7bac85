// What the console's claim, risk and history pages are built with: the client,
// the access summary (cached), the clock, and the ports to the dialogs, the
// window's secure mode, the clipboard and the approval flows. An unset port
// offers nothing of its kind.
#pragma once

#include "core/json.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class AdminShopOpsApi;

struct ShopOpsConfirm {
    QString title;
    QString content;
    QString confirmText;
    bool danger = false;
};

struct ShopOpsClaimDeps {
    std::shared_ptr<AdminShopOpsApi> api;
    // The access summary, cached: none when it cannot be had, empty on a denial.
    std::function<QCoro::Task<std::optional<AdminShopOpsHome>>()> access;
    std::function<qint64()> nowMs;
    // True only when the user confirmed.
    std::function<QCoro::Task<bool>(ShopOpsConfirm)> confirm;
    // Takes the window's secure mode and privacy mask while alive answers
    // true; the answer releases it.
    std::function<std::function<void()>(QString tag, std::function<bool()> alive)> holdSecure;
    // Through the clipboard guard, which clears it again later.
    std::function<void(QString text)> copy;
    // Whether an approval flow can be started (none: cannot tell) and starting it.
    std::function<QCoro::Task<std::optional<bool>>(QString biztype)> canStart;
    std::function<QCoro::Task<std::optional<ShopOpsStartResult>>(QWidget* context, QString biztype, Json data)>
        launch;
};

// The failure's server key ("" for none or a failure without one).
QString shopOpsFailKey(const std::exception_ptr& failure);
// A refused read's message, else the text of "msg_load_failed".
QString shopOpsFailMessage(const std::exception_ptr& failure);

}  // namespace zk
