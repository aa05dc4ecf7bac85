// Binary envelope carrying a JSON map and binary blobs in one body:
// version byte 1, then length-prefixed parts (u32 big-endian): the JSON text,
// then each blob, running to the end of the array.
#pragma once

#include "core/byte_slice.h"
#include "core/json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace zk {

struct WireMessage {
    Json map = Json::object();
    ByteSlices blobs;  // slices of the decoded bytes, not copies
};

class WireCodec {
public:
    // Throws std::length_error when a part does not fit in 32 bits.
    static QByteArray encode(const Json& map, const QList<QByteArray>& blobs = {});
    static bool isEncoded(QByteArrayView bytes);
    // None for anything that is not a complete, valid envelope. Never throws.
    // The blobs share the buffer of bytes, which they keep alive.
    static std::optional<WireMessage> decode(const QByteArray& bytes);
};

}  // namespace zk
