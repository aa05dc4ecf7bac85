// The buyer's application for a refund or a return on one order: the server's
// limits per line, the order for titles and the money unit, the buyer's picks
// and pictures. Submitting checks everything first (the message shows after
// the first refused submit and then follows every change), uploads the
// pictures one at a time, applies and closes with the new refund's id. A
// refusal keeps the input: "shop.refund_need_proof" turns the picture
// requirement on, any other one reloads the limits and keeps what is still
// allowed. Replies of older loads and of a closed page are dropped; closing
// wipes the pictures' bytes.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/shop/refund/shop_refund_apply_rules.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/order/shop_order.h"
#include "services/shop/refund/shop_refund_api.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopRefundApplyDeps {
    // Throw ShopFeatureOffError or ShopOrderFailure.
    std::function<QCoro::Task<ShopRefundOptions>(QString merchantid, QString orderid)> options;
    std::function<QCoro::Task<ShopOrderDetail>(QString merchantid, QString orderid)> order;
    // The file keys in the pictures' order; none when one upload failed.
    std::function<QCoro::Task<std::optional<QStringList>>(QString merchantid, QString orderid, QList<ShopRefundShot>)>
        upload;
    // The new refund's id ("" when the reply names none).
    std::function<QCoro::Task<QString>(QString merchantid, QString orderid, int kind, QList<ShopRefundLineAmt> lines,
                                       QString note, QStringList proofs, int reason)>
        apply;
    std::function<void(QString text, MessageType kind)> toast;
    // Leaves the page with the new refund's id.
    std::function<void(QString refundid)> close;
};

struct ShopRefundApplyState {
    QList<ShopRefundDraftLine> lines;
    std::optional<ShopOrderDetail> order;
    std::optional<int> kind;
    std::optional<int> reason;
    bool needProof = false;
    bool loading = true;
    bool failed = false;
    bool featureOff = false;
    bool submitting = false;
    bool tried = false;
};

class ShopRefundApplyController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxShots = 9;
    static constexpr int kNoteMax = 500;

    ShopRefundApplyController(ShopRefundApplyDeps deps, QString merchantid, QString orderid, QObject* parent = nullptr);
    ~ShopRefundApplyController() override;
    void onClose() override;

    const Rx<ShopRefundApplyState>& state() const { return m_state; }
    const QString& merchantid() const { return m_merchantid; }
    const QString& orderid() const { return m_orderid; }
    // The order's money unit; none until the order is loaded or when no line is priced.
    std::optional<ShopAmount> unit() const;
    // The decimal places of the amount fields (0 without a unit).
    int decimals() const;
    TextController& note() { return m_note; }
    // The amount field of a line, made when first asked and kept across reloads.
    TextController& amountField(const QString& lineid);
    // The pictures attached, in order; the controller owns their bytes.
    const Rx<QList<ShopRefundShot>>& shots() const { return m_shots; }
    // The validation message to show ("" when none): only once a submit was refused.
    QString shownError() const;

    // Intents. start() runs once.
    void start();
    void retry() { launch(load(false)); }
    void toggle(const QString& lineid, bool on);
    void setKind(int kind);
    void setReason(int reason);
    void setQty(const QString& lineid, const QString& qty);
    // Replaces the pictures; those left out are wiped.
    void setShots(QList<ShopRefundShot> shots);
    void submit();

    QCoro::Task<> load(bool keep);

private:
    void syncAmounts();
    void typed(const QString& lineid, const QString& text);
    QCoro::Task<> submitTask();
    void wipeShots();

    ShopRefundApplyDeps m_deps;
    QString m_merchantid;
    QString m_orderid;
    Rx<ShopRefundApplyState> m_state;
    Rx<QList<ShopRefundShot>> m_shots;
    TextController m_note;
    QMap<QString, std::shared_ptr<TextController>> m_amounts;
    LoadGeneration m_gen;
    bool m_started = false;
    bool m_syncing = false;
};

}  // namespace zk
