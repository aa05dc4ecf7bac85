/*
 * Gives the balance reading pages a clock, a UTC offset and a debug log, using the system's own
 * when the page was built without them.
 */
#include "features/money/balance/balance_read_deps.h"

#include "core/diag/app_diag.h"
#include "services/money/balance/balance_dates.h"

#include <QDebug>

#include <algorithm>

namespace zk {

const TimeSource& BalanceReadDeps::timeSource() const {
    static const TimeSource kSystem;
    return time ? *time : kSystem;
}

int BalanceReadDeps::offsetNow() const {
    // A supplied offset is clamped, so 900 comes back as 840 and -800 as -720.
    if (tzOffset) return std::clamp(tzOffset(), -720, 840);
    return balanceTzOffset(QDateTime::fromMSecsSinceEpoch(timeSource().clock->nowMs()));
}

void BalanceReadDeps::logLine(const QString& line) const {
    if (log) {
        log(line);
    } else {
        qDebug().noquote() << AppDiag::scrub(line);
    }
}

void balanceLogUnexpected(const BalanceReadDeps& deps, const QString& where, const std::exception& e) {
    if (dynamic_cast<const BalanceApiError*>(&e)) return;
    deps.logLine(where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
}

}  // namespace zk
