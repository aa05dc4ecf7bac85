/*
 * Keeps m_total equal to the summed sizes of the arrays in m_entries, so storing, removing and
 * evicting adjust both together; utf8Len measures text from its UTF-16 units.
 */
#include "core/cache/byte_lru.h"

namespace zk {

void ByteLru::put(const QString& key, QByteArray bytes) {
    if (bytes.size() > m_maxBytes) return;
    // Read before the move below, which may leave bytes empty.
    const qint64 size = bytes.size();
    QByteArray previous;
    // With a budget of 10 and a=4, b=5 held, putting a=6 gives 9-4+6=11, so b, now the oldest,
    // goes and 6 remains.
    if (m_entries.put(key, std::move(bytes), &previous)) m_total -= previous.size();
    m_total += size;
    while (m_total > m_maxBytes && !m_entries.isEmpty()) {
        m_total -= m_entries.oldest().size();
        m_entries.popOldest();
    }
}

std::optional<QByteArray> ByteLru::get(const QString& key) {
    if (const QByteArray* bytes = m_entries.touch(key)) return *bytes;
    return std::nullopt;
}

std::optional<QByteArray> ByteLru::remove(const QString& key) {
    QByteArray bytes;
    if (!m_entries.take(key, &bytes)) return std::nullopt;
    m_total -= bytes.size();
    return bytes;
}

void ByteLru::clear() {
    m_entries.clear();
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
            // A full surrogate pair is one 4-byte code point, so its low half is skipped.
            n += 4;
            ++i;
        } else {
            n += 3;
        }
    }
    return n;
}

}  // namespace zk
