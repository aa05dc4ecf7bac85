// Opens a collect request announced by a push message wherever the user is:
// behind the app-lock screen it waits (at most 120 s), a live pay code page
// takes it over, and otherwise the confirm sheet opens on its own, but only
// for a request made against a code this device issued for this account.
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/money/balance/code/paycode_controller.h"
#include "features/money/balance/code/pending_sheet_controller.h"
#include "routing/app_pages.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/pending_watch.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

namespace zk {

// The pay code page on screen now, if any; the page's binding keeps it.
struct PaycodeLivePage {
    QPointer<PaycodeController> page;
};

struct PendingPushDeps {
    std::function<BalanceApi()> api;
    std::function<QString()> account;  // "" signed out
    std::function<PaycodeController*()> livePage;
    std::function<const Rx<bool>*()> locked;
    TimeSource time;
    const PaycodeIssuedLog* issued = nullptr;
    // Shows the confirm sheet on the window; none when there is no window.
    std::function<QCoro::Task<std::optional<PendingSheetOutcome>>(PendingSheetDeps sheet)> showSheet;
    // What the sheet needs besides the request (its api, asset and request are set here).
    std::function<PendingSheetDeps()> sheetBase;
    std::function<void(RouteId, std::any)> open;
    std::function<void(QString key, MessageType type)> toast;
    std::function<void(const Result&)> failToast;
    std::function<void(QString)> logLine;
};

class PendingPushOpener {
public:
    explicit PendingPushOpener(PendingPushDeps deps);

    // One push's "pendid"; a second push while one is being opened is dropped.
    QCoro::Task<> open(QString pendid);
    bool busy() const { return m_opening.has_value(); }

private:
    enum class Attempt { done, relocked };
    QCoro::Task<Attempt> once(QString pendid, QString account);
    QString account() const { return m_deps.account ? m_deps.account() : QString(); }
    const Rx<bool>* locked() const { return m_deps.locked ? m_deps.locked() : nullptr; }
    void log(const QString& where, const std::exception& e) const;

    PendingPushDeps m_deps;
    std::optional<QString> m_opening;
};

// "^[1-9][0-9]{0,19}$"
bool pendingPushIdOk(const QString& pendid);

}  // namespace zk
