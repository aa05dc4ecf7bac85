// The read-only rows that show a form's saved data, and the card that lists
// them: each row a muted label above its value (or its own child), "-" for an
// empty value.
#pragma once

#include "core/json.h"
#include "services/flow/engine/flow_registries.h"

#include "widgets/ui/app_form_card.h"

#include <QList>

namespace zk {

// One plain row per entry of data, in its order: the key, the value as text.
// Anything but an object gives none.
QList<FlowField> genericFields(const Json& data);

// Object names: "flow_fields_card"; row i "flow_field_<i>" with its label
// "flow_field_label_<i>" and value "flow_field_value_<i>".
class FlowFieldsCard : public AppFormCard {
    Q_OBJECT
public:
    explicit FlowFieldsCard(const QList<FlowField>& fields, QWidget* parent = nullptr);
};

}  // namespace zk
