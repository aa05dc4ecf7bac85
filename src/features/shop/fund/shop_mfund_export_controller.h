// The export sheet: the kind of file (1 or 3) and the range of days (this
// month so far, last month, the last 30 days, counted from the server's today
// or the device's); the request runs through the user's step-up, and the sheet
// closes with true only once the server took it. A refusal or a left
// verification keeps the sheet and its choices.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "features/shop/fund/shop_mfund_controller.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopMFundExportDeps {
    // The step-up's outcome: a success, the failed Result, or none.
    std::function<QCoro::Task<std::optional<Result>>(QString merchantid, QDate from, qint64 kind, QDate to)> request;
    // The device's present local date.
    std::function<QDate()> deviceToday;
};

struct ShopMFundExportState {
    QString range = QStringLiteral("this_month");
    qint64 kind = 1;
    bool busy = false;
};

class ShopMFundExportController : public BaseController {
    Q_OBJECT
public:
    ShopMFundExportController(ShopMFundExportDeps deps, ShopMFundExportArgs args, QObject* parent = nullptr);

    const Rx<ShopMFundExportState>& state() const { return m_state; }
    const ShopMFundExportArgs& args() const { return m_args; }
    static QList<qint64> kinds() { return {1, 3}; }
    static QStringList ranges();

    void setKind(qint64 kind);
    void setRange(const QString& range);
    // The chosen range's days.
    std::pair<QDate, QDate> days() const;
    QString daysText() const;
    void submit() { launch(submitTask()); }
    QCoro::Task<> submitTask();

Q_SIGNALS:
    void closeWith(bool started);

private:
    ShopMFundExportDeps m_deps;
    ShopMFundExportArgs m_args;
    Rx<ShopMFundExportState> m_state;
};

}  // namespace zk
