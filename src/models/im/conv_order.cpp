#include "models/im/conv_order.h"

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

// place on any list of conversations; at(e) reads an element.
template <typename L, typename Elem, typename At>
qsizetype placeAny(L& list, qsizetype index, const Conversation& conversation, Elem elem, At at) {
    // Whether an element stands before the conversation: one of the same pinned
    // state with a later time, or a pinned one when it is not pinned. In an
    // ordered list these form the head.
    const bool pinned = conversation.pinned();
    const auto before = [&](const auto& raw) {
        const Conversation& e = at(raw);
        if (e.pinned() == pinned) return QString::compare(e.lastmsgtime, conversation.lastmsgtime, Qt::CaseSensitive) > 0;
        return e.pinned();
    };
    if (index < 0 || index >= list.size()) {
        const qsizetype at0 = gallop(list.cbegin(), list.cend(), before) - list.cbegin();
        list.insert(at0, elem());
        return at0;
    }
    // The list without its old element is ordered: search the part before the
    // old place, and the part after it only when the whole first part stands before.
    const auto begin = list.begin();
    qsizetype target = gallop(begin, begin + index, before) - begin;
    if (target == index) target = gallop(begin + index + 1, list.end(), before) - begin - 1;
    // Only the elements between the old and the new place shift, by one.
    if (target < index)
        std::move_backward(begin + target, begin + index, begin + index + 1);
    else if (target > index)
        std::move(begin + index + 1, begin + target + 1, begin + index);
    list[target] = elem();
    return target;
}

}  // namespace conv_order_detail

qsizetype placeIn(QList<Conversation>& list, qsizetype index, Conversation conversation) {
    return conv_order_detail::placeAny(
        list, index, conversation, [&] { return std::move(conversation); },
        [](const Conversation& c) -> const Conversation& { return c; });
}

qsizetype placeIn(ConvList& list, qsizetype index, Conversation conversation) {
    auto record = std::make_shared<const Conversation>(std::move(conversation));
    const Conversation& placed = *record;
    return conv_order_detail::placeAny(
        list.items(), index, placed, [&] { return std::move(record); },
        [](const ConvList::Ptr& p) -> const Conversation& { return *p; });
}

ConvList place(ConvList list, qsizetype index, Conversation conversation) {
    placeIn(list, index, std::move(conversation));
    return list;
}

ConvList sorted(ConvList list) {
    QList<ConvList::Ptr>& items = list.items();
    std::sort(items.begin(), items.end(), [](const ConvList::Ptr& a, const ConvList::Ptr& b) { return compare(*a, *b) < 0; });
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
