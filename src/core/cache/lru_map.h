// Text keys to values in use order, least recently used first: the index of
// the memory caches. Entries live in one vector linked by position, and freed
// places are reused, so a steady stream of inserts and evictions allocates
// nothing (a list node per entry made every miss pay for the allocator).
#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace zk {

template <typename V>
class LruMap {
public:
    qsizetype size() const { return m_index.size(); }
    bool isEmpty() const { return m_index.isEmpty(); }
    bool contains(const QString& key) const { return m_index.contains(key); }

    // The value, or null; the order stays.
    V* find(const QString& key) {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_slots[size_t(*it)].value;
    }
    const V* find(const QString& key) const {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_slots[size_t(*it)].value;
    }
    // The value, now the most recent entry; null when missing.
    V* touch(const QString& key) {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd()) return nullptr;
        const int at = *it;
        unlink(at);
        linkBack(at);
        return &m_slots[size_t(at)].value;
    }
    // Stores value as the most recent entry. When the key had one, its value
    // is moved into *previous (when given) and true is returned.
    bool put(const QString& key, V value, V* previous = nullptr) {
        const qsizetype before = m_index.size();
        int& place = m_index[key];  // one hash for both the look-up and the insert
        if (m_index.size() == before) {
            const int at = place;
            unlink(at);
            if (previous) *previous = std::move(m_slots[size_t(at)].value);
            m_slots[size_t(at)].value = std::move(value);
            linkBack(at);
            return true;
        }
        const int at = allocate(key, std::move(value));
        place = at;
        linkBack(at);
        return false;
    }
    // The least recently used entry; only when not empty.
    const QString& oldestKey() const { return m_slots[size_t(m_head)].key; }
    const V& oldest() const { return m_slots[size_t(m_head)].value; }
    void popOldest() { release(m_head, m_index.find(m_slots[size_t(m_head)].key)); }
    // Moves the key's value into *out (when given); false when missing.
    bool take(const QString& key, V* out = nullptr) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        if (out) *out = std::move(m_slots[size_t(*it)].value);
        release(*it, it);
        return true;
    }
    void clear() {
        m_index.clear();
        m_slots.clear();
        m_free = m_head = m_tail = kNone;
    }
    // fn (key, value) for every entry, least recently used first; fn must not
    // add or remove entries.
    template <typename F>
    void forEach(F&& fn) {
        for (int at = m_head; at != kNone; at = m_slots[size_t(at)].next) {
            Slot& s = m_slots[size_t(at)];
            fn(std::as_const(s.key), s.value);
        }
    }
    template <typename F>
    void forEach(F&& fn) const {
        for (int at = m_head; at != kNone; at = m_slots[size_t(at)].next) {
            const Slot& s = m_slots[size_t(at)];
            fn(s.key, s.value);
        }
    }

private:
    static constexpr int kNone = -1;
    struct Slot {
        QString key;
        V value{};
        int prev = kNone;
        int next = kNone;
    };

    int allocate(const QString& key, V value) {
        if (m_free != kNone) {
            const int at = m_free;
            Slot& s = m_slots[size_t(at)];
            m_free = s.next;
            s.key = key;
            s.value = std::move(value);
            return at;
        }
        m_slots.push_back(Slot{key, std::move(value), kNone, kNone});
        return int(m_slots.size() - 1);
    }
    void release(int at, typename QHash<QString, int>::iterator it) {
        unlink(at);
        m_index.erase(it);
        Slot& s = m_slots[size_t(at)];
        s.key = QString();
        s.value = V{};
        s.next = m_free;
        m_free = at;
    }
    void unlink(int at) {
        Slot& s = m_slots[size_t(at)];
        if (s.prev != kNone) {
            m_slots[size_t(s.prev)].next = s.next;
        } else if (m_head == at) {
            m_head = s.next;
        }
        if (s.next != kNone) {
            m_slots[size_t(s.next)].prev = s.prev;
        } else if (m_tail == at) {
            m_tail = s.prev;
        }
        s.prev = s.next = kNone;
    }
    void linkBack(int at) {
        Slot& s = m_slots[size_t(at)];
        s.prev = m_tail;
        s.next = kNone;
        if (m_tail != kNone) {
            m_slots[size_t(m_tail)].next = at;
        } else {
            m_head = at;
        }
        m_tail = at;
    }

    QHash<QString, int> m_index;
    std::vector<Slot> m_slots;
    int m_free = kNone;
    int m_head = kNone;
    int m_tail = kNone;
};

}  // namespace zk
