// The access summary of the signed-in staff member, cached for five minutes
// per account. One instance, built by start-up on the app's clock; the session
// end empties it. A denial is the empty summary and never cached, so the
// server is asked again each time.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AdminShopOpsApi;

class AdminShopOpsAccess {
public:
    static constexpr qint64 kKeepMs = 300000;

    // accountNow: the signed-in account's serial number, "" when none.
    AdminShopOpsAccess(TimeSource time, std::function<QString()> accountNow)
        : m_time(std::move(time)), m_accountNow(std::move(accountNow)) {}

    // The cached summary when it is the same account's and younger than five
    // minutes (unless fresh), else the server's; none when it cannot be had.
    // Never throws.
    QCoro::Task<std::optional<AdminShopOpsHome>> load(AdminShopOpsApi* api, bool fresh = false);
    void clear();

private:
    TimeSource m_time;
    std::function<QString()> m_accountNow;
    std::optional<AdminShopOpsHome> m_home;
    qint64 m_storedMs = 0;
    QString m_account;
    Liveness m_live;
};

}  // namespace zk
