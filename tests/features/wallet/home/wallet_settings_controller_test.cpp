// The wallet settings' rules over the desktop vault in a temporary folder and
// the test peer's wallet module: how a load ends, the visibility rows of the
// configuration's networks, the fiat choice, the outcomes of a visibility
// save, the deletion's warning and the refused biometric switch of a
// software vault. Key derivation is a fast stand-in.
#include "features/wallet/home/wallet_settings_controller.h"
#include "peer/wallet_peer.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_store_fixture.h"
#include "support/manual_time.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

namespace zk::test {
namespace wallet_settings_controller_test {

const QString kSn = QStringLiteral("1001");
const QString kChannel = QStringLiteral("test.settings/wallet");
// The public BIP-39 test phrase. Its last word carries the checksum, so changing a single word can
// make it an invalid phrase.
const QString kPhrase = QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

// Hashes password, a '|' and salt into a 32-byte key, so the same pair gives the same key each
// time. The arguments are taken by value because a coroutine frame keeps copies of values but not
// the targets of references.
QCoro::Task<QByteArray> fastDerive(QByteArray password, QByteArray salt) {
    co_return QCryptographicHash::hash(password + '|' + salt, QCryptographicHash::Sha256);
}

// A wallet home that holds a configuration (or none) and counts its reloads.
class FakeHome : public WalletHomeHandle {
public:
    // Counts the call and finishes at once; the fiat test reads the counter to see whether a
    // choice reached the homes.
    QCoro::Task<> load() override {
        ++loads;
        co_return;
    }
    // Not counted, so loads moves through load() alone.
    QCoro::Task<> refreshAll(bool) override { co_return; }
    // Answers the same configuration for whichever network is asked. While config is empty the
    // controller has to ask the peer, which is how a test selects the source of the networks and
    // fiats.
    std::optional<WalletConfig> cachedConfig(WalletNet) const override { return config; }
    std::optional<WalletConfig> config;
    int loads = 0;
};

class WalletSettingsControllerTest : public RepositoryFixture {
protected:
    // Builds from the bottom up. The boxes are closed before the directory changes, so none should
    // stay tied to an earlier folder, and the vault's handler is registered under kChannel before
    // a WalletChannel is made for that name. No controller is made here, because a test first has
    // to set its switches.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        // Runs when a store asks for its box, by which time the directory above is the temporary
        // one.
        env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("settings_test")); };
        env.lang = [] { return QStringLiteral("en"); };
        // Reads sn at each call, so assigning sn switches the account for the stores too. An empty
        // sn still arrives as a present optional holding an empty string.
        env.currentSn = [this] { return std::optional<QString>(sn); };
        env.eip55 = &testEip55;
        stores = std::make_unique<WalletStores>(env);
        peer.setFallback([this](const peer::PeerRequest& request) {
            // Cuts the fixed prefix by length, so "/api/v1/wallet/config" becomes
            // "/wallet/config". It does not check the prefix: a path without it would lose its
            // first seven characters and match nothing below.
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            // A request without a body is treated as an empty object, so the peer's wallet module
            // gets a JSON object in that case as well.
            const Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            if ((path == QLatin1String("/wallet/config") && configFails) || (path == QLatin1String("/wallet/address/list") && listFails)) {
                // This branch never reaches wallet.answer, so the call is recorded by hand;
                // otherwise a refused request would be missing from the call record.
                wallet.calls.append({path, body, sn});
                return sealedJsonReply(failureReply());
            }
            peer::PeerReply reply = sealedJsonReply(wallet.answer(path, body, sn).map);
            // Holds back the configuration alone. The address list and the other answers still
            // come at once, so a slow load can be blamed on this one request.
            if (path == QLatin1String("/wallet/config")) reply.headerDelayMs = configDelayMs;
            return reply;
        });
        host = std::make_unique<wallet::WalletVaultHost>(wallet::WalletVaultHost::Options{dir.filePath(QStringLiteral("vault")), {}});
        NativeChannel::registerNativeSide(kChannel, host->channelHandler());
        channel = std::make_unique<WalletChannel>(kChannel);
        WalletPassword::Deps pd;
        // A raw pointer: channel is declared before password and is therefore destroyed after it.
        pd.vault = channel.get();
        pd.derive = &fastDerive;
        pd.log = [](const QString&) {};
        password = std::make_unique<WalletPassword>(std::move(pd));
        repo = std::make_unique<WalletRepository>(provider.get());
        // The peer knows addresses for the account from the start, whether or not the vault holds
        // a wallet. That is why the case without a wallet can still expect four addresses.
        wallet.registerDemoAddresses(kSn);
    }
    // The controller goes first and by hand. It points at homes, home and time, which are declared
    // after it and would otherwise be destroyed before it. The handler is unregistered while host,
    // which supplied it, still exists.
    void TearDown() override {
        if (controller) controller->onClose();
        controller.reset();
        NativeChannel::unregisterNativeSide(kChannel);
        KvBox::closeAll();
        RepositoryFixture::TearDown();
    }
    // Puts the phrase into the vault under kSn, locked with a key derived from the password, and
    // stores "usd" as the chosen fiat. The key is derived first because the import takes it.
    void holdWallet() {
        const QByteArray key = await(password->deriveForNewWallet(kSn, QStringLiteral("pass word")));
        await(channel->walletImport(kSn, kPhrase, key));
        stores->of(kSn).setFiat(QStringLiteral("usd"));
    }
    // Wires a controller to the fixture and starts its load through onInit(). The returned
    // reference is valid until controller is reset or make() is called again, and its values mean
    // little before settle() has returned.
    WalletSettingsController& make() {
        WalletSettingsDeps deps;
        deps.channel = channel.get();
        deps.password = password.get();
        deps.stores = stores.get();
        deps.repo = repo.get();
        // Unlike env.currentSn this hands over the plain string, so no account shows as an empty
        // one.
        deps.accountSn = [this] { return sn; };
        deps.say = [this](QString text, MessageType) { said << text; };
        // Keeps what the dialog would have shown and then declines, so a flow that asks for
        // confirmation stops at its first question.
        deps.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            dialogs << args;
            co_return false;
        };
        // Counts the sheets and answers false, as if each one had been dismissed; the check passed
        // in is not run.
        deps.ask = [this](QString, QString, QString, bool, WalletSettingsDeps::Check) -> QCoro::Task<bool> {
            ++sheets;
            co_return false;
        };
        // Reads picked when the sheet is asked for. An empty value stands for a dismissed sheet.
        deps.askVisibility = [this](QString, int) -> QCoro::Task<std::optional<int>> { co_return picked; };
        // Notes the request, such as "evm=3", and answers whatever the case prepared. An empty
        // result stands for a verification that was abandoned. Nothing is sent to the peer, so its
        // address list keeps the old value.
        deps.setVisibility = [this](QString family, int value, WalletNet) -> QCoro::Task<std::optional<Result>> {
            saved << QStringLiteral("%1=%2").arg(family).arg(value);
            co_return saveResult;
        };
        homes.add(&home, {});
        deps.homes = &homes;
        deps.time = time.source();
        controller = std::make_unique<WalletSettingsController>(deps);
        controller->onInit();
        return *controller;
    }
    // Waits until the phase is no longer loading, for at most 20 seconds of real time. A failed
    // ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    void settle(WalletSettingsController& c) {
        ASSERT_TRUE(spinUntil([&] { return c.phase().get() != WalletSettingsPhase::loading; }, 20000));
    }
    int count(const char* path) const { return wallet.count(QString::fromLatin1(path)); }

    QTemporaryDir dir;
    WalletStoreEnv env;
    std::unique_ptr<WalletStores> stores;
    std::unique_ptr<wallet::WalletVaultHost> host;
    std::unique_ptr<WalletChannel> channel;
    std::unique_ptr<WalletPassword> password;
    std::unique_ptr<WalletRepository> repo;
    std::unique_ptr<WalletSettingsController> controller;
    peer::WalletPeer wallet;
    WalletHomes homes;
    FakeHome home;
    QString sn = kSn;
    bool configFails = false;
    int configDelayMs = 0;
    ManualTime time;
    bool listFails = false;
    QStringList said;
    QList<ConfirmDialogArgs> dialogs;
    int sheets = 0;
    std::optional<int> picked;
    std::optional<Result> saveResult;
    QStringList saved;
};

TEST_F(WalletSettingsControllerTest, ALoadEndsInTheRightPhaseWithWhatItCouldRead) {
    struct Case {
        // The inputs come first: whether there is an account, whether the vault holds a wallet,
        // and which requests the peer refuses. The rest is what the controller should show once
        // the load has ended.
        const char* name;
        bool account, wallet, configFails, listFails;
        WalletSettingsPhase phase;
        bool keyItems;
        int fiats;
        bool listError;
    };
    const Case cases[] = {
        {"no account", false, true, false, false, WalletSettingsPhase::error, false, 0, false},
        {"no wallet: fiat and visibility still load", true, false, false, false, WalletSettingsPhase::ready, false, 4, false},
        {"a wallet", true, true, false, false, WalletSettingsPhase::ready, true, 4, false},
        {"no configuration", true, true, true, false, WalletSettingsPhase::ready, true, 0, false},
        {"the list failed", true, true, false, true, WalletSettingsPhase::ready, true, 4, true},
    };
    // Tracks the vault's content from case to case, so a wallet is imported or deleted only when
    // the next case differs. The first case imports, the second deletes, the third imports again,
    // and the last two reuse that wallet.
    bool held = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.wallet && !held) {
            holdWallet();
            held = true;
        }
        if (!k.wallet && held) {
            await(password->deleteWallet(kSn));
            held = false;
        }
        // These three have to be set before make(), since the load that reads them starts there.
        sn = k.account ? kSn : QString();
        configFails = k.configFails;
        listFails = k.listFails;
        WalletSettingsController& c = make();
        ASSERT_NO_FATAL_FAILURE(settle(c));
        EXPECT_EQ(c.phase().get(), k.phase);
        EXPECT_EQ(c.keyItems(), k.keyItems);
        EXPECT_EQ(c.fiats().get().size(), k.fiats);
        EXPECT_EQ(!c.listError().get().isEmpty(), k.listError);
        // One refused request does not spoil the load. With the list refused the phase is still
        // ready, with no addresses but four fiats; with the configuration refused it is the other
        // way round. Only the missing account ends in the error phase.
        if (k.phase == WalletSettingsPhase::ready) {
            EXPECT_TRUE(c.soft().get()) << "this desktop vault keeps its keys in software";
            EXPECT_EQ(c.fiat().get(), k.wallet ? QStringLiteral("usd") : WalletStore::defaultFiatFor(QStringLiteral("en")));
            EXPECT_EQ(c.addresses().get().size(), k.listError ? 0 : 4);
        } else {
            EXPECT_EQ(c.error().get(), zk::tr(QStringLiteral("wallet_load_failed")));
        }
        controller->onClose();
        controller.reset();
    }
}

TEST_F(WalletSettingsControllerTest, VisibilityRowsStandForTheTopNetworksOrElseTheFamilies) {
    // Builds a network with the fields the rows depend on. An empty parent makes it a top-level
    // one.
    const auto net = [](const char* key, const char* name, const char* family, const char* parent = "") {
        WalletNetwork n;
        n.key = QString::fromLatin1(key);
        n.name = QString::fromLatin1(name);
        n.family = QString::fromLatin1(family);
        n.parent = QString::fromLatin1(parent);
        return n;
    };
    struct Case {
        const char* name;
        QList<WalletNetwork> networks;  // empty: no configuration at all
        QStringList keys;
        QStringList sharedWithFirst;
    };
    // In the first case arb has the parent eth and gets no row, which leaves eth, tron and base.
    // Eth and base are both of the evm family, so the eth row is shared with "Base"; Arbitrum is
    // evm too but is not named, because it has no row of its own.
    const Case cases[] = {
        {"two EVM tops share one address; a child network is no row",
         {net("eth", "Ethereum", "evm"), net("tron", "Tron", "tron"), net("base", "Base", "evm"), net("arb", "Arbitrum", "evm", "eth")},
         {"eth", "tron", "base"},
         {"Base"}},
        {"no configuration: one row per registered family in the fixed order", {}, {"evm", "tron", "btc", "sol"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The fallback needs both sources empty: nothing cached in the home and a refusal from the
        // peer.
        if (k.networks.isEmpty()) {
            home.config.reset();
            configFails = true;
        } else {
            WalletConfig config;
            config.network = QStringLiteral("mainnet");
            config.networks = k.networks;
            // Padded, upper-case and empty codes on purpose. The controller should show "usd" and
            // "eur", trimmed, in lower case and without the empty one.
            config.fiats = {QStringLiteral(" USD "), QString(), QStringLiteral("eur")};
            home.config = config;
            configFails = false;
        }
        // The count goes on growing over the cases, so it is noted before the load starts and
        // compared afterwards.
        const int configs = count("/wallet/config");
        WalletSettingsController& c = make();
        ASSERT_NO_FATAL_FAILURE(settle(c));
        QStringList keys;
        for (const WalletVisibilityRow& r : c.visibilityRows()) keys << r.key;
        EXPECT_EQ(keys, k.keys);
        // first() on an empty list is undefined, so the test stops here rather than reach the next
        // line without rows.
        ASSERT_FALSE(c.visibilityRows().isEmpty());
        EXPECT_EQ(c.sharedWith(c.visibilityRows().first()), k.sharedWithFirst);
        if (!k.networks.isEmpty()) {
            EXPECT_EQ(count("/wallet/config"), configs) << "the home's configuration is read first";
            EXPECT_EQ(c.fiats().get(), (QStringList{QStringLiteral("usd"), QStringLiteral("eur")}));
            // Four networks give two families, each listed once in the order in which it first
            // appears.
            EXPECT_EQ(c.families().get(), (QStringList{QStringLiteral("evm"), QStringLiteral("tron")}));
        }
        controller->onClose();
        controller.reset();
    }

    // A registered entry without an address is neither listed nor given a visibility.
    home.config.reset();
    // With no configuration the rows would come from the four families, so a missing sol can only
    // be due to its empty address.
    configFails = true;
    wallet.registerAddress(kSn, QStringLiteral("sol"), QString(), QStringLiteral("mainnet"), 3);
    WalletSettingsController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_FALSE(c.addresses().get().contains(QStringLiteral("sol")));
    EXPECT_FALSE(c.visibility().get().contains(QStringLiteral("sol")));
    EXPECT_EQ(c.visibleFamilies(), (QStringList{QStringLiteral("evm"), QStringLiteral("tron"), QStringLiteral("btc")}));
}

TEST_F(WalletSettingsControllerTest, AConfigurationLaterThanEightSecondsIsGivenUpAndThePageIsReadyWithoutIt) {
    holdWallet();
    // The server holds the configuration far beyond the test; only the manual clock ends the wait.
    provider->setTimeouts(test::kTransportWait, test::kTransportWait);
    // Far longer than settle() waits, so a load that ends in time cannot have been ended by the
    // reply.
    configDelayMs = 240'000;
    WalletSettingsController& c = make();
    // The clock may move only after the request is out. Advanced earlier, it could pass before the
    // wait had been started, and the limit would then never be reached.
    ASSERT_TRUE(spinUntil([&] { return count("/wallet/config") == 1; }, 20000));
    EXPECT_EQ(time.live(), 1) << "the wait runs on the app's clock";
    // One millisecond short of the limit. The events are processed before the check so that a wait
    // ending too early would have its chance to change the phase.
    time.advance(WalletSettingsController::kConfigLimitMs - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.phase().get(), WalletSettingsPhase::loading) << "still within the limit";
    time.advance(1);
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(c.phase().get(), WalletSettingsPhase::ready);
    EXPECT_TRUE(c.fiats().get().isEmpty());
    EXPECT_TRUE(c.families().get().isEmpty());
    EXPECT_TRUE(c.networks().get().isEmpty());
    EXPECT_EQ(c.fiat().get(), QStringLiteral("usd")) << "the stored choice still shows";
    QStringList keys;
    for (const WalletVisibilityRow& r : c.visibilityRows()) keys << r.key;
    EXPECT_EQ(keys, (QStringList{QStringLiteral("evm"), QStringLiteral("tron"), QStringLiteral("btc"), QStringLiteral("sol")}))
        << "the list falls back to the four families";
    // The key entries depend on the vault and not on the configuration, so they are there although
    // the configuration was given up.
    EXPECT_TRUE(c.keyItems());
}

TEST_F(WalletSettingsControllerTest, AnotherFiatCodeIsStoredAndReloadsTheHomes) {
    holdWallet();
    WalletSettingsController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    struct Case {
        const char* code;
        QString stored;
        // A running total, as home.loads is not reset between the cases.
        int reloads;
    };
    // The order matters, because each case starts from the fiat the one before it left. " Eur " is
    // trimmed and lowered to "eur", differs from "usd" and causes the single reload; "eur" then
    // equals the stored choice and the total stays at 1. The blank code is ignored.
    const Case cases[] = {
        {"USD", QStringLiteral("usd"), 0},   // the present one in another case
        {"  ", QStringLiteral("usd"), 0},
        {" Eur ", QStringLiteral("eur"), 1},
        {"eur", QStringLiteral("eur"), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        await(c.pickFiat(QString::fromLatin1(k.code)));
        EXPECT_EQ(stores->of(kSn).fiat(), k.stored);
        EXPECT_EQ(c.fiat().get(), k.stored);
        EXPECT_EQ(home.loads, k.reloads);
    }
}

TEST_F(WalletSettingsControllerTest, AVisibilitySaveChangesOnlyWhatTheServerTook) {
    holdWallet();
    WalletSettingsController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    // The cases count on this start: picking 1 must be no change, and the refused saves must leave
    // 1 on show.
    ASSERT_EQ(c.visibility().get().value(QStringLiteral("evm")), 1);
    struct Case {
        const char* name;
        std::optional<int> picked;
        std::optional<Result> result;
        // How often the save port was called, not how often a save succeeded.
        int saves;
        int shown;       // the value after
        int listReads;   // extra reads of the registered list
        bool toast;
    };
    // The key marks the one failure after which the controller reads the address list again. The
    // peer still lists evm with 1, so the value shown stays the same.
    const Result noAddress = Result::fromMap(Json{{"state", -1}, {"code", 1000}, {"key", "wallet.no_address"}, {"message", "gone"}});
    // The successful save comes last because it alone changes the value the others compare with.
    // There the 3 is set without another read of the list; the peer was never told and would still
    // answer 1.
    const Case cases[] = {
        {"sheet dismissed", std::nullopt, Result::fromSuccess(QString()), 0, 1, 0, false},
        {"the present value again", 1, Result::fromSuccess(QString()), 0, 1, 0, false},
        {"verification abandoned", 2, std::nullopt, 1, 1, 0, false},
        {"the server lost the address", 2, noAddress, 1, 1, 1, false},
        {"saved", 3, Result::fromSuccess(QString()), 1, 3, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        saved.clear();
        said.clear();
        picked = k.picked;
        saveResult = k.result;
        const int reads = count("/wallet/address/list");
        await(c.chooseVisibility(QStringLiteral("evm")));
        EXPECT_EQ(saved.size(), k.saves);
        EXPECT_EQ(count("/wallet/address/list"), reads + k.listReads);
        EXPECT_EQ(c.visibility().get().value(QStringLiteral("evm")), k.shown);
        EXPECT_EQ(said.contains(zk::tr(QStringLiteral("wallet_visibility_saved"))), k.toast);
        // The mark of a running save is gone after every outcome, including those that never
        // reached the save.
        EXPECT_TRUE(c.savingFamily().get().isEmpty());
    }
}

TEST_F(WalletSettingsControllerTest, TheDeletionWarningFollowsTheBackupAndPendingTransfers) {
    holdWallet();
    struct Case {
        const char* name;
        bool backedUp, pending;
        // Translation keys in the order in which their paragraphs appear.
        QStringList paragraphs;
        const char* button;
    };
    const Case cases[] = {
        {"backed up, nothing pending", true, false, {QStringLiteral("wallet_delete_warn")}, "wallet_delete_continue"},
        {"never backed up, a transfer pending", false, true,
         {QStringLiteral("wallet_delete_not_backed_up"), QStringLiteral("wallet_delete_warn"), QStringLiteral("wallet_delete_pending")},
         "wallet_remove_anyway"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WalletStore store = stores->of(kSn);
        // Stored before make(), so the controller already finds this state when it loads.
        store.setBackedUp(k.backedUp);
        // Nothing removes a pending transfer again, so the case that has one must come after the
        // case that has none.
        if (k.pending) {
            WalletPendingTx tx;
            tx.network = QStringLiteral("eth");
            tx.family = QStringLiteral("evm");
            tx.net = QStringLiteral("mainnet");
            tx.raw = QStringLiteral("0x01");
            tx.txid = QStringLiteral("0xab");
            tx.amount = QStringLiteral("1");
            tx.symbol = QStringLiteral("ETH");
            tx.decimals = 18;
            // Saved as of now with the default life ahead of it, so it cannot already have expired
            // when the warning is put together.
            tx.savedAt = QDateTime::currentMSecsSinceEpoch();
            tx.expiresAt = tx.savedAt + WalletPendingTx::kDefaultLifeMs;
            tx.to = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
            store.setPending(tx);
        }
        WalletSettingsController& c = make();
        ASSERT_NO_FATAL_FAILURE(settle(c));
        dialogs.clear();
        await(c.deleteWallet());
        // The confirm port answers false, so a second dialog here would mean that the deletion
        // went on after being declined.
        ASSERT_EQ(dialogs.size(), 1) << "declined at the warning";
        QStringList texts;
        for (const QString& key : k.paragraphs) texts << zk::tr(key);
        // The paragraphs are separated by a blank line. Both sides are turned into std::string,
        // which a failed check prints as readable text.
        EXPECT_EQ(dialogs[0].content.toStdString(), texts.join(QStringLiteral("\n\n")).toStdString());
        EXPECT_EQ(dialogs[0].confirmText, zk::tr(QString::fromLatin1(k.button)));
        EXPECT_TRUE(dialogs[0].danger);
        EXPECT_FALSE(c.deleting().get());
        // Asks the vault itself, since the flags above would not reveal a wallet that had been
        // deleted anyway.
        EXPECT_TRUE(await(channel->walletExists(kSn)));
        controller->onClose();
        controller.reset();
    }
}

TEST_F(WalletSettingsControllerTest, TheBiometricSwitchIsRefusedOnASoftwareVault) {
    holdWallet();
    WalletSettingsController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    // Both conditions are needed for the test to mean anything: with a wallet present, the refusal
    // comes from the software vault and not from a missing wallet.
    ASSERT_TRUE(c.keyItems());
    ASSERT_TRUE(c.soft().get());
    // Switching off is tried as well as on. The sheet count is shared by both rounds and must stay
    // at 0, so no password is asked for before the refusal.
    for (const bool on : {true, false}) {
        await(c.toggleBiometric(on));
        EXPECT_EQ(sheets, 0) << on;
        EXPECT_FALSE(c.bioBusy().get());
        EXPECT_FALSE(stores->of(kSn).biometric());
    }
}

}  // namespace wallet_settings_controller_test
}  // namespace zk::test
