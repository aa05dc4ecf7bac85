// The account's wallet settings: the view net and payer, the fiat, the
// registered addresses, the flags and the recipients sent to.
#include "core/text/amount_format.h"
#include "services/wallet/state/wallet_store_fixture.h"

namespace zk::test {
namespace {

// Adds nothing to the fixture; the name gives these tests a suite of their own.
class WalletStoreTest : public WalletStoreFixture {};

const QString kChecksummed = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");  // EIP-55's own example

// The payer and recipient tests compare against checksummed addresses, so the helper is checked
// first. One input is in lower case and one already has its capitals, and the case of the input
// must not change the result.
TEST_F(WalletStoreTest, TheTestChecksumIsEip55) {
    EXPECT_EQ(testEip55(kChecksummed.toLower()), kChecksummed);
    EXPECT_EQ(testEip55(QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359")),
              QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359"));
}

// A store for an empty account stays usable: getters give their defaults and setters return
// without a write. Callers need no check of their own before using it.
TEST_F(WalletStoreTest, WithoutAnAccountGettersDefaultAndSettersTouchNothing) {
    WalletStore none = store(QString());
    QSignalSpy writes(&box(), &KvBox::changed);
    none.setViewNet(WalletNet::testnet);
    none.setFiat(QStringLiteral("EUR"));
    none.setBackedUp(true);
    none.setRegistered(QStringLiteral("evm"), QStringLiteral("0xA"), WalletNet::mainnet);
    none.addSentTo(QStringLiteral("evm"), QStringLiteral("0xA"), QStringLiteral("mainnet"));
    none.setViewSrc(QStringLiteral("local"));
    none.clear();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(none.viewNet(), WalletNet::mainnet);
    EXPECT_TRUE(none.viewSrc().isEmpty());
    EXPECT_FALSE(none.backedUp());
    EXPECT_TRUE(none.registeredOf(WalletNet::mainnet).isEmpty());
    // The argument check comes before the account check, so a malformed source throws here, while
    // the valid "local" above was silently ignored.
    EXPECT_THROW(none.setViewSrc(QStringLiteral("ext:0x1")), ArgumentError) << "the key is checked even without an account";
}

// Only the testnet is ever stored. A missing, misspelt or damaged view_net therefore reads as
// mainnet.
TEST_F(WalletStoreTest, TheMainnetViewIsTheAbsenceOfTheKey) {
    WalletStore s = store();
    s.setViewNet(WalletNet::testnet);
    EXPECT_EQ(s.viewNet(), WalletNet::testnet);
    s.setViewNet(WalletNet::mainnet);
    // view_net was the only key, so removing it empties the state and the whole entry leaves the
    // box.
    EXPECT_FALSE(box().contains(WalletStore::keyOf(QStringLiteral("1001")))) << "an emptied state goes from the box";
    // Another key keeps the state alive, so a write here could only come from removing a view_net
    // that isn't there.
    put(Json{{"fiat", "eur"}});
    QSignalSpy writes(&box(), &KvBox::changed);
    s.setViewNet(WalletNet::mainnet);
    EXPECT_EQ(writes.count(), 0) << "no view_net: nothing written";
    // The stored text must match exactly; capitals are not folded.
    put(Json{{"view_net", "TESTNET"}});
    EXPECT_EQ(s.viewNet(), WalletNet::mainnet);
    put(Json::array({1}));
    EXPECT_EQ(s.viewNet(), WalletNet::mainnet) << "a stored value that is no object reads as the empty state";
    s.setFiat(QStringLiteral("usd"));
    EXPECT_EQ(stored(), (Json{{"fiat", "usd"}})) << "and the next write replaces it";

    // The collection reaches an account by its id, with no need for a store handle of that
    // account. An empty id reads as mainnet.
    put(Json{{"view_net", "testnet"}}, QStringLiteral("1002"));
    EXPECT_EQ(stores().viewNetOf(QStringLiteral("1002")), WalletNet::testnet);
    stores().resetViewNetFor(QStringLiteral("1002"));
    EXPECT_EQ(stores().viewNetOf(QStringLiteral("1002")), WalletNet::mainnet);
    EXPECT_EQ(stores().viewNetOf(QString()), WalletNet::mainnet);
}

// Reading and writing treat a bad source differently: the getter hides it behind an empty string,
// the setter throws.
TEST_F(WalletStoreTest, PayerSourcesNeedTheExactChecksumForm) {
    WalletStore s = store();
    // The form has to equal its own checksum form. An address of digits only has no letters to
    // capitalise, so it passes as it is, while kChecksummed in lower case does not.
    const struct {
        const char* name;
        QString stored;
        QString read;
    } cases[] = {
        {"local", QStringLiteral("local"), QStringLiteral("local")},
        {"checksummed", QStringLiteral("ext:") + kChecksummed, QStringLiteral("ext:") + kChecksummed},
        {"lower case whose checksum has capitals", QStringLiteral("ext:") + kChecksummed.toLower(), QString()},
        {"digits only", QStringLiteral("ext:0x") + QString(40, u'1'), QStringLiteral("ext:0x") + QString(40, u'1')},
        {"other text", QStringLiteral("walletconnect"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(Json{{"view_src", toStd(c.stored)}});
        EXPECT_EQ(s.viewSrc(), c.read);
    }
    EXPECT_THROW(s.setViewSrc(QStringLiteral("ext:") + kChecksummed.toLower()), ArgumentError);
    s.setViewSrc(QStringLiteral("ext:") + kChecksummed);
    EXPECT_EQ(stored()["view_src"], toStd(QStringLiteral("ext:") + kChecksummed));
    // An empty source removes the key instead of storing an empty text.
    s.setViewSrc(QString());
    EXPECT_FALSE(stored().contains("view_src"));
    const WalletStores all = stores();
    // The adapter takes the account with each call and writes to the same state the store reads.
    WalletStoreExtPrefs prefs(all);
    prefs.setViewSrc(QStringLiteral("1001"), QStringLiteral("local"));
    EXPECT_EQ(prefs.viewSrc(QStringLiteral("1001")), QStringLiteral("local"));
}

// A stored choice wins; without one the fiat comes from the language. Lower case is applied on
// both sides, so an old "EUR" reads as "eur" and a new "USD" is stored as "usd".
TEST_F(WalletStoreTest, FiatIsStoredLowerCaseOrFollowsTheLanguage) {
    WalletStore s = store();
    put(Json{{"fiat", "EUR"}});
    EXPECT_EQ(s.fiat(), QStringLiteral("eur"));
    // An empty fiat takes the choice back, so fiatOrNull() has no value and fiat() falls to the
    // language's default.
    s.setFiat(QString());
    EXPECT_FALSE(s.fiatOrNull());
    EXPECT_EQ(s.fiat(), QStringLiteral("usd")) << "an empty language tag";
    lang = QStringLiteral("ms_MY");
    EXPECT_EQ(s.fiat(), QStringLiteral("myr"));
    s.setFiat(QStringLiteral("USD"));
    EXPECT_EQ(stored()["fiat"], "usd");
    // The tag may use a dash or an underscore and may have spaces around it. One without a usable
    // part, such as "-", gives usd.
    EXPECT_EQ(WalletStore::defaultFiatFor(QStringLiteral(" zh-CN ")), QStringLiteral("cny"));
    EXPECT_EQ(WalletStore::defaultFiatFor(QStringLiteral("-")), QStringLiteral("usd"));
}

// btc has one address for each net, while other families share one: the evm address set for the
// testnet is found under mainnet too.
TEST_F(WalletStoreTest, BitcoinKeepsAnAddressPerNet) {
    WalletStore s = store();
    s.setRegistered(QStringLiteral("btc"), QStringLiteral("bc1main"), WalletNet::mainnet);
    s.setRegistered(QStringLiteral("btc"), QStringLiteral("tb1test"), WalletNet::testnet);
    s.setRegistered(QStringLiteral("evm"), QStringLiteral("0xE"), WalletNet::testnet);
    EXPECT_EQ(s.registeredOf(WalletNet::testnet).value(QStringLiteral("btc")), QStringLiteral("tb1test"));
    EXPECT_EQ(s.registeredOf(WalletNet::mainnet).value(QStringLiteral("btc")), QStringLiteral("bc1main"));
    EXPECT_EQ(s.registeredAddress(QStringLiteral("evm"), WalletNet::mainnet), QStringLiteral("0xE"));
    // An empty family is ignored, whereas an empty address removes the entry. The evm removal
    // names mainnet but still takes the address set for the testnet, as both nets share it; btc
    // needs one removal for each net.
    s.setRegistered(QString(), QStringLiteral("x"), WalletNet::mainnet);
    s.setRegistered(QStringLiteral("evm"), QString(), WalletNet::mainnet);
    s.setRegistered(QStringLiteral("btc"), QString(), WalletNet::mainnet);
    s.setRegistered(QStringLiteral("btc"), QString(), WalletNet::testnet);
    EXPECT_EQ(stored()["registered"], Json::object()) << "the last removal leaves an empty object";
}

// An entry is the net and the normalised address joined by "|". Adding a known recipient moves it
// to the end, so the list runs from the oldest use to the latest.
TEST_F(WalletStoreTest, RecipientsAreKeptPerNetNormalisedAndAtMost500) {
    WalletStore s = store();
    const QString evm = QStringLiteral("0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed");
    s.addSentTo(QStringLiteral("evm"), evm, QStringLiteral("mainnet"));
    s.addSentTo(QStringLiteral("tron"), QStringLiteral("Tabc"), QStringLiteral("mainnet"));
    // The same address as the first one, with a space in front and in checksum form. Normalising
    // makes them equal, so two entries remain and the evm one is now last.
    s.addSentTo(QStringLiteral("evm"), QStringLiteral(" ") + kChecksummed, QStringLiteral("mainnet"));
    EXPECT_EQ(s.sentTo(), (QStringList{QStringLiteral("mainnet|Tabc"), QStringLiteral("mainnet|") + kChecksummed}));
    // toUpper() also turns the prefix into 0X, so that is put back and only the hex digits differ
    // in case.
    EXPECT_TRUE(s.hasSentTo(QStringLiteral("evm"), evm.toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x")),
                            QStringLiteral("mainnet")));
    EXPECT_FALSE(s.hasSentTo(QStringLiteral("evm"), evm, QStringLiteral("testnet")));
    // An empty net is a scope of its own: the entry is found with an empty net and not under
    // mainnet.
    s.addSentTo(QStringLiteral("sol"), QStringLiteral("Sol1"), QString());
    EXPECT_TRUE(s.hasSentTo(QStringLiteral("sol"), QStringLiteral("Sol1"), QString()));
    EXPECT_FALSE(s.hasSentTo(QStringLiteral("sol"), QStringLiteral("Sol1"), QStringLiteral("mainnet")));
    // Spaces alone normalise to nothing, which never matches.
    EXPECT_FALSE(s.hasSentTo(QStringLiteral("sol"), QStringLiteral("  "), QString()));

    Json full = Json::array();
    // T0 to T499 fill the list. Tnew is the 501st, so T0 goes and T1 comes first.
    for (int i = 0; i < 500; ++i) full.push_back(toStd(QStringLiteral("mainnet|T%1").arg(i)));
    put(Json{{"sentTo", full}});
    s.addSentTo(QStringLiteral("tron"), QStringLiteral("Tnew"), QStringLiteral("mainnet"));
    const QStringList after = s.sentTo();
    ASSERT_EQ(after.size(), 500);
    EXPECT_EQ(after.first(), QStringLiteral("mainnet|T1")) << "the oldest goes";
    EXPECT_EQ(after.last(), QStringLiteral("mainnet|Tnew"));

    // Base58 addresses tell capitals from small letters, so they are only trimmed. A bech32
    // address means the same in either case and is stored in lower case.
    EXPECT_EQ(WalletStore::normalize(QStringLiteral("btc"), QStringLiteral(" 1BoatSLRHtKNngkdXEeobR76b53LETtpyT")),
              QStringLiteral("1BoatSLRHtKNngkdXEeobR76b53LETtpyT"));
    EXPECT_EQ(WalletStore::normalize(QStringLiteral("btc"), QStringLiteral("BC1QAR0")), QStringLiteral("bc1qar0"));
    EXPECT_EQ(WalletStore::normalize(QStringLiteral("sol"), QStringLiteral("AbC")), QStringLiteral("AbC"));
}

TEST_F(WalletStoreTest, BiometricMarksAndTheInjectedWallet) {
    WalletStore s = store();
    s.setBiometric(true);
    // Marking a change also switches biometric unlocking off, and switching it on again clears the
    // mark along with its key.
    s.markBiometricChanged();
    EXPECT_TRUE(s.biometricChanged());
    EXPECT_FALSE(s.biometric());
    s.setBiometric(true);
    EXPECT_FALSE(s.biometricChanged());
    EXPECT_FALSE(stored().contains("bioChanged"));
    // Only a JSON true counts. The text "true" and the number 1 both read as false, so a damaged
    // flag can't claim a backup.
    put(Json{{"bioChanged", "true"}, {"backedUp", 1}});
    EXPECT_FALSE(s.biometricChanged());
    EXPECT_FALSE(s.backedUp());
    // The value must be in lower case, have a dot and be at most 100 characters long: "a." with 98
    // letters makes 100 and reads, with 99 it makes 101 and reads as empty.
    const struct {
        QString value;
        QString read;
    } injected[] = {
        {QStringLiteral("io.metamask"), QStringLiteral("io.metamask")},
        {QStringLiteral("io.MetaMask"), QString()},
        {QStringLiteral("metamask"), QString()},
        {QStringLiteral("a.") + QString(99, u'b'), QString()},
        {QStringLiteral("a.") + QString(98, u'b'), QStringLiteral("a.") + QString(98, u'b')},
    };
    for (const auto& c : injected) {
        put(Json{{"ext_injected", toStd(c.value)}});
        EXPECT_EQ(s.extInjected(), c.read) << c.value.size();
    }
}

// An account is what follows "wallet:" in a key. The bare prefix has no account and
// wallet_prelogin lacks the colon, so neither is listed.
TEST_F(WalletStoreTest, StoredAccountsAreFoundByTheirKeys) {
    box().put(QStringLiteral("wallet:"), Json::object());
    box().put(QStringLiteral("wallet:1001"), Json::object());
    box().put(QStringLiteral("wallet_prelogin"), Json::object());
    box().put(QStringLiteral("wallet:pl0123"), Json::object());
    EXPECT_EQ(stores().storedSns(), (QStringList{"1001", "pl0123"}));
}

}  // namespace
}  // namespace zk::test
