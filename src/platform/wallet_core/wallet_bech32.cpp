/*
 * Turns 5-bit values into checksummed text and back. Both directions run the same checksum over
 * the expanded prefix and the data; decoding learns the variant from the remainder that is left.
 * The regrouping of bits stands apart: callers use it to get from bytes to 5-bit values before
 * encoding and back after decoding.
 */
#include "platform/wallet_core/wallet_bech32.h"

#include <array>
#include <cstdint>

namespace zk::wallet {

namespace wallet_bech32_detail {

// The position of a character is its value: "q" is 0 and "l" is 31.
constexpr char kCharset[] = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
constexpr std::array<uint32_t, 5> kGenerator = {0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3};
constexpr uint32_t kBech32Const = 1;
constexpr uint32_t kBech32mConst = 0x2bc830a3;

// chk holds 30 bits, six groups of five. Each step shifts the top group out, and its bits choose
// which generators are mixed back in.
uint32_t polymod(const std::vector<int>& values) {
    uint32_t chk = 1;
    for (const int v : values) {
        const uint32_t top = chk >> 25;
        chk = ((chk & 0x1ffffff) << 5) ^ static_cast<uint32_t>(v);
        for (int i = 0; i < 5; ++i)
            if ((top >> i) & 1) chk ^= kGenerator[static_cast<size_t>(i)];
    }
    return chk;
}

// High bits of each character, a zero, then the low five bits: "bc" becomes 3, 3, 0, 2, 3.
std::vector<int> hrpExpand(const QString& hrp) {
    std::vector<int> out;
    out.reserve(static_cast<size_t>(hrp.size()) * 2 + 1);
    for (const QChar c : hrp) out.push_back(c.unicode() >> 5);
    out.push_back(0);
    for (const QChar c : hrp) out.push_back(c.unicode() & 31);
    return out;
}

int charsetIndex(char16_t c) {
    for (int i = 0; i < 32; ++i)
        if (kCharset[i] == c) return i;
    return -1;
}

}  // namespace wallet_bech32_detail

namespace wbd = wallet_bech32_detail;

QString walletBech32Encode(const QString& hrp, const std::vector<int>& data, bool bech32m) {
    std::vector<int> values = wbd::hrpExpand(hrp);
    values.insert(values.end(), data.begin(), data.end());
    // Six zeros stand where the checksum will go. Mixing in the variant's constant afterwards
    // makes a decoder's remainder equal that constant.
    values.insert(values.end(), 6, 0);
    const uint32_t mod = wbd::polymod(values) ^ (bech32m ? wbd::kBech32mConst : wbd::kBech32Const);
    QString out = hrp + QLatin1Char('1');
    for (const int v : data) out.append(QLatin1Char(wbd::kCharset[v & 31]));
    for (int i = 0; i < 6; ++i) out.append(QLatin1Char(wbd::kCharset[(mod >> (5 * (5 - i))) & 31]));
    return out;
}

std::optional<WalletBech32> walletBech32Decode(QStringView text) {
    if (text.size() > 90) return std::nullopt;
    bool lower = false, upper = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 33 || u > 126) return std::nullopt;
        if (u >= 'a' && u <= 'z') lower = true;
        if (u >= 'A' && u <= 'Z') upper = true;
    }
    // Must come before the text is lowered, which would hide the mixed case.
    if (lower && upper) return std::nullopt;
    const QString s = text.toString().toLower();
    // The prefix may itself contain a "1" but the data alphabet does not, so the last one is the
    // separator.
    const qsizetype sep = s.lastIndexOf(QLatin1Char('1'));
    // Leaves at least six values after the separator, which the cut of the checksum at the end
    // relies on.
    if (sep < 1 || sep + 7 > s.size()) return std::nullopt;
    WalletBech32 out;
    out.hrp = s.left(sep);
    std::vector<int> values;
    for (qsizetype i = sep + 1; i < s.size(); ++i) {
        const int v = wbd::charsetIndex(s[i].unicode());
        if (v < 0) return std::nullopt;
        values.push_back(v);
    }
    std::vector<int> all = wbd::hrpExpand(out.hrp);
    all.insert(all.end(), values.begin(), values.end());
    const uint32_t mod = wbd::polymod(all);
    if (mod == wbd::kBech32Const) {
        out.bech32m = false;
    } else if (mod == wbd::kBech32mConst) {
        out.bech32m = true;
    } else {
        return std::nullopt;
    }
    out.data.assign(values.begin(), values.end() - 6);
    return out;
}

std::optional<std::vector<int>> walletConvertBits(const std::vector<int>& values, int fromBits, int toBits, bool pad) {
    uint32_t acc = 0;
    int bits = 0;
    const uint32_t maxv = (1u << toBits) - 1;
    std::vector<int> out;
    for (const int v : values) {
        if (v < 0 || (v >> fromBits) != 0) return std::nullopt;
        // The mask only drops bits already written out: between 5 and 8 bits at most 12 are
        // waiting.
        acc = ((acc << fromBits) | static_cast<uint32_t>(v)) & 0xffffff;
        bits += fromBits;
        while (bits >= toBits) {
            bits -= toBits;
            out.push_back(static_cast<int>((acc >> bits) & maxv));
        }
    }
    if (pad) {
        // 32 bytes are 256 bits, 51 groups and one bit over; that bit is filled up to a 52nd
        // group.
        if (bits > 0) out.push_back(static_cast<int>((acc << (toBits - bits)) & maxv));
    } else if (bits >= fromBits || ((acc << (toBits - bits)) & maxv) != 0) {
        return std::nullopt;
    }
    return out;
}

}  // namespace zk::wallet
