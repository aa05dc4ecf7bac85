// What the balance reading pages (asset, entries, bill, transaction detail)
// are built with: their server client, the signed-in account, navigation,
// toasts, the clipboard, the debug log and the app's clock and timers.
#pragma once

#include "core/clock.h"
#include "core/snackbar_util.h"
#include "features/money/balance/balance_entries_filter.h"
#include "routing/app_pages.h"
#include "services/money/balance/balance_api.h"

#include <QDate>

#include <any>
#include <functional>
#include <optional>

namespace zk {

struct BalanceReadDeps {
    std::function<BalanceApi()> makeApi;  // one client per page visit
    std::function<QString()> accountSn;   // "" when signed out
    std::function<void(RouteId, std::any)> open;
    std::function<void(QString text, MessageType type)> say;
    std::function<void(QString text)> copyText;
    std::function<void(QString line)> log;
    // The device's UTC offset in minutes now; empty: the system zone's at the clock's time.
    std::function<int()> tzOffset;
    // The app's registered clock and timers (read at each use); none: the system's.
    const TimeSource* time = nullptr;
    // The window's pickers: the entries' filter sheet (starting value and the
    // asset choices as code and label) and the date wheel (title, first shown
    // day, latest day). Nothing when dismissed.
    std::function<QCoro::Task<std::optional<BalanceEntriesFilter>>(BalanceEntriesFilter current,
                                                                   QList<QPair<QString, QString>> assets)>
        pickFilter;
    std::function<QCoro::Task<std::optional<QDate>>(QString title, QDate initial, QDate latest)> pickDay;

    // The offset within -720..840.
    int offsetNow() const;
    const TimeSource& timeSource() const;
    void logLine(const QString& line) const;
};

// Writes a failure that is not the server's own answer to the debug log.
void balanceLogUnexpected(const BalanceReadDeps& deps, const QString& where, const std::exception& e);

}  // namespace zk
