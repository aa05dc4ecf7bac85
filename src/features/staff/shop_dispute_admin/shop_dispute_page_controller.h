// One dispute of the queue as an operator studies it: the dispute read afresh
// on every load (a reload keeps the one shown until the next arrives), then
// its merchant's credit, whose failure changes nothing. The claim asks first
// and reloads whatever the server said; the judgement sheet reloads the page
// when it closes with true, and Judge stays locked until that read lands (a
// judgement whose answer was lost may have been made). A sheet still open when
// a read finds the dispute past judging is closed. Pictures load through the
// queue's client.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/rx.h"
#include "features/staff/shop_dispute_admin/shop_dispute_judge_controller.h"
#include "models/shop/refund/shop_dispute.h"
#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopDisputePageDeps {
    std::shared_ptr<AdminShopDisputeApi> api;  // the queue's
    // The claim's question; none: the window's dialogs.
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    // Shows the judgement sheet over its controller (which it takes); true when
    // the dispute should be read again.
    std::function<QCoro::Task<bool>(ShopDisputeJudgeController* sheet)> judge;
    // Opens the flow instance that reviews a judgement.
    std::function<void(QString instid)> openReview;
};

class ShopDisputePageController : public BaseController {
    Q_OBJECT
public:
    ShopDisputePageController(ShopDisputePageDeps deps, ShopDisputeQueueItem row, QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;
    void retranslate() override;

    const Rx<int>& revision() const { return m_revision; }
    const ShopDisputeQueueItem& row() const { return m_row; }
    const std::optional<ShopDispute>& dispute() const { return m_dispute; }
    const std::optional<ShopCredit>& credit() const { return m_credit; }
    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }
    // The last load's failure (a refusal shows the denied state); none after a success.
    const std::optional<AdminShopDisputeError>& failure() const { return m_failure; }
    bool claiming() const { return m_claiming; }
    bool claimedHere() const { return m_claimedHere; }
    bool claimVisible() const;
    bool judgeVisible() const;
    // Judge waits for the read after a judgement.
    bool judgeLocked() const { return m_judgeLocked; }

    QCoro::Task<> load();
    void reload() { launch(load()); }
    QCoro::Task<> claim();
    QCoro::Task<> judge();
    void openReview();
    // A stored file of the shown dispute; none when it cannot be had.
    QCoro::Task<std::optional<QByteArray>> file(QString key);

private:
    void changed() { m_revision.set(m_revision.get() + 1); }

    ShopDisputePageDeps m_deps;
    ShopDisputeQueueItem m_row;
    std::optional<ShopDispute> m_dispute;
    std::optional<ShopCredit> m_credit;
    bool m_busy = true;
    bool m_failed = false;
    std::optional<AdminShopDisputeError> m_failure;
    bool m_claiming = false;
    bool m_claimedHere = false;
    bool m_judgeLocked = false;
    QPointer<ShopDisputeJudgeController> m_sheet;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
