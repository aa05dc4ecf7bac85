// The order of the conversation list: pinned conversations first, then by the
// time of the newest message, newest first (times compared as texts).
#pragma once

#include "models/chat/im/conv_list.h"
#include "models/chat/im/conversation.h"

#include <QList>

namespace zk::ConvOrder {

// Negative when a stands before b, positive when after, 0 when they tie.
int compare(const Conversation& a, const Conversation& b);
// The conversations sorted by compare; ties keep no particular order.
QList<Conversation> sorted(QList<Conversation> list);
// The ordered list with the element at index (its old place) taken out and
// conversation put at its place by the order, first among equal times. An
// index outside the list removes nothing. The list is taken by value: move it
// in to change it in place. Searches from the front (doubling, then halving)
// and shifts only the elements between the old and the new place, so a push to
// a recent conversation costs the same in a long list as in a short one.
QList<Conversation> place(QList<Conversation> list, qsizetype index, Conversation conversation);
// place on the list itself; the conversation's new place.
qsizetype placeIn(QList<Conversation>& list, qsizetype index, Conversation conversation);
// The element at index (inside the list) replaced by updated, re-placed only
// when its order changed; the new place.
qsizetype replaceIn(QList<Conversation>& list, qsizetype index, const Conversation& updated);
// The same on the engine's list: only pointers shift.
ConvList sorted(ConvList list);
ConvList place(ConvList list, qsizetype index, Conversation conversation);
qsizetype placeIn(ConvList& list, qsizetype index, Conversation conversation);
qsizetype replaceIn(ConvList& list, qsizetype index, const Conversation& updated);
// Whether replacing old by updated may move it in the list.
bool reorders(const Conversation& old, const Conversation& updated);

}  // namespace zk::ConvOrder
