/*
 * Cuts the public key element out of a certificate by reading DER headers one after another, and
 * hashes it. Each read is bounded by the end of the enclosing element, and the walk throws
 * DerFormatError at the first unexpected tag or length.
 */
#include "platform/pinning/spki.h"

#include <QCryptographicHash>

namespace zk {

namespace spki_detail {

struct Tlv {
    int tag;
    qsizetype start;
    qsizetype bodyStart;
    qsizetype end;
};

[[noreturn]] void fail(const char* utf8) { throw DerFormatError(utf8); }

// Reads one header at pos; limit is exclusive. For 30 82 01 0A at 0, count is 2, length is 0x010A
// = 266, bodyStart is 4 and end is 270.
Tlv read(const QByteArray& b, qsizetype pos, qsizetype limit) {
    if (pos + 2 > limit) fail("DER 截断");
    const auto tag = static_cast<unsigned char>(b[pos]);
    if ((tag & 0x1f) == 0x1f) fail("DER 标签不支持");
    const auto first = static_cast<unsigned char>(b[pos + 1]);
    qsizetype body = pos + 2;
    quint64 length = first;
    if (first >= 0x80) {
        const int count = first & 0x7f;
        // Four length bytes at most keep the sum below from overflowing; count 0 is the indefinite
        // form, which DER forbids.
        if (count < 1 || count > 4) fail("DER 长度编码不支持");
        if (body + count > limit) fail("DER 截断");
        length = 0;
        for (int i = 0; i < count; ++i) length = (length << 8) | static_cast<unsigned char>(b[body + i]);
        body += count;
    }
    if (static_cast<quint64>(body) + length > static_cast<quint64>(limit)) fail("DER 长度越界");
    return Tlv{tag, pos, body, body + static_cast<qsizetype>(length)};
}

}  // namespace spki_detail

QByteArray spkiDer(const QByteArray& der) {
    using namespace spki_detail;
    const Tlv cert = read(der, 0, der.size());
    if (cert.tag != 0x30 || cert.end != der.size()) fail("不是证书");
    const Tlv tbs = read(der, cert.bodyStart, cert.end);
    if (tbs.tag != 0x30) fail("不是证书");
    Tlv el = read(der, tbs.bodyStart, tbs.end);
    // The version field, tagged A0, is optional, so the serial number may come first.
    if (el.tag == 0xA0) el = read(der, el.end, tbs.end);
    if (el.tag != 0x02) fail("缺序列号");
    // Skips signature algorithm, issuer, validity and subject, all sequences.
    for (int i = 0; i < 4; ++i) {
        el = read(der, el.end, tbs.end);
        if (el.tag != 0x30) fail("证书字段不对");
    }
    const Tlv spki = read(der, el.end, tbs.end);
    if (spki.tag != 0x30) fail("缺公钥");
    const Tlv alg = read(der, spki.bodyStart, spki.end);
    if (alg.tag != 0x30) fail("公钥结构不对");
    const Tlv bits = read(der, alg.end, spki.end);
    if (bits.tag != 0x03 || bits.end != spki.end) fail("公钥结构不对");
    // Header included, since the pin digest covers the whole element.
    return der.mid(spki.start, spki.end - spki.start);
}

QByteArray spkiSha256(const QByteArray& certDer) {
    return QCryptographicHash::hash(spkiDer(certDer), QCryptographicHash::Sha256);
}

}  // namespace zk
