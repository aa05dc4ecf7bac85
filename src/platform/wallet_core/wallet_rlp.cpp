/*
 * Decodes one RLP item from a byte view and writes RLP encodings. Decoding is one recursive
 * function that sorts the item by its prefix byte, bounds the payload and calls itself for a
 * list's children. Encoding goes the other way from the inside out: members are encoded first, and
 * the list only joins them behind a prefix. No state is kept between calls.
 */
#include "platform/wallet_core/wallet_rlp.h"

namespace zk::wallet {

namespace wallet_rlp_detail {

unsigned byteAt(QByteArrayView in, qsizetype pos) { return static_cast<unsigned char>(in[pos]); }

// The big-endian length of lenBytes bytes after the prefix at pos, with the checks of a long form.
qsizetype longLength(QByteArrayView in, qsizetype pos, int lenBytes) {
    if (pos + 1 + lenBytes > in.size()) throw RlpError("rlp length");
    if (byteAt(in, pos + 1) == 0) throw RlpError("rlp length zero");
    quint64 len = 0;
    for (int i = 0; i < lenBytes; ++i) len = (len << 8) | byteAt(in, pos + 1 + i);
    // Lengths up to 55 belong in the prefix byte, so f8 37 (55) is refused and f8 38 (56) passes.
    if (len < 56) throw RlpError("rlp non-canonical length");
    // Bounding len by the input size keeps the callers' start + len from overflowing; they still
    // check the exact end.
    if (len > static_cast<quint64>(in.size())) throw RlpError("rlp short");
    return static_cast<qsizetype>(len);
}

std::pair<RlpItem, qsizetype> decodeAt(QByteArrayView in, qsizetype pos, int depth) {
    if (pos >= in.size()) throw RlpError("rlp eof");
    const unsigned b = byteAt(in, pos);
    RlpItem item;
    qsizetype start = 0, len = 0;
    if (b < 0x80) {
        item.bytes = in.sliced(pos, 1).toByteArray();
        item.raw = item.bytes;
        return {std::move(item), pos + 1};
    }
    if (b <= 0xb7) {
        start = pos + 1;
        len = b - 0x80;
        if (start + len > in.size()) throw RlpError("rlp short");
        // 81 05 is refused because 05 alone encodes that byte; 81 80 is the right form for 0x80.
        if (len == 1 && byteAt(in, start) < 0x80) throw RlpError("rlp non-canonical byte");
    } else if (b <= 0xbf) {
        if (b > 0xbb) throw RlpError("rlp length");
        const int lenBytes = static_cast<int>(b - 0xb7);
        len = longLength(in, pos, lenBytes);
        start = pos + 1 + lenBytes;
        if (start + len > in.size()) throw RlpError("rlp short");
    } else {
        item.isList = true;
        if (b <= 0xf7) {
            start = pos + 1;
            len = b - 0xc0;
        } else {
            if (b > 0xfb) throw RlpError("rlp length");
            const int lenBytes = static_cast<int>(b - 0xf7);
            len = longLength(in, pos, lenBytes);
            start = pos + 1 + lenBytes;
        }
        if (start + len > in.size()) throw RlpError("rlp short");
        // The outermost list has depth 0, so 32 nested lists pass and the 33rd throws, even when
        // it is empty.
        if (depth >= kRlpMaxDepth) throw RlpError("rlp depth");
        const qsizetype end = start + len;
        qsizetype at = start;
        while (at < end) {
            // A child is bounded by the whole input, not by this list, so it can end past the
            // list: in c1 82 01 02 the child ends at 4 and the list at 2, which the check after
            // the loop refuses.
            auto [child, next] = decodeAt(in, at, depth + 1);
            item.items.append(std::move(child));
            at = next;
        }
        if (at != end) throw RlpError("rlp list overrun");
        item.raw = in.sliced(pos, end - pos).toByteArray();
        return {std::move(item), end};
    }
    item.bytes = in.sliced(start, len).toByteArray();
    item.raw = in.sliced(pos, start + len - pos).toByteArray();
    return {std::move(item), start + len};
}

QByteArray lengthBytes(quint64 len) {
    QByteArray out;
    while (len > 0) {
        out.prepend(static_cast<char>(len & 0xff));
        len >>= 8;
    }
    return out;
}

// A length of 3 with base 0x80 gives 83; 1024 with long base 0xb7 gives b9 04 00.
QByteArray header(quint64 len, unsigned shortBase, unsigned longBase) {
    if (len <= 55) return QByteArray(1, static_cast<char>(shortBase + len));
    const QByteArray l = lengthBytes(len);
    return QByteArray(1, static_cast<char>(longBase + l.size())) + l;
}

}  // namespace wallet_rlp_detail

// Bytes after the item are no error; a caller that expects exactly one item compares the returned
// position with the input size.
std::pair<RlpItem, qsizetype> rlpDecode(QByteArrayView input, qsizetype pos) {
    return wallet_rlp_detail::decodeAt(input, pos, 0);
}

QByteArray rlpEncodeBytes(QByteArrayView bytes) {
    if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80) return bytes.toByteArray();
    return wallet_rlp_detail::header(static_cast<quint64>(bytes.size()), 0x80, 0xb7) + bytes.toByteArray();
}

QByteArray rlpEncodeUint(QByteArrayView bigEndian) {
    qsizetype zeros = 0;
    while (zeros < bigEndian.size() && bigEndian[zeros] == 0) ++zeros;
    return rlpEncodeBytes(bigEndian.sliced(zeros));
}

QByteArray rlpEncodeUint(quint64 value) { return rlpEncodeBytes(wallet_rlp_detail::lengthBytes(value)); }

// The members must already be encodings, since they are joined unchanged; no members give c0.
QByteArray rlpEncodeList(const QList<QByteArray>& encodings) {
    QByteArray payload;
    for (const QByteArray& e : encodings) payload += e;
    return wallet_rlp_detail::header(static_cast<quint64>(payload.size()), 0xc0, 0xf7) + payload;
}

}  // namespace zk::wallet
