// The sheets the group page opens, as ports its controller awaits: an action
// sheet whose entries name what the controller then does, and a text to read.
// The page's registration fills them with the views' builders.
#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct GroupSheetEntry {
    QString name;   // the row's object name and the answer when picked
    QString label;  // translated
};

struct GroupSheets {
    // An action sheet (its object name, its rows); the name of the row picked, none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString sheet, QList<GroupSheetEntry> entries)> pickAction;
    // A sheet that shows a text to read (title, text; empty: the "nothing yet" line).
    std::function<QCoro::Task<>(QString title, QString text)> showText;
};

}  // namespace zk
