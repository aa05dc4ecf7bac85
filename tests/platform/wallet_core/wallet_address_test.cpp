#include "platform/wallet_core/wallet_address.h"

#include <gtest/gtest.h>

namespace zk::wallet {
namespace {

using Issue = WalletAddressIssue;

const QString kEvmAddress = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
const QString kTronAddress = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
const QString kBtcMain = QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
const QString kBtcTest = QStringLiteral("tb1q6rz28mcfaxtmd6v789l9rrlrusdprr9pqcpvkl");
const QString kSolAddress = QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");

std::optional<Issue> check(const char* family, const QString& address, const QString& contract = {},
                           const QString& self = {}, bool testnet = false) {
    return WalletAddressCheck::check(QString::fromLatin1(family), address, contract, self, testnet);
}

TEST(WalletAddressChecks, IssuesPerFamily) {
    const struct {
        const char* family;
        QString address;
        bool testnet;
        std::optional<Issue> issue;
    } cases[] = {
        {"evm", QStringLiteral("  "), false, Issue::empty},
        {"evm", kEvmAddress, false, std::nullopt},
        {"evm", QStringLiteral(" ") + kEvmAddress.toLower() + QStringLiteral(" "), false, std::nullopt},
        {"evm", QStringLiteral("0x") + kEvmAddress.mid(2).toUpper(), false, std::nullopt},
        {"evm", QStringLiteral("0x5AAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"), false, Issue::checksum},
        {"evm", QStringLiteral("0X5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"), false, Issue::format},
        {"evm", QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeA"), false, Issue::format},
        {"evm", QStringLiteral("0x0000000000000000000000000000000000000000"), false, Issue::zero},
        {"tron", kTronAddress, false, std::nullopt},
        {"tron", QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdJ"), false, Issue::checksum},
        {"tron", QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYd"), false, Issue::format},
        {"tron", QStringLiteral("1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa"), false, Issue::format},
        {"tron", QStringLiteral("T9yD14Nj9j7xAB4dbGeiX9h8unkKHxuWwb"), false, Issue::zero},
        {"btc", kBtcMain, false, std::nullopt},
        {"btc", kBtcMain.toUpper(), false, std::nullopt},
        {"btc", kBtcMain, true, Issue::network},
        {"btc", kBtcTest, false, Issue::network},
        {"btc", kBtcTest, true, std::nullopt},
        {"btc", QStringLiteral("1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa"), false, std::nullopt},
        {"btc", QStringLiteral("1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa"), true, Issue::network},
        {"btc", QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fy"), false, Issue::format},
        {"sol", kSolAddress, false, std::nullopt},
        {"sol", QStringLiteral("11111111111111111111111111111111"), false, Issue::notWallet},
        {"sol", QStringLiteral("TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA"), false, Issue::notWallet},
        {"sol", QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpq0"), false, Issue::format},
        {"doge", QStringLiteral("DH5yaieqoZN36fDVciNyRueRGvGLR3mr7L"), false, Issue::format},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.family, c.address, {}, {}, c.testnet), c.issue) << c.family << " " << c.address.toStdString();
}

TEST(WalletAddressChecks, ContractAndSelfInThatOrder) {
    const QString lower = kEvmAddress.toLower();
    EXPECT_EQ(check("evm", kEvmAddress, lower, lower), Issue::contract);
    EXPECT_EQ(check("evm", kEvmAddress, {}, lower), Issue::self);
    EXPECT_EQ(check("tron", kTronAddress, {}, kTronAddress + QStringLiteral(" ")), Issue::self);
    EXPECT_EQ(check("btc", kBtcMain, {}, kBtcMain.toUpper()), Issue::self);
    EXPECT_EQ(walletAddressIssueText(Issue::notWallet), QStringLiteral("WalletAddressIssue.notWallet"));
}

TEST(WalletAddressChecks, CanonicalFormsAndSameness) {
    EXPECT_EQ(WalletAddressCheck::canonical(u"evm", kEvmAddress.toLower()), kEvmAddress);
    EXPECT_EQ(WalletAddressCheck::canonical(u"btc", kBtcMain.toUpper()), kBtcMain);
    EXPECT_EQ(WalletAddressCheck::canonical(u"btc", QStringLiteral(" 1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa ")),
              QStringLiteral("1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa"));
    EXPECT_EQ(WalletAddressCheck::canonical(u"sol", kSolAddress + QStringLiteral("\n")), kSolAddress);
    EXPECT_TRUE(WalletAddressCheck::sameAddress(u"evm", kEvmAddress, kEvmAddress.toUpper().replace(1, 1, QLatin1Char('x'))));
    EXPECT_TRUE(WalletAddressCheck::sameAddress(u"btc", kBtcMain, kBtcMain.toUpper()));
    EXPECT_FALSE(WalletAddressCheck::sameAddress(u"sol", kSolAddress, kSolAddress.toLower()));
    EXPECT_FALSE(WalletAddressCheck::sameAddress(u"tron", kTronAddress, kTronAddress.toLower()));
    EXPECT_TRUE(WalletAddressCheck::sameAddress(u"tron", kTronAddress, QStringLiteral(" ") + kTronAddress));
    EXPECT_EQ(walletNormalizeAddress(u"btc", QStringLiteral("1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa")),
              QStringLiteral("1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa"));
}

TEST(WalletAddressChecks, TronFromHex) {
    EXPECT_EQ(WalletAddressCheck::tronFromHex(u"410000000000000000000000000000000000000000"),
              QStringLiteral("T9yD14Nj9j7xAB4dbGeiX9h8unkKHxuWwb"));
    EXPECT_EQ(WalletAddressCheck::tronFromHex(u"0x410000000000000000000000000000000000000000"),
              QStringLiteral("T9yD14Nj9j7xAB4dbGeiX9h8unkKHxuWwb"));
    EXPECT_FALSE(WalletAddressCheck::tronFromHex(u"420000000000000000000000000000000000000000"));
    EXPECT_FALSE(WalletAddressCheck::tronFromHex(u"4100000000000000000000000000000000000000"));
    EXPECT_FALSE(WalletAddressCheck::tronFromHex(u"41000000000000000000000000000000000000000g"));
}

TEST(WalletScannedPayloads, PaymentUris) {
    const auto scan = [](const char* text) { return walletParseScanned(QString::fromUtf8(text)); };
    WalletScanned s = scan("bitcoin:bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu?amount=0.0005&label=Ann");
    EXPECT_EQ(s.address, kBtcMain);
    EXPECT_EQ(s.sats, 50000);
    EXPECT_EQ(s.amount, QStringLiteral("0.0005"));
    EXPECT_FALSE(s.amountIgnored);
    s = scan("BITCOIN:1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa?amount=0");
    EXPECT_FALSE(s.sats);
    EXPECT_FALSE(s.amount);
    EXPECT_TRUE(s.amountIgnored);
    s = scan("bitcoin:1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa?amount=0.000000001");
    EXPECT_FALSE(s.sats);
    EXPECT_TRUE(s.amountIgnored);
    s = scan(" bitcoin:1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa?req-pay=1&amount=1 ");
    EXPECT_EQ(s.address, QStringLiteral("bitcoin:1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa?req-pay=1&amount=1"));
    EXPECT_FALSE(s.amountIgnored);
    EXPECT_EQ(WalletAddressCheck::check(u"btc", s.address), Issue::format);

    s = scan("ethereum:pay-0xdAC17F958D2ee523a2206206994597C13D831ec7@1/transfer?address=0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed&uint256=1e6");
    EXPECT_EQ(s.address, kEvmAddress);
    EXPECT_TRUE(s.amountIgnored);
    EXPECT_FALSE(s.amount);
    EXPECT_EQ(s.contract, QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7")) << "a token link keeps its token";
    s = scan("ethereum:0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed@56");
    EXPECT_EQ(s.address, kEvmAddress);
    EXPECT_FALSE(s.amountIgnored);
    EXPECT_FALSE(s.contract);

    s = scan("solana:HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk?amount=1.5&spl-token=EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v");
    EXPECT_EQ(s.address, kSolAddress);
    EXPECT_EQ(s.amount, QStringLiteral("1.5"));
    EXPECT_EQ(s.mint, QStringLiteral("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v"));
    EXPECT_FALSE(s.amountIgnored);
    s = scan("solana:HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk?amount=1.123456789012345678901");
    EXPECT_FALSE(s.amount);
    EXPECT_TRUE(s.amountIgnored);

    s = scan("tron:TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH/transfer?amount=5");
    EXPECT_EQ(s.address, kTronAddress);
    EXPECT_TRUE(s.amountIgnored);
    s = scan("tron://TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
    EXPECT_EQ(s.address, kTronAddress);

    for (const char* plain : {"  0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed ", "litecoin:abc?amount=1", ":abc", ""}) {
        s = scan(plain);
        EXPECT_EQ(s.address, QString::fromUtf8(plain).trimmed());
        EXPECT_FALSE(s.amountIgnored);
        EXPECT_FALSE(s.amount);
    }
}

TEST(WalletScannedPayloads, ParametersAreDecodedOrKeptRaw) {
    WalletScanned s = walletParseScanned(u"ethereum:0xabc/transfer?address=0x%35aAe%2bx&ADDRESS=later");
    EXPECT_EQ(s.address, QStringLiteral("later"));  // a later duplicate replaces an earlier one
    s = walletParseScanned(u"ethereum:0xabc/transfer?address=a+b%20c");
    EXPECT_EQ(s.address, QStringLiteral("a b c"));
    s = walletParseScanned(u"ethereum:0xabc/transfer?address=a%2");
    EXPECT_EQ(s.address, QStringLiteral("a%2"));
    s = walletParseScanned(u"ethereum:0xabc/transfer?address=%ff%fe");
    EXPECT_EQ(s.address, QStringLiteral("%ff%fe"));
}

TEST(WalletScannedPayloads, SolanaMintFitting) {
    const WalletScanned sol = walletParseScanned(u"solana:HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk?amount=2");
    EXPECT_EQ(sol.forSolanaMint(std::nullopt), sol);
    const WalletScanned forToken = sol.forSolanaMint(QStringLiteral("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v"));
    EXPECT_EQ(forToken.address, kSolAddress);
    EXPECT_FALSE(forToken.amount);
    EXPECT_FALSE(forToken.mint);
    EXPECT_FALSE(forToken.amountIgnored);
    EXPECT_TRUE(forToken.mintMismatch);
    const WalletScanned mintA =
        walletParseScanned(u"solana:HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk?amount=2&spl-token=A");
    EXPECT_EQ(mintA.forSolanaMint(QStringLiteral("A")), mintA);
    EXPECT_TRUE(mintA.forSolanaMint(QStringLiteral("B")).mintMismatch);
    EXPECT_TRUE(mintA.forSolanaMint(std::nullopt).mintMismatch);
}

TEST(WalletScannedPayloads, EvmTokenFitting) {
    const WalletScanned link = walletParseScanned(
        u"ethereum:0xdAC17F958D2ee523a2206206994597C13D831ec7@1/transfer?address=0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    EXPECT_EQ(link.forEvmToken(QStringLiteral("0xdac17f958d2ee523a2206206994597c13d831ec7")), link) << "any case";
    for (const std::optional<QString>& other : {std::optional<QString>(), std::optional(QStringLiteral("0xA0b8")) }) {
        const WalletScanned fitted = link.forEvmToken(other);
        EXPECT_EQ(fitted.address, kEvmAddress);
        EXPECT_FALSE(fitted.contract);
        EXPECT_TRUE(fitted.mintMismatch);
    }
    const WalletScanned plain = walletParseScanned(u"ethereum:0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    EXPECT_EQ(plain.forEvmToken(QStringLiteral("0xA0b8")), plain) << "a bare address suits any token";
}

}  // namespace
}  // namespace zk::wallet
