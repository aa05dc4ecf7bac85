// A reply body read as the transport reads one: a JSON map with "encdata" and
// "rawdata", the map inside, and the binary envelope form.
#include "core/json.h"
#include "core/result.h"
#include "core/wire_codec.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        if (WireCodec::isEncoded(bytes)) {
            if (const auto message = WireCodec::decode(bytes)) {
                const Result r = Result::fromMap(message->map, message->blobs);
                ZK_FUZZ_CHECK(r.blobs() == message->blobs);
            }
        }
    } catch (const ReplyDecodeError&) {
    }
    const std::optional<Json> json = parseJson(bytes);
    if (!json) return 0;
    try {
        const DataPacket packet = DataPacket::fromMap(*json);
        const Result plain = Result::fromMap(packet.rawdata);
        const Result inner = Result::fromMapWithRawData(*json, packet.rawdata);
        ZK_FUZZ_CHECK(inner.blobs().isEmpty());
        // Copies and text forms of what the reply carried.
        if (plain.value()) jsonBytes(*plain.value());
        if (inner.rawdata()) jsonBytes(*inner.rawdata());
        ZK_FUZZ_CHECK(plain.state() == 1 || plain.state() == -1);
    } catch (const ReplyDecodeError&) {
    }
    return 0;
}
