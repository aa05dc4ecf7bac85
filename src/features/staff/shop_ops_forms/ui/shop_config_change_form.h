// The form proposing a new text for one marketplace configuration section,
// its keyed difference against the section's text as the server had it, and
// the rows an approver reads. The text is checked on every edit; an error
// shows amber until the first submit and in the danger colour after it, and
// nothing is sent while there is one. The form sends "name" and the trimmed
// "after" only.
//
// Object names: "shopcfg_no_name", "shopcfg_edit_name", "shopcfg_edit_tip",
// "shopcfg_restart_pay", "shopcfg_after" (the field), "shopcfg_json_state";
// the diff "shopcfg_diff" with "shopcfg_diff_n" and a "shopcfg_diff_row_" +
// the path's JSON text per row ("shopcfg_diff_path", "shopcfg_diff_before",
// "shopcfg_diff_after" inside), or "shopcfg_diff_raw" with
// "shopcfg_diff_raw_before" / "shopcfg_diff_raw_after".
#pragma once

#include "features/staff/shop_ops_forms/shop_ops_forms_model.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "widgets/text_controller.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace zk {

class AppTextField;

inline constexpr const char* kShopConfigChangeFlowType = "shop_config_change";

class ShopConfigChangeEditor : public FlowFormEditor {
    Q_OBJECT
public:
    ShopConfigChangeEditor(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);

    std::optional<Json> collect() override;
    const QString& name() const { return m_name; }
    const QString& before() const { return m_before; }
    QString text() const { return m_after.value(); }
    const std::optional<QString>& error() const { return m_error; }
    bool submitted() const { return m_submitted; }
    AppTextField* field() const { return m_field; }

protected:
    void busyChanged() override;

private:
    void check();
    void showState();

    QString m_name;
    QString m_before;
    // The canonical text of before, once: every edit compares with it.
    std::optional<QString> m_beforeCanon;
    TextController m_after;
    std::optional<QString> m_error;
    bool m_submitted = false;
    AppTextField* m_field = nullptr;
    QLabel* m_state = nullptr;
};

// The rows of the difference of before and after, or both raw texts when either is not JSON.
class ShopConfigDiffView : public QWidget {
    Q_OBJECT
public:
    ShopConfigDiffView(const QString& before, const QString& after, QWidget* parent = nullptr);
};

// The rows of a filed change.
QList<FlowField> shopConfigChangeFields(const Json& data);

// The form of "shop_config_change" with its last approval's confirmation; a
// second run replaces the entries.
void registerShopConfigChangeForm(FlowRegistries& flows);

}  // namespace zk
