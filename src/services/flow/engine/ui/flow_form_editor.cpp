#include "services/flow/engine/ui/flow_form_editor.h"

namespace zk {

FlowFormEditor::FlowFormEditor(const QString& key, Json initial, bool busy, QWidget* parent)
    : QWidget(parent), m_key(key), m_initial(initial.is_object() ? std::move(initial) : Json::object()), m_busy(busy) {
    setObjectName(key);
}

void FlowFormEditor::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    busyChanged();
}

}  // namespace zk
