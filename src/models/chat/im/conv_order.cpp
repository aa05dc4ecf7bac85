#include "models/chat/im/conv_order.h"

#include <algorithm>

namespace zk::ConvOrder {

int compare(const Conversation& a, const Conversation& b) {
    if (a.pinned() == b.pinned()) return QString::compare(b.lastmsgtime, a.lastmsgtime, Qt::CaseSensitive);
    return a.pinned() ? -1 : 1;
}

QList<Conversation> sorted(QList<Conversation> list) {
    std::sort(list.begin(), list.end(), [](const Conversation& a, const Conversation& b) { return compare(a, b) < 0; });
    return list;
}

namespace conv_order_detail {

// The first element of [first, last) for which before is false, where before
// holds on a head of the range: found by doubling steps from the front, then
// halving, so a place near the front costs a few looks whatever the length.
template <typename It, typename Pred>
It gallop(It first, It last, Pred before) {
    const qsizetype n = last - first;
    qsizetype lo = 0;
    qsizetype bound = 1;
    while (bound <= n && before(first[bound - 1])) {
        lo = bound;
        bound *= 2;
    }
    return std::partition_point(first + lo, first + std::min(bound, n), before);
}

}  // namespace conv_order_detail

QList<Conversation> place(QList<Conversation> list, qsizetype index, Conversation conversation) {
    placeIn(list, index, std::move(conversation));
    return list;
}

namespace conv_order_detail {

// Where conversation goes in an ordered list whose element at index (its old
// place, or none when outside) is taken out; at(e) reads an element.
template <typename L, typename At>
qsizetype targetOf(const L& list, qsizetype index, const Conversation& conversation, At at) {
    // Whether an element stands before the conversation: one of the same pinned
    // state with a later time, or a pinned one when it is not pinned. In an
    // ordered list these form the head.
    const bool pinned = conversation.pinned();
    const auto before = [&](const auto& raw) {
        const Conversation& e = at(raw);
        if (e.pinned() == pinned) return QString::compare(e.lastmsgtime, conversation.lastmsgtime, Qt::CaseSensitive) > 0;
        return e.pinned();
    };
    const auto begin = list.cbegin();
    if (index < 0 || index >= list.size()) return gallop(begin, list.cend(), before) - begin;
    // The list without its old element is ordered: search the part before the
    // old place, and the part after it only when the whole first part stands before.
    qsizetype target = gallop(begin, begin + index, before) - begin;
    if (target == index) target = gallop(begin + index + 1, list.cend(), before) - begin - 1;
    return target;
}

}  // namespace conv_order_detail

qsizetype placeIn(QList<Conversation>& list, qsizetype index, Conversation conversation) {
    const auto self = [](const Conversation& c) -> const Conversation& { return c; };
    if (index < 0 || index >= list.size()) {
        const qsizetype at = conv_order_detail::targetOf(list, -1, conversation, self);
        list.insert(at, std::move(conversation));
        return at;
    }
    const qsizetype target = conv_order_detail::targetOf(list, index, conversation, self);
    // Only the elements between the old and the new place shift, by one.
    const auto begin = list.begin();
    if (target < index)
        std::move_backward(begin + target, begin + index, begin + index + 1);
    else if (target > index)
        std::move(begin + index + 1, begin + target + 1, begin + index);
    list[target] = std::move(conversation);
    return target;
}

qsizetype placeIn(ConvList& list, qsizetype index, Conversation conversation) {
    ConvList::Items& items = list.items();
    const ConvList::Ptr record = makeRecord(std::move(conversation));
    if (index < 0 || index >= items.size()) {
        const qsizetype at = conv_order_detail::targetOf(items, -1, record->value, [](const ConvList::Ptr& p) -> const Conversation& { return p->value; });
        items.insert(at, record);
        return at;
    }
    const qsizetype target = conv_order_detail::targetOf(items, index, record->value, [](const ConvList::Ptr& p) -> const Conversation& { return p->value; });
    items.replace(index, record);
    items.move(index, target);
    return target;
}

ConvList place(ConvList list, qsizetype index, Conversation conversation) {
    placeIn(list, index, std::move(conversation));
    return list;
}

ConvList sorted(ConvList list) {
    QList<ConvList::Ptr> items = list.items().toList();
    std::sort(items.begin(), items.end(), [](const ConvList::Ptr& a, const ConvList::Ptr& b) { return compare(a->value, b->value) < 0; });
    list.items().assign(items);
    return list;
}

qsizetype replaceIn(ConvList& list, qsizetype index, const Conversation& updated) {
    if (reorders(list.at(index), updated)) return placeIn(list, index, updated);
    list.replace(index, updated);
    return index;
}

qsizetype replaceIn(QList<Conversation>& list, qsizetype index, const Conversation& updated) {
    if (reorders(list.at(index), updated)) return placeIn(list, index, updated);
    list[index] = updated;
    return index;
}

bool reorders(const Conversation& old, const Conversation& updated) { return compare(old, updated) != 0; }

}  // namespace zk::ConvOrder
