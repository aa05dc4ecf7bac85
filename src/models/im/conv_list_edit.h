// What one write of the engine's conversation list did, when the writer knows
// it: one conversation replaced, and re-placed by the list's order when that
// moved it. A list page then moves and repaints that one row instead of
// comparing the whole list. Every write counts the serial up, so a reader that
// missed one (or sees a write that says nothing) compares in full.
#pragma once

#include <QtGlobal>

namespace zk {

struct ConvListEdit {
    enum class Kind { unknown, replace };
    Kind kind = Kind::unknown;
    qsizetype from = -1;  // replace: the conversation's place before the write
    qsizetype to = -1;    // replace: its place after it
    quint64 serial = 0;   // 0: not counted
};

}  // namespace zk
