// The editors of the balance business types: grant and revoke orders, an
// asset's configuration, an unfreeze, a custodian switch and a forced refund.
//
// Object names: the asset choice "bal_asset_field" (its options "bal_asset_"
// and the code; while it has none "bal_asset_box"), every input "bal_" and its
// data key ("bal_lines", "bal_reason", "bal_limits.single_max").
#pragma once

#include "features/flow/forms/balance_asset_update.h"
#include "features/flow/forms/balance_assets_load.h"
#include "features/flow/forms/ui/flow_form_frame.h"

namespace zk {

// "balance_grant" and "balance_revoke": one points asset, items by lines or
// one amount for many serial numbers, and the reason.
class BalanceOrderForm : public FlowFormFrame {
    Q_OBJECT
public:
    BalanceOrderForm(const QString& key, Json initial, bool busy, BalanceFormDeps deps, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

    const QString& asset() const { return m_asset; }
    int mode() const { return m_mode; }

protected:
    QList<QWidget*> buildInputs() override;

private:
    void assetsLoaded();
    void prefill();

    QString m_asset;
    int m_mode = 0;  // 0 lines, 1 one amount
    BalanceAssetsLoad m_load;
};

// "balance_asset_update": the asset's present configuration in editable
// controls; sends only the changed values, groups whole, with "ver".
class BalanceAssetForm : public FlowFormFrame {
    Q_OBJECT
public:
    BalanceAssetForm(const QString& key, Json initial, bool busy, BalanceFormDeps deps, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

    // The controls' values now.
    BalanceAssetValues values();
    const BalanceAssetDetailLoad& detailLoad() const { return m_detail; }

protected:
    QList<QWidget*> buildInputs() override;

private:
    void pick(const QString& code);
    void loadDetail();
    void detailArrived();
    void fill(const BalanceFlowAsset& detail);
    void show(const BalanceAssetValues& v);

    QString m_asset;
    std::optional<qint64> m_state;
    std::optional<qint64> m_kyc;
    QMap<QString, std::optional<bool>> m_switches;
    BalanceAssetValues m_baseline;
    QString m_filledFor;
    bool m_prefilled = false;
    BalanceAssetsLoad m_load;
    BalanceAssetDetailLoad m_detail;
};

// "balance_unfreeze": a serial number, an asset and the reason.
class BalanceUnfreezeForm : public FlowFormFrame {
    Q_OBJECT
public:
    BalanceUnfreezeForm(const QString& key, Json initial, bool busy, BalanceFormDeps deps, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> buildInputs() override;

private:
    QString m_asset;
    BalanceAssetsLoad m_load;
};

// "balance_custodian_switch": an asset other than points, the new custodian,
// the evidence and the reason.
class BalanceSwitchForm : public FlowFormFrame {
    Q_OBJECT
public:
    BalanceSwitchForm(const QString& key, Json initial, bool busy, BalanceFormDeps deps, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> buildInputs() override;

private:
    QString m_asset;
    BalanceAssetsLoad m_load;
};

// "balance_force_refund": the payer, the transaction id (as text) and the reason.
class BalanceRefundForm : public FlowFormFrame {
    Q_OBJECT
public:
    BalanceRefundForm(const QString& key, Json initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> buildInputs() override;
};

}  // namespace zk
