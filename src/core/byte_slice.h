// A run of bytes inside a shared buffer. It keeps the buffer alive (QByteArray
// is implicitly shared, so holding it costs a reference count) and copies
// nothing: the blobs of a decoded envelope are slices of the opened reply.
// Slices of a secret buffer (an opened sealed reply) zero-fill it where it
// lies once the last of them goes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>
#include <ostream>

namespace zk {

class ByteSlice {
public:
    ByteSlice() = default;
    // The whole array.
    ByteSlice(QByteArray bytes) : m_buffer(std::move(bytes)), m_size(m_buffer.size()) {}  // NOLINT: implicit on purpose
    // size bytes of buffer from offset; both must lie inside it.
    ByteSlice(QByteArray buffer, qsizetype offset, qsizetype size)
        : m_buffer(std::move(buffer)), m_offset(offset), m_size(size) {
        Q_ASSERT(offset >= 0 && size >= 0 && offset + size <= m_buffer.size());
    }

    const char* data() const { return m_buffer.constData() + m_offset; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QByteArrayView view() const { return QByteArrayView(data(), m_size); }
    // The whole buffer the slice lies in (shared, not copied): what a holder
    // done with a reply's blobs zero-fills.
    const QByteArray& buffer() const { return m_buffer; }
    operator QByteArrayView() const { return view(); }  // NOLINT: a slice reads like a view

    // A QByteArray of the bytes: the buffer itself when the slice is all of it
    // (and the buffer is no secret one, which goes to zeros with its slices),
    // otherwise a copy. A secret's copy is its holder's to wipe: a holder
    // that can keep the slice itself keeps that instead.
    QByteArray toByteArray() const {
        if (!m_wiper && m_offset == 0 && m_size == m_buffer.size()) return m_buffer;
        return view().toByteArray();
    }

    // The same slices, each buffer they lie in zero-filled in place once the
    // last slice in it (copies included) lets go; the bytes read as before.
    // Every copy of such a buffer reads zeros from then on.
    static QList<ByteSlice> wipedOnRelease(QList<ByteSlice> slices);
    bool wipesOnRelease() const { return m_wiper != nullptr; }

    friend bool operator==(const ByteSlice& a, const ByteSlice& b) { return a.view() == b.view(); }
    friend bool operator!=(const ByteSlice& a, const ByteSlice& b) { return !(a == b); }
    friend std::ostream& operator<<(std::ostream& os, const ByteSlice& s) {
        return os << '"' << s.view().toByteArray().toStdString() << '"';
    }

private:
    class Wiper;

    QByteArray m_buffer;
    qsizetype m_offset = 0;
    qsizetype m_size = 0;
    std::shared_ptr<const Wiper> m_wiper;  // one for all the slices of a secret buffer
};

using ByteSlices = QList<ByteSlice>;

}  // namespace zk
