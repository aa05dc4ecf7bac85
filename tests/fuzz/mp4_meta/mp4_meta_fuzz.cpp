// The header facts of a picked or received video.
#include "fuzz_util.h"
#include "platform/media/mp4_meta.h"

namespace {

// Serves the input bytes from memory to readMp4Meta and checks every position and count it asks
// for.
class MemoryMp4 : public zk::Mp4ByteReader {
public:
    explicit MemoryMp4(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 length() const override { return m_bytes.size(); }
    QByteArray read(qint64 pos, qint64 count) override {
        // A read may start right at the end or run past it: for 10 bytes, read(8, 4) returns 2.
        ZK_FUZZ_CHECK(pos >= 0 && count >= 0 && pos <= m_bytes.size());
        return m_bytes.mid(pos, count);
    }

private:
    QByteArray m_bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryMp4 reader(zk::fuzz::bytesOf(data, size));
    if (const auto meta = zk::readMp4Meta(reader)) {
        ZK_FUZZ_CHECK(meta->durationSec >= 0 && meta->width >= 0 && meta->height >= 0);
    }
    return 0;
}
