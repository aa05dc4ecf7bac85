// An in-memory map whose entries expire. There is no upper bound: once more than
// kSweepThreshold entries are held after an insertion, the expired ones are
// dropped; live entries always stay.
#pragma once

#include <QHash>

#include <chrono>
#include <functional>
#include <optional>

namespace zk {

template <typename K, typename V>
class TtlMap {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    static constexpr qsizetype kSweepThreshold = 256;

    // now is the clock (tests pass their own).
    explicit TtlMap(Now now = [] { return Clock::now(); }) : m_now(std::move(now)) {}

    // Stores value until now + ttl, replacing any entry of key.
    void set(const K& key, V value, std::chrono::milliseconds ttl) {
        const auto now = m_now();
        m_entries.insert(key, TtlEntry{std::move(value), now + ttl});
        if (m_entries.size() > kSweepThreshold) sweep(now);
    }

    // The value while it is live; an expired entry is removed and gives none.
    std::optional<V> get(const K& key) {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) return std::nullopt;
        if (it->expiry > m_now()) return it->value;
        m_entries.erase(it);
        return std::nullopt;
    }

    // The stored value, expired or not; never removes.
    std::optional<V> peek(const K& key) const {
        auto it = m_entries.constFind(key);
        if (it == m_entries.cend()) return std::nullopt;
        return it->value;
    }

    bool remove(const K& key) { return m_entries.remove(key) > 0; }

    // Entries held, expired ones not yet removed included.
    qsizetype length() const { return m_entries.size(); }

private:
    struct TtlEntry {
        V value;
        Clock::time_point expiry;
    };

    void sweep(Clock::time_point now) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->expiry > now) {
                ++it;
            } else {
                it = m_entries.erase(it);
            }
        }
    }

    Now m_now;
    QHash<K, TtlEntry> m_entries;
};

}  // namespace zk
