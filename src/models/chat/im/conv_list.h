// The engine's conversation list: conversations held by shared pointer in a
// list of blocks, so a re-placed conversation moves pointers within two blocks
// and turns the blocks between (core/tiered_list.h), and a copy of the list
// shares every record. Reads as a list of const Conversation; a conversation is
// never changed in place, a write puts a new record at its place.
#pragma once

#include "core/rx.h"
#include "core/shared_record.h"
#include "core/tiered_list.h"
#include "models/chat/im/conversation.h"

#include <QList>

#include <initializer_list>
#include <iterator>

namespace zk {

class ConvList {
public:
    using Ptr = RecordPtr<Conversation>;
    using Items = TieredList<Ptr>;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Conversation;
        using difference_type = qsizetype;
        using pointer = const Conversation*;
        using reference = const Conversation&;

        const_iterator() = default;
        explicit const_iterator(Items::const_iterator it) : m_it(it) {}
        reference operator*() const { return (*m_it)->value; }
        pointer operator->() const { return &(*m_it)->value; }
        reference operator[](difference_type n) const { return m_it[n]->value; }
        const_iterator& operator++() { ++m_it; return *this; }
        const_iterator operator++(int) { return const_iterator(m_it++); }
        const_iterator& operator--() { --m_it; return *this; }
        const_iterator operator--(int) { return const_iterator(m_it--); }
        const_iterator& operator+=(difference_type n) { m_it += n; return *this; }
        const_iterator& operator-=(difference_type n) { m_it -= n; return *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_it - b.m_it; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_it == b.m_it; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_it <=> b.m_it; }

    private:
        Items::const_iterator m_it;
    };
    using iterator = const_iterator;
    using value_type = Conversation;
    using size_type = qsizetype;

    ConvList() = default;
    // Writers hand whole lists.
    ConvList(const QList<Conversation>& list) {  // NOLINT(google-explicit-constructor)
        QList<Ptr> items;
        items.reserve(list.size());
        for (const Conversation& c : list) items.append(makeRecord<Conversation>(c));
        m_items.assign(items);
    }
    ConvList(std::initializer_list<Conversation> list) : ConvList(QList<Conversation>(list)) {}

    qsizetype size() const { return m_items.size(); }
    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool empty() const { return m_items.isEmpty(); }
    const Conversation& at(qsizetype i) const { return m_items.at(i)->value; }
    const Conversation& operator[](qsizetype i) const { return m_items.at(i)->value; }
    const Conversation& first() const { return m_items.first()->value; }
    const Conversation& last() const { return m_items.last()->value; }
    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    QList<Conversation> toList() const {
        QList<Conversation> out;
        out.reserve(m_items.size());
        for (const Ptr& p : m_items) out.append(p->value);
        return out;
    }

    // The record at i, shared (for a filtered list that keeps the engine's records).
    const Ptr& ptrAt(qsizetype i) const { return m_items.at(i); }
    void append(Ptr p) { m_items.append(std::move(p)); }
    void append(const Conversation& c) { m_items.append(makeRecord<Conversation>(c)); }
    void replace(qsizetype i, const Conversation& c) { m_items.replace(i, makeRecord<Conversation>(c)); }
    void reserve(qsizetype n) { m_items.reserve(n); }
    template <typename Pred>
    qsizetype removeIf(Pred pred) {
        return m_items.removeIf([&](const Ptr& p) { return pred(p->value); });
    }
    // The pointers themselves, for the order's edits (models/chat/im/conv_order.h).
    Items& items() { return m_items; }
    const Items& items() const { return m_items; }

    // By content: equal records in the same order.
    friend bool operator==(const ConvList& a, const ConvList& b) {
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.m_items.at(i) != b.m_items.at(i) && !(a.m_items.at(i)->value == b.m_items.at(i)->value)) return false;
        return true;
    }

private:
    Items m_items;
};

// What a conversation adds to the unread total: its count unless muted.
inline qint64 unreadCounted(const Conversation& c) { return c.hasFlag(ConvFlag::muted) ? 0 : c.unread; }
inline qint64 unreadSumOf(const ConvList& list) {
    qint64 sum = 0;
    for (const Conversation& c : list) sum += unreadCounted(c);
    return sum;
}

namespace rx_detail {
template <>
struct AlwaysEmit<ConvList> : std::true_type {};
}  // namespace rx_detail

}  // namespace zk
