// What the staff balance console is built with: a client per page, named-route
// navigation, back with a fallback, toasts, the pushed run detail, today's
// date and the shared list of balance assets.
#pragma once

#include "core/rx.h"
#include "routing/app_pages.h"
#include "services/money/balance/admin_balance_api.h"

#include <QDate>
#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct BalanceAdminDeps {
    std::function<AdminBalanceApi()> api;
    std::function<void(RouteId route)> open;
    // Back one page, or to fallback when nothing is below.
    std::function<void(RouteId fallback)> back;
    std::function<void(QString text)> done;  // a "successful" toast
    // Pushes the detail of a run as a plain page over the list.
    std::function<void(QString runid, AdminBalanceApi api)> openDetail;
    // The date wheel between min and max; none when dismissed.
    std::function<QCoro::Task<std::optional<QDate>>(QString title, QDate initial, QDate min, QDate max)> pickDate;
    // Today in UTC.
    std::function<QDate()> today;
    // The staff asset list (fresh false: a cached load serves); none when it
    // failed or nothing supplies it.
    std::function<QCoro::Task<std::optional<QList<BalanceFlowAsset>>>()> flowAssets;
    // The discard question ("sys_discard_title", danger); true: discard.
    std::function<QCoro::Task<bool>()> confirmDiscard;
    // An "error" toast.
    std::function<void(QString text)> fail;
    // Pushes the edit page of a bank (none: a new one starting in country)
    // with the list's client; completes when the page has gone.
    std::function<QCoro::Task<>(std::optional<AdminBank> bank, AdminBalanceApi api, QString country)> openBank;
    // Developer log lines of failed writes.
    std::function<void(QString line)> log;
};

}  // namespace zk
