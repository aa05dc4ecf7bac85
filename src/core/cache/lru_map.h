// Text keys to values in use order, least recently used first: the index of
// the memory caches. Entries live in one vector linked by position and freed
// places are reused, so a steady stream of inserts and evictions allocates
// nothing; the key index is an open-addressing table of (hash, position)
// cells, so a look-up or an eviction touches one small cell before the entry
// (a list node per entry and a node-based hash made every miss at 100,000
// entries pay for the allocator and several cache misses).
#pragma once

#include <QHash>
#include <QHashFunctions>
#include <QString>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace zk {

template <typename V>
class LruMap {
public:
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    bool contains(const QString& key) const { return cellOf(key, hashOf(key)) >= 0; }

    // The value, or null; the order stays.
    V* find(const QString& key) {
        const qsizetype c = cellOf(key, hashOf(key));
        return c < 0 ? nullptr : &m_slots[size_t(m_cells[size_t(c)].slot)].value;
    }
    const V* find(const QString& key) const {
        const qsizetype c = cellOf(key, hashOf(key));
        return c < 0 ? nullptr : &m_slots[size_t(m_cells[size_t(c)].slot)].value;
    }
    // The value, now the most recent entry; null when missing.
    V* touch(const QString& key) {
        const qsizetype c = cellOf(key, hashOf(key));
        if (c < 0) return nullptr;
        const int at = m_cells[size_t(c)].slot;
        // The most recent entry already: its links stay as they are.
        if (at != m_tail) {
            unlink(at);
            linkBack(at);
        }
        return &m_slots[size_t(at)].value;
    }
    // Stores value as the most recent entry. When the key had one, its value
    // is moved into *previous (when given) and true is returned.
    bool put(const QString& key, V value, V* previous = nullptr) {
        const quint32 h = hashOf(key);
        const qsizetype c = cellOf(key, h);
        if (c >= 0) {
            const int at = m_cells[size_t(c)].slot;
            unlink(at);
            if (previous) *previous = std::move(m_slots[size_t(at)].value);
            m_slots[size_t(at)].value = std::move(value);
            linkBack(at);
            return true;
        }
        const int at = allocate(key, std::move(value));
        insertCell(h, at);
        linkBack(at);
        return false;
    }
    // The least recently used entry; only when not empty.
    const QString& oldestKey() const { return m_slots[size_t(m_head)].key; }
    const V& oldest() const { return m_slots[size_t(m_head)].value; }
    void popOldest() { release(m_head, cellOfSlot(m_head)); }
    // Moves the key's value into *out (when given); false when missing.
    bool take(const QString& key, V* out = nullptr) {
        const qsizetype c = cellOf(key, hashOf(key));
        if (c < 0) return false;
        const int at = m_cells[size_t(c)].slot;
        if (out) *out = std::move(m_slots[size_t(at)].value);
        release(at, c);
        return true;
    }
    void clear() {
        m_cells.clear();
        m_count = 0;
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
    // One cache line: a look-up reads the key and the value, and moving the
    // entry to the back its links, so all of it comes in with one fetch (a
    // wider entry straddled two lines in most places). The hash lives in the
    // entry's cell alone; an eviction hashes the key again to find that cell.
    struct alignas(64) Slot {
        QString key;
        V value{};
        int prev = kNone;
        int next = kNone;
    };
    struct Cell {
        quint32 hash = 0;
        int slot = kNone;
    };

    quint32 hashOf(const QString& key) const { return quint32(qHash(key, m_seed)); }
    size_t mask() const { return m_cells.size() - 1; }
    qsizetype cellOf(const QString& key, quint32 h) const {
        if (m_cells.empty()) return -1;
        for (size_t i = h & mask();; i = (i + 1) & mask()) {
            const Cell& c = m_cells[i];
            if (c.slot == kNone) return -1;
            // Equality needs no ordering: a byte compare of the text is cheaper than
            // QString's ordered compare (a tenth of a read at 1,000 entries).
            if (c.hash == h && m_slots[size_t(c.slot)].key.size() == key.size() &&
                std::memcmp(m_slots[size_t(c.slot)].key.constData(), key.constData(), size_t(key.size()) * sizeof(QChar)) == 0)
                return qsizetype(i);
        }
    }
    qsizetype cellOfSlot(int at) const {
        for (size_t i = hashOf(m_slots[size_t(at)].key) & mask();; i = (i + 1) & mask())
            if (m_cells[i].slot == at) return qsizetype(i);
    }
    void insertCell(quint32 h, int at) {
        if (size_t(m_count + 1) * 2 > m_cells.size()) grow();
        size_t i = h & mask();
        while (m_cells[i].slot != kNone) i = (i + 1) & mask();
        m_cells[i] = Cell{h, at};
        ++m_count;
    }
    void grow() {
        std::vector<Cell> old = std::move(m_cells);
        m_cells.assign(std::max<size_t>(16, old.size() * 2), Cell{});
        for (const Cell& c : old) {
            if (c.slot == kNone) continue;
            size_t i = c.hash & mask();
            while (m_cells[i].slot != kNone) i = (i + 1) & mask();
            m_cells[i] = c;
        }
    }
    // Linear probing without tombstones: later cells of the run move back.
    void eraseCell(size_t i) {
        size_t j = i;
        for (;;) {
            j = (j + 1) & mask();
            if (m_cells[j].slot == kNone) break;
            const size_t home = m_cells[j].hash & mask();
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (between) continue;
            m_cells[i] = m_cells[j];
            i = j;
        }
        m_cells[i] = Cell{};
        --m_count;
    }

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
    void release(int at, qsizetype cell) {
        unlink(at);
        eraseCell(size_t(cell));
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

    std::vector<Cell> m_cells;
    qsizetype m_count = 0;
    size_t m_seed = QHashSeed::globalSeed();
    std::vector<Slot> m_slots;
    int m_free = kNone;
    int m_head = kNone;
    int m_tail = kNone;
};

}  // namespace zk
