#include "core/byte_slice.h"

#include <sodium.h>

namespace zk {

// Holds the buffer with its slices and zero-fills it where it lies when the
// last of them goes; a literal or raw view has no buffer of its own to fill.
class ByteSlice::Wiper {
public:
    explicit Wiper(QByteArray buffer) : m_buffer(std::move(buffer)) {}
    ~Wiper() {
        if (!m_buffer.isEmpty() && m_buffer.data_ptr().isMutable())
            sodium_memzero(const_cast<char*>(m_buffer.constData()), static_cast<size_t>(m_buffer.size()));
    }
    Wiper(const Wiper&) = delete;
    Wiper& operator=(const Wiper&) = delete;

    const char* data() const { return m_buffer.constData(); }

private:
    QByteArray m_buffer;
};

QList<ByteSlice> ByteSlice::wipedOnRelease(QList<ByteSlice> slices) {
    // One wiper per buffer: the slices of an envelope all lie in the same one.
    QList<std::shared_ptr<const Wiper>> wipers;
    for (ByteSlice& slice : slices) {
        if (slice.m_wiper || slice.m_buffer.isEmpty()) continue;
        std::shared_ptr<const Wiper> wiper;
        for (const auto& w : std::as_const(wipers)) {
            if (w->data() == slice.m_buffer.constData()) wiper = w;
        }
        if (!wiper) {
            wiper = std::make_shared<const Wiper>(slice.m_buffer);
            wipers.append(wiper);
        }
        slice.m_wiper = std::move(wiper);
    }
    return slices;
}

}  // namespace zk
