// What one write of the room's message list did, when the writer knows it
// without comparing: one message appended, one replaced or one removed in
// place, or some rows of one span rewritten in place (receipts). The list
// model then touches only those rows instead of comparing the whole list. Every write counts the serial up, so a reader that missed a
// write (or got one out of turn) sees the gap and compares in full.
#pragma once

#include <QtGlobal>

namespace zk {

struct MessageListEdit {
    enum class Kind { unknown, append, replace, remove, replaceRange };
    Kind kind = Kind::unknown;
    qsizetype row = 0;    // replace, remove and replaceRange: the (first) row written
    quint64 serial = 0;   // 0: not counted
    qsizetype count = 1;  // replaceRange: the rows from row on that may have changed
};

}  // namespace zk
