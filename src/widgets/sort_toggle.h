// The sort words above comment and review lists: which orders show, in their
// fixed order, and their labels.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

// The keys of "latest", "useful", "hot" (in that order) that allowed contains;
// other keys and repeats are ignored.
QStringList sortToggleOptions(const QStringList& allowed);
// The translation key of an order's label.
QString sortToggleLabelKey(const QString& order);
// What a tap on order reports: the order, or "" when it is already in force.
QString sortToggleTap(const QString& current, const QString& order);

}  // namespace zk
