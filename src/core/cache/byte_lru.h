// A byte-budgeted memory layer: text keys to byte arrays, least recently used
// first, evicting the oldest entries when the budget is passed. UI thread only.
#pragma once

#include "core/cache/lru_map.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zk {

class ByteLru {
public:
    explicit ByteLru(qint64 maxBytes) : m_maxBytes(maxBytes) {}

    // Stores bytes as the most recent entry. Bytes larger than the whole budget
    // are not kept, and the key's present entry stays as it was.
    void put(const QString& key, QByteArray bytes);
    // The bytes, now the most recent entry; none when missing.
    std::optional<QByteArray> get(const QString& key);
    std::optional<QByteArray> remove(const QString& key);
    // Does not change the order.
    bool containsKey(const QString& key) const { return m_entries.contains(key); }
    qsizetype length() const { return m_entries.size(); }
    qint64 total() const { return m_total; }
    qint64 maxBytes() const { return m_maxBytes; }
    void clear();

private:
    qint64 m_maxBytes;
    qint64 m_total = 0;
    LruMap<QByteArray> m_entries;
};

// Bytes of the text's UTF-8 encoding, counted without encoding it (a lone
// surrogate counts as the 3 bytes of a replacement).
qint64 utf8Len(QStringView text);

}  // namespace zk
