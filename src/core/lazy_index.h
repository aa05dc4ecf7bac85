// A look-up table by text key over a list its owner keeps: the map is rebuilt
// only when somebody looks a key up after the list changed. The index holds a
// pointer to the owner's list, not a copy; the owner marks it dirty when the
// list changes and outlives it (or sets another source).
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

template <typename T>
class LazyIndex {
public:
    using KeyOf = std::function<QString(const T&)>;

    LazyIndex(const QList<T>* source, KeyOf keyOf) : m_source(source), m_keyOf(std::move(keyOf)) {}

    // The element under key (a later element with the same key wins), or none.
    std::optional<T> lookup(const QString& key) {
        if (m_stale) {
            m_map.clear();
            if (m_source) {
                for (const T& element : *m_source) m_map.insert(m_keyOf(element), element);
            }
            m_stale = false;
        }
        const auto it = m_map.constFind(key);
        if (it == m_map.cend()) return std::nullopt;
        return *it;
    }

    void setSource(const QList<T>* source) {
        m_source = source;
        m_stale = true;
    }
    void markDirty() { m_stale = true; }
    void clear() {
        m_map.clear();
        m_stale = true;
    }
    bool stale() const { return m_stale; }

private:
    const QList<T>* m_source;
    KeyOf m_keyOf;
    QHash<QString, T> m_map;
    bool m_stale = true;
};

}  // namespace zk
