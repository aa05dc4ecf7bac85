/*
 * Checks the wallet's text codecs and hashes against fixed answers: hex, Base58, EIP-55, Bech32,
 * segwit addresses and a few digests. Vector lists come from JSON test data, where typical entries
 * pair raw bytes with their text, so encoding and decoding are tested in both directions. Decoders
 * report bad input through an empty optional, while eip55 throws ArgumentError. The tests share no
 * state and can run in any order.
 */
#include "core/text/amount_format.h"
#include "platform/wallet_core/wallet_bech32.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_test_data.h"

#include <gtest/gtest.h>

namespace zk::wallet {
namespace {

namespace wd = test::wallet_data;

TEST(WalletHex, DecodingFollowsTheStrictRules) {
    // An empty byte array is a successful decode here, distinct from the empty optional that marks
    // a refusal, so a bare prefix and empty text both count as valid.
    EXPECT_EQ(hexDecode(u"0x"), QByteArray());
    EXPECT_EQ(hexDecode(u""), QByteArray());
    EXPECT_EQ(hexDecode(u"ABCD"), QByteArray("\xab\xcd", 2));
    EXPECT_EQ(hexDecode(u"0XabCD"), QByteArray("\xab\xcd", 2));
    EXPECT_FALSE(hexDecode(u"0xabc"));   // odd length
    EXPECT_FALSE(hexDecode(u"0xabcg"));  // a letter beyond f
    // The prefix is removed once at most; the second x is then read as a digit and refused.
    EXPECT_FALSE(hexDecode(u"0x0x00"));
    EXPECT_FALSE(hexDecode(u" 00"));
    // The explicit length is needed because the data begins with a zero byte, which would
    // otherwise end the literal at once.
    EXPECT_EQ(hexEncode(QByteArray("\x00\xff\x10", 3)), QStringLiteral("00ff10"));
}

TEST(WalletBase58, BitcoinCoreVectorsRoundTrip) {
    const Json doc = wd::load(QStringLiteral("base58_vectors.json"));
    // Stops the test if the list is empty, since the loop would then pass without checking
    // anything.
    ASSERT_FALSE(doc["base58"].empty());
    for (const auto& v : doc["base58"]) {
        const QByteArray bytes = wd::hex(v[0]);
        const QString text = wd::text(v[1]);
        EXPECT_EQ(base58Encode(bytes), text);
        EXPECT_EQ(base58Decode(text), bytes) << text.toStdString();
    }
    // Leading zero bytes are kept as one '1' apiece, and the remaining value 1 is the second
    // alphabet character, '2', which gives 112.
    EXPECT_EQ(base58Encode(QByteArray("\x00\x00\x01", 3)), QStringLiteral("112"));
    EXPECT_EQ(base58Decode(u""), QByteArray());
    for (const char16_t* bad : {u"0", u"O", u"I", u"l", u"2g0", u"a3 gV"}) EXPECT_FALSE(base58Decode(bad));
}

TEST(WalletBase58, CheckedPayloadsAndRefusals) {
    const Json doc = wd::load(QStringLiteral("base58_vectors.json"));
    for (const auto& v : doc["base58check"]) {
        EXPECT_EQ(base58CheckEncode(wd::hex(v[0])), wd::text(v[1]));
        // Decoding gives back the payload without its four checksum bytes, so it equals the
        // encoder's input.
        EXPECT_EQ(base58CheckDecode(wd::text(v[1])), wd::hex(v[0]));
    }
    for (const auto& v : doc["base58check_invalid"]) EXPECT_FALSE(base58CheckDecode(wd::text(v))) << v.dump();
}

TEST(WalletEip55, PublishedCasesFromEitherLetterCase) {
    const Json doc = wd::load(QStringLiteral("eip55_vectors.json"));
    ASSERT_EQ(doc["addresses"].size(), 8u);
    for (const auto& v : doc["addresses"]) {
        const QString expected = wd::text(v);
        // The prefix is cut off before changing case, because upper-casing it would give 0X, which
        // eip55 refuses.
        const QString digits = expected.mid(2);
        EXPECT_EQ(eip55(QStringLiteral("0x") + digits.toLower()), expected);
        EXPECT_EQ(eip55(QStringLiteral("0x") + digits.toUpper()), expected);
        EXPECT_EQ(walletEip55(*hexDecode(expected)), expected);
    }
}

TEST(WalletEip55, AnythingButAnAddressIsAnArgumentError) {
    // The fourth input has the right total length, 42 characters, but no prefix; the fifth fails
    // just on its last digit, g.
    for (const char16_t* bad : {u"", u"0x1234", u"0X5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed",
                                u"5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed00", u"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeg"}) {
        try {
            eip55(bad);
            ADD_FAILURE() << "accepted " << QString::fromUtf16(bad).toStdString();
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.name(), QStringLiteral("address"));
        }
    }
}

TEST(WalletHashes, KnownDigests) {
    EXPECT_EQ(keccak256(QByteArray()).toHex(), "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470");
    // Keccak's padding, not SHA3-256's.
    EXPECT_NE(keccak256(QByteArray()).toHex(), "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a");
    EXPECT_EQ(ripemd160("abc").toHex(), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");
    // The input is a 33-byte compressed public key; hash160 is RIPEMD-160 taken over its SHA-256
    // digest.
    EXPECT_EQ(walletHash160(wd::hex("025476c2e83188368da1ff3e292e7acafcdb3566bb0ad253f62fc70f07aeee6357")).toHex(),
              "1d0f172a0ecb48aee1be1f2687d2963ae33f71a1");
}

TEST(WalletBech32, StandardValidStrings) {
    const Json doc = wd::load(QStringLiteral("bech32_vectors.json"));
    for (const char* list : {"valid_bech32", "valid_bech32m"}) {
        const bool m = std::string(list) == "valid_bech32m";
        for (const auto& v : doc[list]) {
            const QString text = wd::text(v);
            const std::optional<WalletBech32> decoded = walletBech32Decode(text);
            // Must be an ASSERT, as the lines below dereference the optional.
            ASSERT_TRUE(decoded) << text.toStdString();
            EXPECT_EQ(decoded->bech32m, m) << text.toStdString();
            // Re-encoding gives the lower-case form back.
            EXPECT_EQ(walletBech32Encode(decoded->hrp, decoded->data, m), text.toLower());
        }
    }
}

TEST(WalletBech32, StandardInvalidStrings) {
    const Json doc = wd::load(QStringLiteral("bech32_vectors.json"));
    int checked = 0;
    for (const char* list : {"invalid_bech32", "invalid_bech32m"}) {
        for (const auto& v : doc[list]) {
            QString text = wd::text(v["text"]);
            // Some characters are stored in the data as numeric codes and joined to the text here,
            // before decoding.
            if (v.contains("prefix")) text.prepend(QChar(v["prefix"].get<int>()));
            if (v.contains("suffix")) text.append(QChar(v["suffix"].get<int>()));
            EXPECT_FALSE(walletBech32Decode(text)) << v["reason"].get<std::string>() << ": " << text.toStdString();
            ++checked;
        }
    }
    // Pins the total over both lists, so lost vectors make the test fail instead of shrinking it
    // unnoticed.
    EXPECT_EQ(checked, 26);
}

TEST(WalletBech32, SegwitAddressVectors) {
    const Json doc = wd::load(QStringLiteral("bech32_vectors.json"));
    for (const auto& v : doc["valid_segwit"]) {
        const QString address = wd::text(v[0]);
        const QByteArray script = wd::hex(v[1]);
        // Lower-cased first, because Bech32 also allows an address written wholly in capitals.
        const bool testnet = address.toLower().startsWith(QLatin1String("tb1"));
        const std::optional<BtcAddress> parsed = walletParseBtc(address, testnet);
        // Only witness versions 0 and 1 with their standard lengths are payable.
        const bool payable = (script[0] == 0x00 && (script.size() == 22 || script.size() == 34)) ||
                             (script[0] == 0x51 && script.size() == 34);
        // A script is a version opcode, a length byte and the program: 2 + 20 = 22 bytes or 2 + 32
        // = 34. Valid addresses of other shapes must still be refused.
        EXPECT_EQ(parsed.has_value(), payable) << address.toStdString();
        if (parsed) {
            EXPECT_EQ(walletBtcScript(*parsed), script) << address.toStdString();
            EXPECT_EQ(parsed->address, address.toLower());
            EXPECT_FALSE(walletParseBtc(address, !testnet));
        }
    }
    for (const auto& v : doc["invalid_segwit"]) {
        const QString address = wd::text(v[0]);
        EXPECT_FALSE(walletParseBtc(address, false)) << v[1].get<std::string>();
        EXPECT_FALSE(walletParseBtc(address, true)) << v[1].get<std::string>();
    }
}

TEST(WalletBech32, ConvertBitsPaddingRules) {
    // 0xff splits into 11111 and 111; padding the rest with two zero bits gives 11100, so the
    // groups are 31 and 28.
    EXPECT_EQ(walletConvertBits({0xff}, 8, 5, true), (std::vector<int>{31, 28}));
    EXPECT_EQ(walletConvertBits({31, 28}, 5, 8, false), (std::vector<int>{0xff}));
    // 29 is 11101, so after the full byte the bits 01 remain, and padding must be zero.
    EXPECT_FALSE(walletConvertBits({31, 29}, 5, 8, false));  // leftover bits that are not zero
    EXPECT_FALSE(walletConvertBits({31, 28, 0}, 5, 8, false));  // five leftover bits: a whole group too many
    EXPECT_FALSE(walletConvertBits({32}, 5, 8, true));  // does not fit in 5 bits
    EXPECT_FALSE(walletConvertBits({-1}, 5, 8, true));
}

}  // namespace
}  // namespace zk::wallet
