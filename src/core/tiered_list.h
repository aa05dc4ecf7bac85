// A list held in blocks of 64 elements, each block a ring. Reading by index is
// a shift, a mask and one look at the block's start. Moving one element from
// place a to place b shifts at most half of two blocks and turns each block in
// between by one (its start moves, nothing is copied), so lifting one element
// of thousands to the front costs tens of steps, where a flat list shifts all
// those in between. A list of up to 64 is one block, as cheap as a flat one.
// Copies share the storage; a write copies it only while it is shared.
// All blocks but the last are full.
#pragma once

#include <QList>

#include <algorithm>
#include <cstring>
#include <new>
#include <iterator>
#include <utility>

namespace zk {

template <typename T>
class TieredList {
public:
    static constexpr qsizetype kShift = 6;
    static constexpr qsizetype kBlock = qsizetype(1) << kShift;
    static constexpr qsizetype kMask = kBlock - 1;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const TieredList* list, qsizetype i) : m_list(list), m_i(i) {}
        reference operator*() const { return m_list->at(m_i); }
        pointer operator->() const { return &m_list->at(m_i); }
        reference operator[](difference_type n) const { return m_list->at(m_i + n); }
        const_iterator& operator++() { ++m_i; return *this; }
        const_iterator operator++(int) { const_iterator t = *this; ++m_i; return t; }
        const_iterator& operator--() { --m_i; return *this; }
        const_iterator operator--(int) { const_iterator t = *this; --m_i; return t; }
        const_iterator& operator+=(difference_type n) { m_i += n; return *this; }
        const_iterator& operator-=(difference_type n) { m_i -= n; return *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_i - b.m_i; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_i == b.m_i; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_i <=> b.m_i; }

    private:
        const TieredList* m_list = nullptr;
        qsizetype m_i = 0;
    };
    using iterator = const_iterator;
    using value_type = T;
    using size_type = qsizetype;

    TieredList() = default;
    explicit TieredList(const QList<T>& list) { assign(list); }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const T& at(qsizetype i) const {
        Q_ASSERT(i >= 0 && i < m_size);
        return m_slots.at(place(i));
    }
    const T& first() const { return at(0); }
    const T& last() const { return at(m_size - 1); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    QList<T> toList() const {
        QList<T> out;
        out.reserve(m_size);
        for (qsizetype i = 0; i < m_size; ++i) out.append(at(i));
        return out;
    }
    void assign(const QList<T>& list) {
        m_size = list.size();
        const qsizetype blocks = (m_size + kMask) >> kShift;
        m_slots = QList<T>(blocks << kShift);
        m_heads = QList<int>(blocks, 0);
        std::copy(list.cbegin(), list.cend(), m_slots.begin());
    }
    void clear() { assign({}); }
    void reserve(qsizetype n) {
        const qsizetype blocks = (n + kMask) >> kShift;
        m_slots.reserve(blocks << kShift);
        m_heads.reserve(blocks);
    }

    void replace(qsizetype i, T value) {
        Q_ASSERT(i >= 0 && i < m_size);
        m_slots[place(i)] = std::move(value);
    }
    void append(T value) {
        if (m_size == m_slots.size()) {
            m_slots.resize(m_slots.size() + kBlock);
            m_heads.append(0);
        }
        m_slots[place(m_size)] = std::move(value);
        ++m_size;
    }
    void insert(qsizetype i, T value) {
        Q_ASSERT(i >= 0 && i <= m_size);
        append(std::move(value));
        move(m_size - 1, i);
    }
    void removeAt(qsizetype i) {
        Q_ASSERT(i >= 0 && i < m_size);
        move(i, m_size - 1);
        m_slots[place(m_size - 1)] = T();
        --m_size;
    }
    // count elements from i; more than one: the list is laid out anew.
    void remove(qsizetype i, qsizetype count = 1) {
        if (count == 1) return removeAt(i);
        QList<T> all = toList();
        all.remove(i, count);
        assign(all);
    }
    template <typename Pred>
    qsizetype removeIf(Pred pred) {
        QList<T> kept;
        kept.reserve(m_size);
        for (qsizetype i = 0; i < m_size; ++i)
            if (!pred(at(i))) kept.append(at(i));
        const qsizetype removed = m_size - kept.size();
        if (removed > 0) assign(kept);
        return removed;
    }

    // The element at from put at to, the ones between shifted by one. Places
    // outside the list change nothing.
    void move(qsizetype from, qsizetype to) {
        if (from == to || from < 0 || to < 0 || from >= m_size || to >= m_size) return;
        if constexpr (QTypeInfo<T>::isRelocatable) {
            // Shifted as bytes: no reference counts, no temporaries.
            rotate(from, to, [](T& dst, T& src) { std::memcpy(static_cast<void*>(&dst), static_cast<const void*>(&src), sizeof(T)); });
        } else {
            rotate(from, to, [](T& dst, T& src) { dst = std::move(src); });
        }
    }

    friend bool operator==(const TieredList& a, const TieredList& b) {
        if (a.m_size != b.m_size) return false;
        for (qsizetype i = 0; i < a.m_size; ++i)
            if (!(a.at(i) == b.at(i))) return false;
        return true;
    }

private:
    // The element at from goes to to: its slot becomes a hole that travels to
    // to, block by block, each element on the way stepping into it. shift(dst,
    // src) puts src's element into the hole dst, src becoming the hole.
    template <typename Shift>
    void rotate(qsizetype from, qsizetype to, Shift shift) {
        T* const d = m_slots.data();
        int* const h = m_heads.data();
        const auto slot = [d, h](qsizetype k, qsizetype o) -> T& { return d[(k << kShift) | ((h[k] + o) & kMask)]; };
        // Within block k, the hole from offset f to t, the others keeping their
        // order. A full block is a ring: the hole may go round the other way when
        // that is shorter, the block's start then following it.
        const auto travel = [&](qsizetype k, qsizetype f, qsizetype t) {
            const qsizetype ahead = t - f;
            const qsizetype around = kMask - (ahead < 0 ? -ahead : ahead);
            if (((k + 1) << kShift) <= m_size && around < (ahead < 0 ? -ahead : ahead)) {
                const qsizetype base = k << kShift;
                qsizetype hole = (h[k] + f) & kMask;
                const qsizetype step = ahead > 0 ? -1 : 1;
                for (qsizetype i = 0; i < around; ++i) {
                    const qsizetype next = (hole + step) & kMask;
                    shift(d[base + hole], d[base + next]);
                    hole = next;
                }
                h[k] = int((hole - t) & kMask);
            } else if (ahead > 0) {
                for (qsizetype o = f; o < t; ++o) shift(slot(k, o), slot(k, o + 1));
            } else {
                for (qsizetype o = f; o > t; --o) shift(slot(k, o), slot(k, o - 1));
            }
        };
        alignas(T) unsigned char held[sizeof(T)];
        if constexpr (!QTypeInfo<T>::isRelocatable) new (held) T();
        T& hold = *std::launder(reinterpret_cast<T*>(held));
        const qsizetype kf = from >> kShift;
        const qsizetype kt = to >> kShift;
        const qsizetype of = from & kMask;
        const qsizetype ot = to & kMask;
        shift(hold, slot(kf, of));
        if (kf == kt) {
            travel(kf, of, ot);
        } else if (from > to) {
            // Up the list: each block's last element steps into the next block's front.
            travel(kf, of, 0);
            for (qsizetype k = kf - 1; k > kt; --k) {
                shift(slot(k + 1, 0), slot(k, kMask));
                travel(k, kMask, 0);
            }
            shift(slot(kt + 1, 0), slot(kt, kMask));
            travel(kt, kMask, ot);
        } else {
            // Down the list: each block's first element steps into the one before's end.
            travel(kf, of, kMask);
            for (qsizetype k = kf + 1; k < kt; ++k) {
                shift(slot(k - 1, kMask), slot(k, 0));
                travel(k, 0, kMask);
            }
            shift(slot(kt - 1, kMask), slot(kt, 0));
            travel(kt, 0, ot);
        }
        shift(slot(kt, ot), hold);
        if constexpr (!QTypeInfo<T>::isRelocatable) hold.~T();
    }

    qsizetype place(qsizetype i) const { return (i & ~kMask) | ((m_heads.at(i >> kShift) + i) & kMask); }

    QList<T> m_slots;  // whole blocks
    QList<int> m_heads;  // per block, the slot of its first element
    qsizetype m_size = 0;
};

}  // namespace zk
