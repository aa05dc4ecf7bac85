// The binary envelope of a sealed reply: a map and blobs.
#include "core/wire_codec.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const auto message = WireCodec::decode(bytes);
    if (!message) return 0;
    // What was read writes back and reads again as the same message.
    QList<QByteArray> blobs;
    for (const ByteSlice& blob : message->blobs) blobs << blob.toByteArray();
    const auto again = WireCodec::decode(WireCodec::encode(message->map, blobs));
    ZK_FUZZ_CHECK(again && again->map == message->map && again->blobs == message->blobs);
    return 0;
}
