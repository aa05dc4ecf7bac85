#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_rlp.h"
#include "platform/wallet_core/wallet_test_data.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace zk::wallet {
namespace {

namespace wd = test::wallet_data;

// The encoding of a test's "in": texts as bytes, numbers and "#" big integers as integers, lists recursively.
QByteArray encodeIn(const Json& in) {
    if (in.is_array()) {
        QList<QByteArray> items;
        for (const auto& item : in) items.append(encodeIn(item));
        return rlpEncodeList(items);
    }
    if (in.is_number()) return rlpEncodeUint(in.get<quint64>());
    const std::string s = in.get<std::string>();
    if (!s.empty() && s[0] == '#') {
        const BigInt n(s.substr(1));
        std::vector<unsigned char> bytes;
        boost::multiprecision::export_bits(n, std::back_inserter(bytes), 8, true);
        return rlpEncodeUint(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }
    return rlpEncodeBytes(QByteArray::fromStdString(s));
}

// The decoded item written out again from its parts (not from raw).
QByteArray reencode(const RlpItem& item) {
    if (!item.isList) return rlpEncodeBytes(item.bytes);
    QList<QByteArray> items;
    for (const RlpItem& child : item.items) items.append(reencode(child));
    return rlpEncodeList(items);
}

TEST(WalletRlp, EthereumTestsEncodeAndDecode) {
    const Json doc = wd::load(QStringLiteral("rlp_vectors.json"));
    ASSERT_GE(doc["valid"].size(), 27u);
    for (auto it = doc["valid"].begin(); it != doc["valid"].end(); ++it) {
        const QByteArray out = wd::hex(it.value()["out"]);
        EXPECT_EQ(encodeIn(it.value()["in"]).toHex(), out.toHex()) << it.key();
        const auto [item, end] = rlpDecode(out);
        EXPECT_EQ(end, out.size()) << it.key();
        EXPECT_EQ(item.raw, out) << it.key();
        EXPECT_EQ(reencode(item), out) << it.key();
    }
}

TEST(WalletRlp, EthereumTestsInvalidInputsFail) {
    const Json doc = wd::load(QStringLiteral("rlp_vectors.json"));
    ASSERT_EQ(doc["invalid"].size(), 17u);
    for (auto it = doc["invalid"].begin(); it != doc["invalid"].end(); ++it) {
        const QByteArray in = wd::hex(it.value());
        bool failed = false;
        try {
            const auto [item, end] = rlpDecode(in);
            failed = end != in.size();  // a whole-input reader refuses what is left over
        } catch (const RlpError&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << it.key();
    }
}

TEST(WalletRlp, ReasonsOfTheStrictReader) {
    const struct {
        const char* hex;
        const char* reason;
    } cases[] = {
        {"", "rlp eof"},
        {"8100", "rlp non-canonical byte"},
        {"83aabb", "rlp short"},
        {"b8", "rlp length"},
        {"b800", "rlp length zero"},
        {"b837" "00", "rlp non-canonical length"},
        {"bc", "rlp length"},
        {"f836", "rlp non-canonical length"},
        {"fc", "rlp length"},
        {"c3", "rlp short"},
        {"c182aabb", "rlp list overrun"},
    };
    for (const auto& c : cases) {
        try {
            rlpDecode(wd::hex(c.hex));
            ADD_FAILURE() << c.hex;
        } catch (const RlpError& e) {
            EXPECT_STREQ(e.what(), c.reason) << c.hex;
        }
    }
}

TEST(WalletRlp, DeepNestingIsRefusedNotRecursedInto) {
    QByteArray deep(100000, '\xc1');
    deep.append('\xc0');
    // Each byte opens a list holding the next one: the reader stops at its depth limit.
    try {
        rlpDecode(deep);
        ADD_FAILURE();
    } catch (const RlpError& e) {
        EXPECT_STREQ(e.what(), "rlp depth");
    }
    QByteArray nested("\xc0", 1);
    for (int i = 0; i < kRlpMaxDepth; ++i) nested = rlpEncodeList({nested});
    EXPECT_THROW(rlpDecode(nested), RlpError);
    nested = QByteArray("\xc0", 1);
    for (int i = 0; i < kRlpMaxDepth - 1; ++i) nested = rlpEncodeList({nested});
    EXPECT_NO_THROW(rlpDecode(nested));
}

}  // namespace
}  // namespace zk::wallet
