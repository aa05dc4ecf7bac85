#include "core/cache/byte_lru.h"

namespace zk {

void ByteLru::put(const QString& key, QByteArray bytes) {
    if (bytes.size() > m_maxBytes) return;
    if (const auto it = m_index.constFind(key); it != m_index.constEnd()) {
        m_total -= it.value()->second.size();
        m_entries.erase(it.value());
    }
    m_total += bytes.size();
    m_entries.emplace_back(key, std::move(bytes));
    m_index.insert(key, std::prev(m_entries.end()));
    while (m_total > m_maxBytes && !m_entries.empty()) {
        auto& oldest = m_entries.front();
        m_total -= oldest.second.size();
        m_index.remove(oldest.first);
        m_entries.pop_front();
    }
}

std::optional<QByteArray> ByteLru::get(const QString& key) {
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd()) return std::nullopt;
    m_entries.splice(m_entries.end(), m_entries, it.value());
    return it.value()->second;
}

std::optional<QByteArray> ByteLru::remove(const QString& key) {
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd()) return std::nullopt;
    QByteArray bytes = std::move(it.value()->second);
    m_entries.erase(it.value());
    m_index.erase(it);
    m_total -= bytes.size();
    return bytes;
}

void ByteLru::clear() {
    m_entries.clear();
    m_index.clear();
    m_total = 0;
}

qint64 utf8Len(QStringView text) {
    qint64 n = 0;
    const qsizetype len = text.size();
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            n += 1;
        } else if (u < 0x800) {
            n += 2;
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < len && text[i + 1].unicode() >= 0xDC00 &&
                   text[i + 1].unicode() <= 0xDFFF) {
            n += 4;
            ++i;
        } else {
            n += 3;
        }
    }
    return n;
}

}  // namespace zk
