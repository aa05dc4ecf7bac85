// The shop broadcast request: the editor that only says such requests come
// from the operators' console, and the live preview of the broadcast.
//
// Object names: "shop_bcast_form_only_ops"; the preview "shop_bcast_flow_<id>"
// with "shop_bcast_flow_loading", "shop_bcast_flow_fail",
// "shop_bcast_flow_changed", "shop_bcast_flow_tabs", "shop_bcast_flow_preview",
// "shop_bcast_flow_land", "shop_bcast_flow_audience", "shop_bcast_flow_time".
#pragma once

#include "features/flow/forms/ui/flow_form_frame.h"

#include <memory>

namespace zk {

class AdminShopBcastApi;
class ShopBcastPreviewModel;

class ShopBcastFormEditor : public FlowFormFrame {
    Q_OBJECT
public:
    ShopBcastFormEditor(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    // Never anything to file: the console files these.
    std::optional<Json> collect() override { return std::nullopt; }

protected:
    QList<QWidget*> buildInputs() override;
};

class ShopBcastFlowView : public QWidget {
    Q_OBJECT
public:
    ShopBcastFlowView(const QString& bcastid, qint64 filedVer, std::shared_ptr<AdminShopBcastApi> api,
                      QWidget* parent = nullptr);
    ~ShopBcastFlowView() override;
    ShopBcastPreviewModel& model() { return *m_model; }
    int tab() const { return m_tab; }
    void setTab(int tab);

private:
    void build();

    qint64 m_filedVer;
    ShopBcastPreviewModel* m_model;
    int m_tab = 0;
    QWidget* m_body = nullptr;
};

}  // namespace zk
