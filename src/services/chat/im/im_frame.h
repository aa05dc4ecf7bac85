// One frame of the IM WebSocket: a fixed 32-byte header ("QL", version 1,
// type, three numbers the server may use, payload length) and the payload.
// A data frame's payload is a WireCodec envelope of the event map and its
// binary parts. A WebSocket message holds one or more frames back to back.
#pragma once

#include "core/byte_slice.h"
#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace zk {

class ImFrame {
public:
    static constexpr qsizetype kHeaderSize = 32;
    static constexpr quint8 kVersion = 1;

    // Frame types; 1 and anything above 4 mean nothing to the client.
    static constexpr quint8 kData = 0;
    static constexpr quint8 kPing = 2;
    static constexpr quint8 kPong = 3;
    static constexpr quint8 kClose = 4;

    // The client writes zeros in aux8, aux32, auxA and auxB and ignores what it reads.
    ImFrame(quint8 type, quint8 aux8, quint32 aux32, qint64 auxA, qint64 auxB, ByteSlice payload = {});

    quint8 type() const { return m_type; }
    quint8 aux8() const { return m_aux8; }
    quint32 aux32() const { return m_aux32; }
    qint64 auxA() const { return m_auxA; }
    qint64 auxB() const { return m_auxB; }
    // A view of the received message's bytes for a decoded frame.
    const ByteSlice& payload() const { return m_payload; }

    // The frame's 32 + n bytes.
    QByteArray encode() const;

    // The frame that starts at the first byte of bytes, or none (short, not
    // "QL", not version 1, or a length running past the end). Never throws.
    static std::optional<ImFrame> decode(const QByteArray& bytes);
    // The frames of one received message, in order; everything from the first
    // invalid frame on, and a tail shorter than a header, is dropped.
    static QList<ImFrame> decodeAll(const QByteArray& bytes);

    // A data frame of an event map. A "content" entry leaves the map and
    // travels as the envelope's one blob (none when it is empty).
    // Throws Json::type_error for a map whose texts are not valid UTF-8.
    static ImFrame data(const Json& map);
    static ImFrame ping();
    static ImFrame pong();

    // The event map of a data frame: the envelope's map with its first blob
    // under "content" (all blobs under "blobs" for "pull_result"); an empty
    // map for an empty or undecodable payload. Binary parts are Json binaries.
    Json json() const;

    // The bytes of a "content" value as events carry it: a Json binary, or a
    // list of integers (each taken modulo 256); none for anything else.
    static std::optional<QByteArray> bytesOf(const Json& value);

private:
    static std::optional<ImFrame> decodeAt(const QByteArray& bytes, qsizetype offset);

    quint8 m_type = 0;
    quint8 m_aux8 = 0;
    quint32 m_aux32 = 0;
    qint64 m_auxA = 0;
    qint64 m_auxB = 0;
    ByteSlice m_payload;
};

}  // namespace zk
