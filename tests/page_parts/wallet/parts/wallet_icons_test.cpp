// Which picture a coin, token or network icon shows: the built-in asset of a
// known symbol, the chain code of a network, the initial and its tone, the
// remote icon only under the configuration's https icon base, and nothing
// borrowed by an unreviewed token.
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/wallet_icons.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Checks the icon lookups as plain functions first and then the icon objects that show their
// results. The first test feeds symbols, chain ids and names straight to the lookups, using small
// tables where one rule has many inputs. The second filters remote urls against a base, then
// builds icons and reads back their asset, url and badge. The tests share no state, and each icon
// made by CryptoIcon::token is owned by a unique_ptr here.
TEST(WalletIconsTest, AssetsChainCodesInitialsAndTonesFollowTheirTables) {
    // Spaces and case are ignored, so " ETH " finds eth.svg, but the whole symbol has to match:
    // WETH contains ETH and still gets no asset.
    EXPECT_EQ(cryptoIconAsset(QStringLiteral(" ETH ")), QStringLiteral("assets/crypto/eth.svg"));
    EXPECT_FALSE(cryptoIconAsset(QStringLiteral("WETH")));
    // The id settles this one, since neither "x" nor "Anything" is an alias. With id 0 in the next
    // call the name has to decide.
    EXPECT_EQ(chainIconCode(137, QStringLiteral("evm"), QStringLiteral("x"), QStringLiteral("Anything")), QStringLiteral("pol"));
    EXPECT_EQ(chainIconCode(0, QStringLiteral("evm"), QStringLiteral("n1"), QStringLiteral("BNB Smart Chain")), QStringLiteral("bnb"));
    // An id, key and name that match nothing leave the family, and "tron" is enough for trx.
    EXPECT_EQ(chainIconCode(999, QStringLiteral("tron"), QStringLiteral("n2"), QString()), QStringLiteral("trx"));
    EXPECT_EQ(chainIconCode(0, QStringLiteral("btc"), QStringLiteral("btc_test"), QStringLiteral("Bitcoin")), QStringLiteral("btc"))
        << "the name when the key is no alias";
    // The evm family names no single chain, so without another match the result stays empty
    // instead of falling back to eth.
    EXPECT_FALSE(chainIconCode(0, QStringLiteral("evm"), QStringLiteral("zzz"), QStringLiteral("Unknown")));
    // The first and last alias of every code, as a network's name spells it.
    const std::pair<const char*, const char*> aliases[] = {
        {"Ethereum", "eth"}, {"Holesky", "eth"}, {"Tron", "trx"}, {"Shasta", "trx"}, {"BSC", "bnb"},
        {"Binance Smart Chain", "bnb"}, {"Polygon", "pol"}, {"Amoy", "pol"}, {"Arbitrum", "arb"}, {"ARB", "arb"},
        {"Optimism", "op"}, {"OP", "op"}, {"Base", "base"}, {"Avalanche", "avax"}, {"AVAX", "avax"},
        {"Solana", "sol"}, {"SOL", "sol"}, {"Bitcoin", "btc"}, {"BTC", "btc"}};
    // Id 0, family evm and key "k" decide nothing, so each row passes through its name alone.
    for (const auto& [name, code] : aliases)
        EXPECT_EQ(chainIconCode(0, QStringLiteral("evm"), QStringLiteral("k"), QString::fromLatin1(name)), QString::fromLatin1(code)) << name;

    // Leading signs are skipped and the first usable character is upper-cased: "$ton" gives T,
    // while "---" has none left and gives "?".
    EXPECT_EQ(cryptoInitial(QStringLiteral("$ton")), QStringLiteral("T"));
    EXPECT_EQ(cryptoInitial(QStringLiteral("---")), QStringLiteral("?"));
    // The four bytes are the single code point U+1D400, which QString holds as two UTF-16 units.
    // Taking one QChar would cut the pair in half.
    EXPECT_EQ(cryptoInitial(QString::fromUtf8("-\xF0\x9D\x90\x80x")), QString::fromUtf8("\xF0\x9D\x90\x80")) << "outside the basic plane";
    // These are fixed results for four tones, so a change in the calculation, which would recolour
    // known symbols, fails here. BTC and btc must agree.
    const std::pair<const char*, int> tones[] = {{"", 1}, {"BTC", 0}, {"btc", 0}, {"USDT", 1}, {"OP", 2}, {"ABC", 3}};
    for (const auto& [symbol, index] : tones) EXPECT_EQ(cryptoToneIndex(QString::fromLatin1(symbol), 4), index) << symbol;
}

TEST(WalletIconsTest, ARemoteIconOnlyUnderTheHttpsBaseAndNothingForAnUnreviewedToken) {
    const QString base = QStringLiteral("https://cdn.example.com/icons/");
    // Each refused row breaks one condition: no base, http even under an http base, another host,
    // an svg, or a query after the extension.
    const struct {
        const char* url;
        const char* base;
        bool kept;
    } cases[] = {
        {"https://cdn.example.com/icons/usdt.png", "https://cdn.example.com/icons/", true},
        {"https://cdn.example.com/icons/usdt.webp", "https://cdn.example.com/icons/", true},
        {"https://cdn.example.com/icons/usdt.png", "", false},
        {"http://cdn.example.com/icons/usdt.png", "http://cdn.example.com/icons/", false},
        {"https://evil.example.com/icons/usdt.png", "https://cdn.example.com/icons/", false},
        {"https://cdn.example.com/icons/usdt.svg", "https://cdn.example.com/icons/", false},
        {"https://cdn.example.com/icons/usdt.png?x=1", "https://cdn.example.com/icons/", false},
    };
    // A refused url comes back as an empty string, hence the comparison with the negated flag.
    for (const auto& c : cases)
        EXPECT_EQ(walletIconUrl(QString::fromLatin1(c.url), QString::fromLatin1(c.base)).isEmpty(), !c.kept) << c.url << " " << c.base;

    WalletToken usdt;
    usdt.symbol = QStringLiteral("USDT");
    usdt.contract = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
    usdt.icon = QStringLiteral("https://cdn.example.com/icons/usdt.png");
    WalletNetwork eth;
    eth.key = QStringLiteral("eth");
    eth.family = QStringLiteral("evm");
    eth.chainId = 1;
    std::unique_ptr<CryptoIcon> listed(CryptoIcon::token(usdt, eth, QStringLiteral("k"), base));
    EXPECT_EQ(listed->asset(), QStringLiteral("assets/crypto/usdt.svg"));
    EXPECT_EQ(listed->remoteUrl(), usdt.icon);
    EXPECT_TRUE(listed->hasBadge());
    EXPECT_EQ(listed->objectName(), QStringLiteral("k"));
    // Only this field changes between the two icons, so the lost asset and url come from the
    // review state and not from the symbol or the base.
    usdt.user = 2;
    std::unique_ptr<CryptoIcon> unreviewed(CryptoIcon::token(usdt, eth, {}, base));
    EXPECT_FALSE(unreviewed->asset()) << "the imitation gets its initial";
    EXPECT_TRUE(unreviewed->remoteUrl().isEmpty());
    // Unlike usdt, this token leaves its contract unset, on the same network.
    WalletToken ether;
    ether.symbol = QStringLiteral("ETH");
    std::unique_ptr<CryptoIcon> native(CryptoIcon::token(ether, eth));
    EXPECT_FALSE(native->hasBadge()) << "a native coin carries no badge";
    EXPECT_EQ(ChainIcon(QStringLiteral("tron"), std::nullopt, 20).asset(), QStringLiteral("assets/crypto/trx.svg"));
    EXPECT_FALSE(ChainIcon(QString(), std::nullopt, 20).asset());
}

}  // namespace
}  // namespace zk
