// One merchant's credit block: its credit through the dispute client, whether
// a penalty flow can be started, and the penalty flows (a new one, or the
// lift of one penalty) through the console's launch. It never changes credit
// itself. The credit section shows it standalone; other pages embed it, and
// then a denial leaves only the fund links. A new merchant reloads; only the
// newest load lands, and nothing after the block closed.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "models/staff/shop_ops/shop_ops_credit_records.h"
#include "models/staff/shop_ops/shop_ops_parse.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class AdminShopDisputeApi;

struct ShopOpsCreditBlockDeps {
    // A client of the block's own, made on first use.
    std::function<std::shared_ptr<AdminShopDisputeApi>()> makeApi;
    // Whether a flow can be started (none: cannot tell) and starting it with
    // its form; unset, no penalty is offered.
    std::function<QCoro::Task<std::optional<bool>>(QString biztype)> canStart;
    std::function<QCoro::Task<std::optional<ShopOpsStartResult>>(QWidget* context, QString biztype, Json data)>
        launch;
    // The merchant's fund page and payment-code history; unset, the link opens nothing.
    std::function<QCoro::Task<>(QString merchantid)> openFund;
    std::function<QCoro::Task<>(QString merchantid)> openQrHistory;
};

class ShopOpsCreditBlockController : public BaseController {
    Q_OBJECT
public:
    static constexpr const char* kFlow = "shop_penalty";

    ShopOpsCreditBlockController(ShopOpsCreditBlockDeps deps, QString merchantid, bool standalone,
                                 QObject* parent = nullptr);
    ~ShopOpsCreditBlockController() override;

    // The first load and the startable check, side by side; once.
    void start();
    void onClose() override;
    // Another merchant (exact text) loads again; the same one changes nothing.
    void setMerchant(QString merchantid);

    const Rx<int>& revision() const { return m_revision; }
    const QString& merchantid() const { return m_merchantid; }
    bool standalone() const { return m_standalone; }
    const ShopOpsCreditState& state() const { return m_state; }
    ShopOpsCreditShown shown() const { return shopOpsCreditShown(m_state, m_standalone); }
    const std::exception_ptr& error() const { return m_error; }
    // A penalty start went out without an answer and the credit has not been
    // read back since: it may have been filed, so no second one is taken.
    bool unsure() const { return m_unsure; }

    void reload() { launch(load()); }
    QCoro::Task<> load();
    // A new penalty, and the lift of one; from the view that shows the block.
    void askPenalty(QWidget* context);
    void lift(QWidget* context, const ShopPenalty& penalty);
    void openFund();
    void openQrHistory();

private:
    QCoro::Task<> checkStartable();
    QCoro::Task<> launchFlow(QWidget* context, Json values);
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopOpsCreditBlockDeps m_deps;
    std::shared_ptr<AdminShopDisputeApi> m_api;
    QString m_merchantid;
    bool m_standalone;
    ShopOpsCreditState m_state;
    std::exception_ptr m_error;
    bool m_started = false;
    bool m_unsure = false;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
