/*
 * Turns IM events into header-plus-payload bytes and back. On the way out, data() lifts "content"
 * from the event map into a WireCodec blob and encode() puts the header before the envelope. On
 * the way in, decodeAll() walks a received message through decodeAt(), and json() later unpacks a
 * frame's payload and puts the blobs back into the map. A decoded frame keeps its payload as a
 * slice of the received bytes; the envelope inside is not decoded until json() is called.
 */
#include "services/chat/im/im_frame.h"

#include "core/wire_codec.h"

#include <QtEndian>

#include <cstring>

namespace zk {

namespace im_frame_detail {

constexpr char kMagic0 = 'Q';
constexpr char kMagic1 = 'L';

// Writes the 64 bits as two big-endian halves, high half first. Going through quint64 keeps the
// bits of a negative value: -1 becomes eight 0xFF bytes, which readWide() turns back into -1.
void putWide(char* at, qint64 value) {
    const auto v = static_cast<quint64>(value);
    qToBigEndian<quint32>(static_cast<quint32>(v >> 32), at);
    qToBigEndian<quint32>(static_cast<quint32>(v & 0xFFFFFFFFu), at + 4);
}

qint64 readWide(const char* at) {
    const quint64 high = qFromBigEndian<quint32>(at);
    const quint64 low = qFromBigEndian<quint32>(at + 4);
    return static_cast<qint64>((high << 32) | low);
}

QByteArray byteList(const Json& list) {
    QByteArray out(static_cast<qsizetype>(list.size()), Qt::Uninitialized);
    qsizetype i = 0;
    for (const Json& v : list) {
        // The cast keeps the low 8 bits, so 256 becomes 0 and -1 becomes 255. The list must have
        // passed isIntegerList() first, since get() throws on a text or an object.
        out[i++] = static_cast<char>(v.is_number_unsigned() ? v.get<quint64>() : static_cast<quint64>(v.get<qint64>()));
    }
    return out;
}

// An empty list passes, so data() gives it no blob and bytesOf() returns empty bytes rather than
// none.
bool isIntegerList(const Json& value) {
    if (!value.is_array()) return false;
    for (const Json& v : value) {
        if (!v.is_number_integer()) return false;
    }
    return true;
}

Json binaryOf(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return Json::binary(std::vector<std::uint8_t>(p, p + bytes.size()));
}

}  // namespace im_frame_detail

ImFrame::ImFrame(quint8 type, quint8 aux8, quint32 aux32, qint64 auxA, qint64 auxB, ByteSlice payload)
    : m_type(type), m_aux8(aux8), m_aux32(aux32), m_auxA(auxA), m_auxB(auxB), m_payload(std::move(payload)) {}

QByteArray ImFrame::encode() const {
    using namespace im_frame_detail;
    const qsizetype n = m_payload.size();
    // The zero fill matters: the fields end at byte 28, so header bytes 29 to 31 are never written
    // below and go out as zeros.
    QByteArray out(kHeaderSize + n, '\0');
    char* p = out.data();
    p[0] = kMagic0;
    p[1] = kMagic1;
    p[2] = static_cast<char>(kVersion);
    p[3] = static_cast<char>(m_type);
    p[4] = static_cast<char>(m_aux8);
    qToBigEndian<quint32>(m_aux32, p + 5);
    putWide(p + 9, m_auxA);
    putWide(p + 17, m_auxB);
    qToBigEndian<quint32>(static_cast<quint32>(n), p + 25);
    if (n > 0) std::memcpy(p + kHeaderSize, m_payload.data(), static_cast<size_t>(n));
    return out;
}

std::optional<ImFrame> ImFrame::decodeAt(const QByteArray& bytes, qsizetype offset) {
    using namespace im_frame_detail;
    const qsizetype left = bytes.size() - offset;
    if (offset < 0 || left < kHeaderSize) return std::nullopt;
    const char* p = bytes.constData() + offset;
    if (p[0] != kMagic0 || p[1] != kMagic1 || static_cast<quint8>(p[2]) != kVersion) return std::nullopt;
    const quint32 n = qFromBigEndian<quint32>(p + 25);
    // Summed in 64 bits so that a length near 4 GiB can't wrap round and pass. With 42 bytes left,
    // n = 10 is accepted and n = 11 is not.
    if (static_cast<quint64>(kHeaderSize) + n > static_cast<quint64>(left)) return std::nullopt;
    return ImFrame(static_cast<quint8>(p[3]), static_cast<quint8>(p[4]), qFromBigEndian<quint32>(p + 5), readWide(p + 9),
                   readWide(p + 17), ByteSlice(bytes, offset + kHeaderSize, static_cast<qsizetype>(n)));
}

std::optional<ImFrame> ImFrame::decode(const QByteArray& bytes) { return decodeAt(bytes, 0); }

QList<ImFrame> ImFrame::decodeAll(const QByteArray& bytes) {
    QList<ImFrame> out;
    qsizetype offset = 0;
    while (offset + kHeaderSize <= bytes.size()) {
        auto frame = decodeAt(bytes, offset);
        if (!frame) break;
        // Read before the frame is moved into the list. Payloads of 10 and 0 bytes put the frames
        // at offsets 0 and 42, and the next offset is 74.
        offset += kHeaderSize + frame->payload().size();
        out.append(std::move(*frame));
    }
    return out;
}

ImFrame ImFrame::data(const Json& map) {
    using namespace im_frame_detail;
    const auto content = map.is_object() ? map.find("content") : map.end();
    // A map that is not an object got end() above and leaves here too. A null "content" stays in
    // the map and makes no blob.
    if (content == map.end() || content->is_null()) return ImFrame(kData, 0, 0, 0, 0, WireCodec::encode(map));
    QByteArray blob;
    if (content->is_binary()) {
        const auto& b = content->get_binary();
        blob = QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    } else if (isIntegerList(*content)) {
        blob = byteList(*content);
    } else {
        // Other values, text included, travel as UTF-8 bytes, so the receiver's json() yields a
        // binary and not the Json type that was sent.
        blob = jsonText(*content).toUtf8();
    }
    Json rest = map;
    // The entry goes even when its blob is empty; json() on such a frame returns a map with no
    // "content".
    rest.erase("content");
    return ImFrame(kData, 0, 0, 0, 0, WireCodec::encode(rest, blob.isEmpty() ? QList<QByteArray>{} : QList{blob}));
}

ImFrame ImFrame::ping() { return ImFrame(kPing, 0, 0, 0, 0); }
ImFrame ImFrame::pong() { return ImFrame(kPong, 0, 0, 0, 0); }

Json ImFrame::json() const {
    using namespace im_frame_detail;
    if (m_payload.isEmpty()) return Json::object();
    // The envelope is read in place; its blobs are copied out before this returns.
    const QByteArray view = QByteArray::fromRawData(m_payload.data(), m_payload.size());
    auto message = WireCodec::decode(view);
    if (!message) return Json::object();
    Json map = std::move(message->map);
    if (message->blobs.isEmpty()) return map;
    const auto type = map.find("type");
    // is_string() has to come first, because get_ref() throws on another type.
    if (type != map.end() && type->is_string() && type->get_ref<const std::string&>() == "pull_result") {
        Json blobs = Json::array();
        for (const ByteSlice& blob : message->blobs) blobs.push_back(binaryOf(blob.view()));
        map["blobs"] = std::move(blobs);
    } else {
        // Blobs after the first are ignored here, and a "content" already in the map is replaced.
        map["content"] = binaryOf(message->blobs.first().view());
    }
    return map;
}

std::optional<QByteArray> ImFrame::bytesOf(const Json& value) {
    using namespace im_frame_detail;
    if (value.is_binary()) {
        const auto& b = value.get_binary();
        return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    }
    if (isIntegerList(value)) return byteList(value);
    return std::nullopt;
}

}  // namespace zk
