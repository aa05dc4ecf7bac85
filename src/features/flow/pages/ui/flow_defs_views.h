// The flow definitions page, the definition editor and the node sheet's body.
//
// Object names: "flow_defs_view", "flow_defs_scroll", "flow_defs_loading",
// "flow_defs_error", "flow_defs_empty", "flow_defs_zone_<n>",
// "flow_def_<biztype>", "flow_def_badge_<biztype>", "flow_def_switch_<biztype>",
// "flow_def_toggle_<biztype>", "flow_def_busy_<biztype>", "flow_def_history_<defid>";
// the editor "flow_def_edit_view", "flow_extra_notice", "flow_def_name",
// "flow_def_name_<code>", "flow_roles_retry", "flow_roles_error",
// "flow_roles_loading", "flow_nodes", "flow_nodes_empty", "flow_def_node_<key>",
// "flow_def_drag_<key>", "flow_def_node_sub_<key>", "flow_node_add",
// "flow_def_save_error", "flow_def_save"; the sheet "flow_node_sheet",
// "flow_node_name", "flow_node_name_<code>", "flow_kind_field",
// "flow_role_field", "flow_roles_empty", "flow_node_roles_retry",
// "flow_node_roles_error", "flow_form_field", "flow_node_stepup",
// "flow_reject_field", "flow_target_field", "flow_node_done".
#pragma once

#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppFormSheet;
class AppLangNameFields;
class FlowDefEditController;
class FlowDefsController;
class FlowNodeSheetState;
struct FlowBizDefs;

class FlowDefsView : public QWidget {
    Q_OBJECT
public:
    explicit FlowDefsView(FlowDefsController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* bizRows(const FlowBizDefs& entry, QWidget* parent);

    FlowDefsController& m_controller;
    QScrollArea* m_scroll = nullptr;
};

class FlowDefEditView : public QWidget {
    Q_OBJECT
public:
    explicit FlowDefEditView(FlowDefEditController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    FlowDefEditController& m_controller;
    AppLangNameFields* m_names = nullptr;
    QVBoxLayout* m_lower = nullptr;
    QWidget* m_shown = nullptr;
};

// The sheet of one node; the footer's done closes it with the edited node.
AppFormSheet* makeFlowNodeSheet(std::shared_ptr<FlowNodeSheetState> state);

}  // namespace zk
