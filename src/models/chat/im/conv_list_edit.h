// What one write of the engine's conversation list did, when the writer knows
// it: one conversation replaced, and re-placed by the list's order when that
// moved it; or, for a sync's merge or a removal, the steps it took one after
// another. A list page then moves and repaints those rows instead of comparing
// the whole list. Every write counts the serial up, so a reader that missed
// one (or sees a write that says nothing) compares in full.
#pragma once

#include "models/chat/im/conv_list.h"

#include <QList>
#include <QtGlobal>

namespace zk {

// One conversation's step, on the list as the steps before it left it.
struct ConvListStep {
    qsizetype from = -1;  // its place before the step; -1: it is new
    qsizetype to = -1;    // its place after it; -1: it was removed
    ConvList::Ptr record;  // the conversation as written (the removed one for a removal)
};

struct ConvListEdit {
    enum class Kind { unknown, replace, steps };
    Kind kind = Kind::unknown;
    qsizetype from = -1;  // replace: the conversation's place before the write
    qsizetype to = -1;    // replace: its place after it
    quint64 serial = 0;   // 0: not counted
    QList<ConvListStep> steps;  // steps: in the order taken
};

}  // namespace zk
