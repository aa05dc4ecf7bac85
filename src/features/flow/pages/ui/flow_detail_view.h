// The instance page: the header, the nodes when an extra node takes part, the
// step timeline, the saved forms (or the business type's own review view)
// and the actions the server allows now. The body is built anew when the
// instance, its load state or the zone names change; the actions alone when
// the busy flag or the approve gate changes, so a review view that sets the
// gate is never rebuilt under itself.
//
// Object names: "flow_detail_view", "flow_detail_scroll", "flow_detail_loading",
// "flow_detail_error", "flow_detail_header", "flow_detail_title_text",
// "flow_detail_state", "flow_detail_zone", "flow_detail_origin",
// "flow_detail_current", "flow_nodes_card", "flow_node_<key>",
// "flow_node_compliance_<key>", "flow_node_current", "flow_node_role_<key>",
// "flow_timeline_card", "flow_view_<view>_<instid>", "flow_form_<code>",
// "flow_detail_actions", "flow_form_unsupported", "flow_act_submit",
// "flow_act_approve", "flow_act_reject", "flow_act_retry", "flow_act_terminate"
// and the gate's own key.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class FlowDetailController;
struct FlowDetail;
struct FlowForm;

// What the page shows of an instance besides its layout and actions; an
// empty part is left out.
struct FlowDetailViewParts {
    // Title, business name and state, zone and origin badges, the current node.
    std::function<QWidget*(const FlowDetail& detail, QWidget* parent)> header;
    std::function<QWidget*(const FlowDetail& detail, QWidget* parent)> nodes;
    std::function<QWidget*(const FlowDetail& detail, QWidget* parent)> timeline;
    // The fields card of one saved form.
    std::function<QWidget*(const FlowDetail& detail, const FlowForm& form, QWidget* parent)> form;
};

class FlowDetailView : public QWidget {
    Q_OBJECT
public:
    FlowDetailView(FlowDetailController& controller, FlowDetailViewParts parts, QWidget* parent = nullptr);
    ~FlowDetailView() override;

    QScrollArea* scroll() const { return m_scroll; }

private:
    void rebuild();
    void rebuildActions();

    FlowDetailController& m_controller;
    FlowDetailViewParts m_parts;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_actions;
};

}  // namespace zk
