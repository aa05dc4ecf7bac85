#include "platform/wallet_core/wallet_encoding.h"

#include "core/text/amount_format.h"
#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_hash.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace zk::wallet {

namespace wallet_encoding_detail {

constexpr char kAlphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

int base58Value(char16_t c) {
    if (c > 127) return -1;
    const char* at = std::strchr(kAlphabet, static_cast<char>(c));
    return (at && c != 0) ? static_cast<int>(at - kAlphabet) : -1;
}

int hexValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace wallet_encoding_detail

namespace wed = wallet_encoding_detail;

QString hexEncode(QByteArrayView bytes) { return QString::fromLatin1(bytes.toByteArray().toHex()); }

std::optional<QByteArray> hexDecode(QStringView text) {
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) text = text.mid(2);
    if (text.size() % 2 != 0) return std::nullopt;
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = wed::hexValue(text[i].unicode());
        const int lo = wed::hexValue(text[i + 1].unicode());
        if (hi < 0 || lo < 0) return std::nullopt;
        out.append(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

QString base58Encode(QByteArrayView bytes) {
    qsizetype zeros = 0;
    while (zeros < bytes.size() && bytes[zeros] == 0) ++zeros;
    BigInt n = 0;
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data()) + zeros;
    const auto* end = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size();
    if (begin != end) boost::multiprecision::import_bits(n, begin, end, 8, true);
    std::string digits;
    const BigInt base = 58;
    while (n > 0) {
        BigInt q, r;
        boost::multiprecision::divide_qr(n, base, q, r);
        digits.push_back(wed::kAlphabet[r.convert_to<int>()]);
        n = std::move(q);
    }
    digits.append(static_cast<size_t>(zeros), '1');
    std::reverse(digits.begin(), digits.end());
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

std::optional<QByteArray> base58Decode(QStringView text) {
    qsizetype ones = 0;
    while (ones < text.size() && text[ones] == u'1') ++ones;
    BigInt n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int v = wed::base58Value(text[i].unicode());
        if (v < 0) return std::nullopt;
        n = n * 58 + v;
    }
    QByteArray out(ones, '\0');
    if (n > 0) {
        std::vector<unsigned char> bytes;
        boost::multiprecision::export_bits(n, std::back_inserter(bytes), 8, true);
        out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    return out;
}

QString base58CheckEncode(QByteArrayView payload) {
    QByteArray data = payload.toByteArray();
    data.append(sha256d(payload).left(4));
    return base58Encode(data);
}

std::optional<QByteArray> base58CheckDecode(QStringView text) {
    const std::optional<QByteArray> data = base58Decode(text);
    if (!data || data->size() < 4) return std::nullopt;
    const QByteArray payload = data->left(data->size() - 4);
    if (sha256d(payload).left(4) != data->right(4)) return std::nullopt;
    return payload;
}

bool isEvmAddressText(QStringView text) {
    if (text.size() != 42 || !text.startsWith(u"0x")) return false;
    for (qsizetype i = 2; i < 42; ++i)
        if (wed::hexValue(text[i].unicode()) < 0) return false;
    return true;
}

QString eip55(QStringView address) {
    if (!isEvmAddressText(address)) throw ArgumentError(QStringLiteral("address"), QStringLiteral("not an EVM address"));
    const QString lower = address.mid(2).toString().toLower();
    const QByteArray hash = keccak256(lower.toLatin1());
    QString out = QStringLiteral("0x");
    for (int i = 0; i < 40; ++i) {
        const unsigned char byte = static_cast<unsigned char>(hash[i / 2]);
        const int nibble = (i % 2 == 0) ? (byte >> 4) : (byte & 0x0f);
        out.append(nibble >= 8 ? lower[i].toUpper() : lower[i]);
    }
    return out;
}

QString walletEip55(QByteArrayView bytes20) {
    if (bytes20.size() != 20) throw ArgumentError(QStringLiteral("bytes"), QStringLiteral("an address has 20 bytes"));
    return eip55(QStringLiteral("0x") + hexEncode(bytes20));
}

}  // namespace zk::wallet
