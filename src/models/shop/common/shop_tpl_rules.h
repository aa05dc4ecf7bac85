// A category template's conditional rules turned into the product editor's
// hints: when attribute values meet a rule's condition, its effect is checked
// and an unmet one becomes a notice (or a field's error).
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopRuleHint {
    QString key;  // attribute key; empty for the whole product
    QString textKey;
    qint64 n = 0;  // the text's "n", 0 when it has none

    bool operator==(const ShopRuleHint&) const = default;
};

// rules: [{"if": condition, "then": effect}]; values: attribute key -> value. At most one hint per rule, in order.
QList<ShopRuleHint> shopTplRuleHints(const Json& rules, const Json& values);

}  // namespace zk
