// How the flow form tests print rows and errors so a table compares them in one line.
#pragma once

#include "features/flow/forms/form_value_rules.h"
#include "services/flow/engine/flow_registries.h"

#include <QStringList>

namespace zk::test {

// "label=value" per row, with "~" for a monospace row, "*" for a selectable one, "+" with an element.
inline QString rowsText(const QList<FlowField>& rows) {
    QStringList out;
    for (const FlowField& f : rows)
        out << f.label + (f.mono ? QStringLiteral("~") : QString()) + (f.selectable ? QStringLiteral("*") : QString()) +
                   (f.child ? QStringLiteral("+") : QString()) + QStringLiteral("=") + f.value;
    return out.join(QStringLiteral(" | "));
}

inline QString errorsText(const QMap<QString, QString>& errors) {
    QStringList out;
    for (auto it = errors.begin(); it != errors.end(); ++it) out << it.key() + QStringLiteral(":") + it.value();
    return out.join(' ');
}

inline Json j(const char* text) { return Json::parse(text); }

inline QString astralText(int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QString::fromUcs4(U"\U0001F600", 1);
    return s;
}

}  // namespace zk::test
