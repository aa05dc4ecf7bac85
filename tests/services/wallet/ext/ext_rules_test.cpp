// Bound addresses, the WalletConnect configuration, error keys, the curated
// wallet list and the cleaning of wallet texts.
#include "services/wallet/ext/curated_wallets.h"
#include "services/wallet/ext/ext_address.h"
#include "services/wallet/ext/ext_errors.h"

#include <QImage>
#include <gtest/gtest.h>

namespace zk {
namespace ext_rules_test {

// Feeds literal addresses, JSON and error codes to the wallet's parsing, mapping and text
// functions and compares the results, with no service or peer involved. Bad input shows up in
// three ways: a single bad entry is dropped from its list, an unusable section or address gives an
// empty optional, and a list of the wrong JSON type throws. The curated wallet tests start from
// one valid item and patch it, and the last part of the list test also reads the built-in asset
// and its logos.
const QString kAddrLower = QStringLiteral("0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed");
// The same address in its mixed-case checksum form; the letter case carries the checksum, so
// comparing with this constant also checks the casing.
const QString kAddr = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

TEST(ExtAddressTest, NormalisesOnlyLowerPrefixedAddresses) {
    EXPECT_EQ(extNormAddress(kAddrLower), kAddr);
    EXPECT_EQ(extNormAddress(QStringLiteral("0x5AAEB6053F3E94C9B9A09F33669435E7EF1BEAED")), kAddr);
    // The prefix is case-sensitive even though the digits are not: 0X is refused. A JSON number
    // and an address of 39 digits are refused below as well.
    EXPECT_FALSE(extNormAddress(QStringLiteral("0X5aaeb6053f3e94c9b9a09f33669435e7ef1beaed")));
    EXPECT_FALSE(extNormAddress(Json(42)));
    EXPECT_FALSE(extNormAddress(QStringLiteral("0x5aaeb6053f3e94c9b9a09f33669435e7ef1beae")));
}

TEST(ExtAddressTest, ReadsEntriesLenientlyAndDropsBadOnes) {
    const Json list = Json::parse(R"([
        {"address": "0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", "kind": "2", "verify_chain": 56, "receive": true},
        {"address": "0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", "kind": 2.0, "chain": "evm", "receive": "yes"},
        {"address": "0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", "kind": 2.5},
        {"address": "0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", "kind": 1, "chain": "tron"},
        {"address": "nope", "kind": 1},
        "not a map"
    ])");
    const QList<ExtAddress> read = ExtAddress::listFromJson(list);
    // The first two entries survive: kind may be the string "2" or the float 2.0, and chain may be
    // absent or "evm". The others go for a fractional kind, a tron chain, a malformed address and
    // a non-object. Both survivors have the same address, so the reader does not merge duplicates.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].address, kAddr);
    EXPECT_EQ(read[0].kind, 2);
    EXPECT_TRUE(read[0].receive);
    // The string "yes" does not count as true; the entry is kept, but without receive.
    EXPECT_FALSE(read[1].receive);
    // Kind 2 ties the address to its verify_chain, here 56. The copy below still carries that
    // chain, yet as kind 1 it is usable on chain 0 too.
    EXPECT_TRUE(read[0].usableOn(56));
    EXPECT_FALSE(read[0].usableOn(1));
    ExtAddress any = read[0];
    any.kind = 1;
    EXPECT_TRUE(any.usableOn(0));
    EXPECT_THROW(ExtAddress::listFromJson(Json::object()), ExtFormatError);
}

TEST(ExtAddressTest, ServesOnlyTheMainNet) {
    EXPECT_TRUE(extServesNet(Json{{"net", "mainnet"}}));
    // A mainnet under "net" does not outweigh a testnet under "network".
    EXPECT_FALSE(extServesNet(Json{{"net", "mainnet"}, {"network", "testnet"}}));
    EXPECT_TRUE(extServesNet(Json{{"network", "mainnet"}}));
    EXPECT_FALSE(extServesNet(Json{{"net", "testnet"}}));
    EXPECT_FALSE(extServesNet(Json::array()));
    EXPECT_EQ(extNetOf(QStringLiteral("testnet")), WalletNet::testnet);
    // An unknown name falls back to mainnet instead of failing.
    EXPECT_EQ(extNetOf(QStringLiteral("what")), WalletNet::mainnet);
}

TEST(ExtAddressTest, ReadsTheWalletConnectSection) {
    Json config = Json::parse(R"({
        "net": "mainnet",
        "networks": [{"key": "eth", "family": "evm", "chain_id": 1}, {"key": "bsc", "family": "evm", "chain_id": "56"},
                     {"key": "tron", "family": "tron", "chain_id": 9}, {"key": "zero", "family": "evm", "chain_id": 0},
                     {"key": "bsc", "family": "evm", "chain_id": 56}],
        "walletconnect": {"project_id": "0123456789abcdef0123456789abcdef", "networks": ["eth", "bsc", "tron", "zero", 7],
                          "metadata": {"name": "Zemko", "url": 5}}
    })");
    std::optional<ExtWcConfig> wc = ExtWcConfig::fromConfig(config);
    ASSERT_TRUE(wc);
    EXPECT_FALSE(wc->external);
    // The number 7 is skipped because it is not a key, which leaves eth, bsc, tron and zero.
    // chainIds then leaves out tron for its family and zero for its chain id 0, reads "56" as a
    // number and gives 56 once although bsc is listed twice.
    EXPECT_EQ(wc->networks.size(), 4);
    EXPECT_EQ(wc->chainIds(), (QList<qint64>{1, 56}));
    EXPECT_EQ(wc->metadata.value(QStringLiteral("name")), QStringLiteral("Zemko"));
    EXPECT_EQ(wc->metadata.value(QStringLiteral("url")), QString());
    // The presence of the "external" object is enough, even when it is empty.
    config["walletconnect"]["external"] = Json::object();
    EXPECT_TRUE(ExtWcConfig::fromConfig(config)->external);
    // Upper-case hex in the project id makes the whole section unusable, not just that field.
    config["walletconnect"]["project_id"] = "0123456789ABCDEF0123456789abcdef";
    EXPECT_FALSE(ExtWcConfig::fromConfig(config));
}

TEST(ExtErrorsTest, MapsWalletCodesByPhase) {
    // Code 4001 gives a different key for a payment than for a connection, so the phase has to be
    // passed along; a code without its own key, such as 0, ends as wallet_ext_wallet_error.
    struct Case {
        int code;
        ExtPhase phase;
        const char* key;
    } cases[] = {
        {4001, ExtPhase::tx, "wallet_ext_rejected"},       {4001, ExtPhase::connect, "wallet_ext_reject_connect"},
        {5000, ExtPhase::sign, "wallet_ext_reject_sign"},  {4100, ExtPhase::tx, "wallet_ext_unauthorized"},
        {4200, ExtPhase::sign, "wallet_ext_unsupported"},  {4901, ExtPhase::tx, "wallet_ext_session_gone"},
        {4902, ExtPhase::tx, "wallet_ext_chain_missing"},  {0, ExtPhase::tx, "wallet_ext_wallet_error"},
    };
    for (const Case& c : cases) EXPECT_EQ(extErrorKey(c.code, c.phase), QString::fromLatin1(c.key)) << c.code;
    EXPECT_EQ(extErrorKeyOf(std::make_exception_ptr(ExtWalletRpcError(std::nullopt, QStringLiteral("x"))), ExtPhase::tx),
              QStringLiteral("wallet_ext_wallet_error"));
    EXPECT_EQ(extErrorKeyOf(std::make_exception_ptr(ExtClientClosed()), ExtPhase::tx), QStringLiteral("wallet_ext_session_gone"));
    // An exception that is not one of the wallet's own types, here a plain runtime_error while
    // connecting, is reported as the relay being offline.
    EXPECT_EQ(extErrorKeyOf(std::make_exception_ptr(std::runtime_error("socket")), ExtPhase::connect),
              QStringLiteral("wallet_ext_relay_offline"));
    // A failed Result already carries a key, and that key passes through unchanged.
    const Result expired = Result::fromMap(Json{{"state", -1}, {"key", "wallet.challenge_expired"}});
    EXPECT_EQ(extErrorKeyOf(expired, ExtPhase::connect), QStringLiteral("wallet.challenge_expired"));
}

TEST(ExtErrorsTest, TextPrefersTheGivenMessage) {
    // Without a translator a key is its own text.
    EXPECT_EQ(extText(QStringLiteral("wallet_ext_rejected"), {{}, QStringLiteral("Nope"), false}), QStringLiteral("Nope"));
    EXPECT_EQ(extText(QStringLiteral("wallet_ext_rejected")), QStringLiteral("wallet_ext_rejected"));
    // A key from outside the wallet_ext_ group is not shown as it is: it becomes the general
    // "failed", or the connect failure when the last option is true.
    EXPECT_EQ(extText(QStringLiteral("wallet.challenge_expired")), QStringLiteral("failed"));
    EXPECT_EQ(extText(QStringLiteral("wallet.challenge_expired"), {{}, {}, true}), QStringLiteral("wallet_ext_connect_failed"));
    EXPECT_EQ(extText(QStringLiteral("wallet_ext_wallet_error"), {{}, {}, true}), QStringLiteral("wallet_ext_connect_failed"));
    EXPECT_EQ(extText(QStringLiteral("wallet_ext_wallet_error")), QStringLiteral("wallet_ext_wallet_error"));
}

// Builds a valid item and applies the overrides as a JSON merge patch: named fields are replaced,
// the rest stay. The spaces around the name are there so that the list test can see them trimmed.
QByteArray entry(const char* overrides) {
    Json e = Json::parse(R"({"id": "lumen", "name": " Lumen ", "native": "lumen://", "universal": "https://l.example/wc",
        "ios_scheme": "lumen", "android_package": "ex.lumen", "rdns": "ex.lumen", "logo": "assets/wallets/lumen.png",
        "match": ["Lumen Wallet"]})");
    e.merge_patch(Json::parse(overrides));
    return QByteArray::fromStdString(e.dump());
}

TEST(CuratedWalletsTest, ChecksEveryField) {
    struct Case {
        const char* patch;
        const char* problem;  // "" for none
    } cases[] = {
        {"{}", ""},
        {R"({"id": 5})", "field:id"},
        {R"({"id": "Lumen"})", "id"},
        {R"({"name": "  "})", "name"},
        {R"({"native": "https://", "ios_scheme": "https"})", "native"},
        {R"({"native": "", "ios_scheme": "lumen"})", "ios_scheme"},
        {R"({"native": "", "ios_scheme": ""})", ""},
        {R"({"universal": "https://l.example/wc/"})", "universal"},
        {R"({"universal": "https://l.example:8443/wc"})", "universal"},
        {R"({"universal": "https://l.example/wc?x=1"})", "universal"},
        {R"({"universal": "https://l.example/wc#f"})", "universal"},
        {R"({"universal": "http://l.example/wc"})", "universal"},
        {R"({"universal": ""})", ""},
        {R"({"android_package": "lumen"})", "android_package"},
        {R"({"rdns": "Ex.lumen"})", "rdns"},
        {R"({"logo": "assets/wallets/other.png"})", "logo"},
        {R"({"match": []})", ""},
        {R"({"match": [" "]})", "match"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> p = curatedWalletProblem(entry(c.patch));
        EXPECT_EQ(p.value_or(QString()), QString::fromLatin1(c.problem)) << c.patch;
    }
    // Valid JSON that is not an object is reported as the item, not as one of its fields.
    EXPECT_EQ(curatedWalletProblem("[1]"), QStringLiteral("item"));
}

TEST(CuratedWalletsTest, ParsesTheListFirstIdWins) {
    const QByteArray text = "{\"v\":1,\"wallets\":[" + entry("{}") + "," + entry(R"({"name": "Second"})") + "," +
                            entry(R"({"id": "bad!"})") + "]}";
    const QList<CuratedWallet> list = parseCuratedWallets(text);
    // Of the three items, the second repeats the id "lumen" and the third has an invalid id, so
    // one is left; a bad item does not spoil the list.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral("Lumen"));
    EXPECT_TRUE(parseCuratedWallets("{\"v\":2,\"wallets\":[]}").isEmpty());
    EXPECT_TRUE(parseCuratedWallets("not json").isEmpty());
    // The match comes from the alias "Lumen Wallet", not from the name "Lumen"; outer spaces and
    // letter case are ignored.
    EXPECT_EQ(matchCuratedWallet(list, {}, QStringLiteral("  LUMEN wallet ")).value().id, QStringLiteral("lumen"));
    EXPECT_FALSE(matchCuratedWallet(list, QStringLiteral("none"), QStringLiteral("other")));
    const QList<CuratedWallet> shipped = loadCuratedWallets();
    EXPECT_FALSE(shipped.isEmpty());  // the built-in asset reads
    for (const CuratedWallet& w : shipped)  // and every logo it names ships beside it
        EXPECT_FALSE(QImage(QStringLiteral(":/") + w.logo).isNull()) << w.logo.toStdString();
}

TEST(CuratedWalletsTest, CleansWalletTexts) {
    EXPECT_EQ(sanitizeInjectedName(QString(40, QLatin1Char('a'))).size(), 32);
    // Zero-width spaces are removed, so a name made only of them comes out empty rather than
    // invisible.
    EXPECT_EQ(sanitizeInjectedName(QString(5, QChar(0x200B))), QString());
    const QString accents = QStringLiteral("e") + QString(5, QChar(0x0301));
    // At most two combining marks stay on a base letter: five accents after "e" become two.
    EXPECT_EQ(sanitizeInjectedName(accents), QStringLiteral("e") + QString(2, QChar(0x0301)));
    // A mark at the start or after a space has no letter to sit on and is dropped.
    EXPECT_EQ(sanitizeInjectedName(QString(QChar(0x0301)) + QStringLiteral("a ") + QChar(0x0301) + QStringLiteral("b")),
              QStringLiteral("a b"));
    EXPECT_EQ(sanitizeWalletMessage(QString(300, QLatin1Char('m'))).size(), 200);
    EXPECT_EQ(walletInitial(QStringLiteral("  \u00e9tienne")), QStringLiteral("\u00c9"));
    // A blank name still gives a character to draw.
    EXPECT_EQ(walletInitial(QStringLiteral("  ")), QStringLiteral("?"));
}

}  // namespace ext_rules_test
}  // namespace zk
