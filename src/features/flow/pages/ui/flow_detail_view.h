// The instance page: the header, the nodes when an extra node takes part, the
// step timeline, the saved forms (or the business type's own review view)
// and the actions the server allows now. The body is built anew when the
// instance or its load state changes, the header alone when the zone names
// do, the actions alone when the busy flag or the approve gate changes, so a
// review view that sets the gate is never rebuilt under itself. A long body
// comes over several turns: the parts that fill the first screen (down to
// the place scrolled to) at once, then one part a refresh in the page's order,
// each after the one before it in the tab order.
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

#include "widgets/part_builder.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppRowColumn;
class FlowDetailController;
struct FlowDetail;
struct FlowForm;

// A part made in pieces: the widget with its first piece; each of the later
// pieces comes with a call of more(measure), which gives the height it added
// when asked to measure it (else 0).
struct FlowDetailPiece {
    QWidget* widget = nullptr;
    int pieces = 0;
    std::function<int(bool measure)> more;
};

// What the page shows of an instance besides its layout and actions; an
// empty part is left out.
struct FlowDetailViewParts {
    // Title, business name and state, zone and origin badges, the current node.
    std::function<QWidget*(const FlowDetail& detail, QWidget* parent)> header;
    std::function<QWidget*(const FlowDetail& detail, QWidget* parent)> nodes;
    std::function<FlowDetailPiece(const FlowDetail& detail, QWidget* parent)> timeline;
    // The fields card of one saved form.
    std::function<QWidget*(const FlowDetail& detail, const FlowForm& form, QWidget* parent)> form;
};

class FlowDetailView : public QWidget {
    Q_OBJECT
public:
    FlowDetailView(FlowDetailController& controller, FlowDetailViewParts parts, QWidget* parent = nullptr);
    ~FlowDetailView() override;

    QScrollArea* scroll() const { return m_scroll; }
    FlowDetailController& controller() const { return m_controller; }
    // Every part of the body shown is made: none is left for a later turn.
    bool complete() const { return m_later.empty(); }

Q_SIGNALS:
    // The body's last part was made.
    void completed();

private:
    // A part of the body made on its turn: the height it added.
    using Part = std::function<int()>;
    void rebuild();
    void rebuildActions();
    // The body's parts in the page's order, for the instance shown.
    std::deque<Part> partsOf(QWidget* content, QVBoxLayout* col);
    // The next part left, laid out: whether any is left after it.
    bool nextPart();
    // The header made again for the zone names now known.
    void renameZone();
    // The page laid out at once from its top down to the part that grew.
    void layOutFromTop();

    FlowDetailController& m_controller;
    FlowDetailViewParts m_parts;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_actions;
    QPointer<QWidget> m_header;
    QPointer<AppRowColumn> m_history;  // a long history's pieces
    QPointer<QWidget> m_grown;  // what the last part made grew: the body, a box or the history
    std::deque<Part> m_later;  // parts left for later turns
    bool m_measuring = false;  // the first turn's parts give their heights
    PartBuilder m_turn{this};
};

}  // namespace zk
