// The editors of the console's four money forms: balance adjustment, forced
// refund, merchant penalty and settlement hold. Each reads its launch data
// once, shows every error of a submit at once under its field, and sends
// exactly what its rules make; a form that lacks its context shows only the
// notice saying so and sends nothing.
//
// Object names: the value keys of the inputs ("shopops_adj_amount",
// "shopops_refund_note", "shopops_pen_op_field", ...); a choice's error line
// is its key prefix + "error".
#pragma once

#include "features/staff/shop_ops_forms/shop_ops_forms_model.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "widgets/text_controller.h"

#include <QPointer>

class QVBoxLayout;

namespace zk {

// One column rebuilt after each collect and on busy, with the form's gaps.
class ShopOpsFormBase : public FlowFormEditor {
    Q_OBJECT
public:
    ShopOpsFormBase(const QString& key, const Json& initial, bool busy, QWidget* parent);

    const ShopOpsErrors& errors() const { return m_errors; }
    QString errorOf(const QString& key) const { return m_errors.value(key); }

protected:
    virtual QList<QWidget*> blocks() = 0;
    void rebuild();
    void showErrors(ShopOpsErrors errors);
    void busyChanged() override { rebuild(); }

private:
    ShopOpsErrors m_errors;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

class ShopAdjustFormEditor : public ShopOpsFormBase {
    Q_OBJECT
public:
    ShopAdjustFormEditor(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override;
    const ShopAdjustSetup& setup() const { return m_setup; }

protected:
    QList<QWidget*> blocks() override;

private:
    ShopAdjustSetup m_setup;
    TextController m_amount;
    TextController m_note;
    TextController m_compInst;
    QString m_reason;
    std::optional<bool> m_compensate;
};

class ShopForceRefundFormEditor : public ShopOpsFormBase {
    Q_OBJECT
public:
    ShopForceRefundFormEditor(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> blocks() override;

private:
    ShopForceRefundSetup m_setup;
    TextController m_amount;
    TextController m_note;
};

class ShopPenaltyFormEditor : public ShopOpsFormBase {
    Q_OBJECT
public:
    ShopPenaltyFormEditor(const QString& key, const Json& initial, bool busy, ShopOpsNow now,
                          ShopOpsPickTime pickTime = {}, QWidget* parent = nullptr);
    std::optional<Json> collect() override;
    const ShopPenaltySetup& setup() const { return m_setup; }

protected:
    QList<QWidget*> blocks() override;

private:
    ShopPenaltySetup m_setup;
    ShopOpsNow m_now;
    ShopOpsPickTime m_pickTime;
    TextController m_merchant;
    TextController m_delta;
    TextController m_note;
    QString m_op;
    std::optional<int> m_kind;
    qint64 m_endMs = 0;
    std::optional<int> m_code;
    QString m_reason;
};

class ShopSettleHoldFormEditor : public ShopOpsFormBase {
    Q_OBJECT
public:
    ShopSettleHoldFormEditor(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> blocks() override;

private:
    ShopSettleHoldSetup m_setup;
    TextController m_merchant;
    TextController m_asset;
    TextController m_note;
    bool m_oneAsset = false;
};

}  // namespace zk
