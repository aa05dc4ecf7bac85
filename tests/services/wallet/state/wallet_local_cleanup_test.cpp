// Removing an account's local wallet and wiping the device's wallets, over a
// fake vault, staging records and external pending files; and the checks the
// confirmations ask first.
#include "models/wallet/common/wallet_exception.h"
#include "services/wallet/state/wallet_local_cleanup.h"
#include "services/wallet/state/wallet_removal_confirm.h"
#include "core/translator.h"
#include "services/wallet/state/wallet_store_fixture.h"
#include "support/test_util.h"

#include "core/async_util.h"
#include "core/keep_captures.h"

#include <qcoro/qcorosignal.h>

namespace zk::test {
namespace {

// Runs WalletLocalCleanup and the removal confirmations against in-memory fakes, then checks which
// keys, state entries and files are gone. The fakes note the calls they receive in string lists,
// so a test can check what was asked for and in which order as well as the answer. The fixture
// hands the fakes over through WalletCleanupPoints, and cleanup() builds the object under test
// over the same stores, so effects carry over between calls within one test. The rule behind the
// removal tests is that a reported vault failure leaves the stored state and external pending
// files untouched.
class FakeVault : public WalletLocalVault {
public:
    // With hang, deletion waits until a test emits never.done(), so only the cleanup's own time
    // limit can end the wait before that.
    enum class Delete { succeed, fail, hang };
    QCoro::Task<> capabilityReady() override {
        ++readyCalls;
        co_return;
    }
    bool supportsWalletSigning() const override { return signing; }
    Tier tier() const override { return tierValue; }
    QCoro::Task<bool> walletExists(QString sn) override {
        // The number is noted before the error is thrown, so asked counts failed looks too.
        asked << sn;
        if (existsError) throw *existsError;
        co_return wallets.contains(sn);
    }
    QCoro::Task<> deleteWallet(QString sn) override {
        // Noted before the outcome is decided: deleted lists attempts, not successes. A number
        // that is not in wallets is still noted and deletes without error.
        deleted << sn;
        if (deleteMode == Delete::fail) throw WalletException(WalletError::failed, QStringLiteral("wallet still exists after delete"));
        if (deleteMode == Delete::hang) co_await qCoro(&never, &FlightSignal::done);
        wallets.removeAll(sn);
    }

    bool signing = true;
    Tier tierValue = Tier::desktop;
    QStringList wallets;
    // Thrown as a copy, so it stays armed for later calls until a test resets it.
    std::optional<WalletException> existsError;
    Delete deleteMode = Delete::succeed;
    FlightSignal never;
    int readyCalls = 0;
    QStringList asked;
    QStringList deleted;
};

class FakeStaging : public WalletStagingRecords {
public:
    bool isStagingSn(const QString& sn) const override { return sn.startsWith(QLatin1String("pl")); }
    QStringList pendingSnsIn(const QString& sn) const override {
        // A std::runtime_error rather than a WalletException, so the cleanup has to cope with a
        // scan that fails with a foreign type.
        if (failScan) throw std::runtime_error("damaged stash");
        return staged.value(sn);
    }
    QStringList registeredSns() const override {
        if (failScan) throw std::runtime_error("damaged stash");
        QStringList all;
        // QHash gives no fixed iteration order. A test that checks the order of registered numbers
        // must stage them under a single account, as the wipe test does.
        for (const QStringList& list : staged) all << list;
        return all;
    }
    // Only noted: staged keeps its entries, so a later removal in the same test would find them
    // again.
    void forget(const QString& stagingSn) override { forgotten << stagingSn; }

    QHash<QString, QStringList> staged;  // account -> staging numbers
    bool failScan = false;
    QStringList forgotten;
};

class FakeExtPending : public WalletExtPendingFiles {
public:
    QCoro::Task<> clear(QString sn) override {
        cleared << sn;
        co_return;
    }
    QStringList storedSns() const override { return files; }
    QStringList files;
    QStringList cleared;
};

class WalletLocalCleanupTest : public WalletStoreFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function. The macro makes this
        // one stop as well, before it builds stores on a broken fixture.
        ASSERT_NO_FATAL_FAILURE(WalletStoreFixture::SetUp());
        // Plain pointers to the fixture's members, so a test can change a fake, or set
        // points.vault to null, after this point.
        points.vault = &vault;
        points.staging = &staging;
        points.extPending = &ext;
        all = std::make_unique<WalletStores>(env);
    }
    // Each call gives a new object over the same stores and fakes. Used as a temporary inside
    // await() or co_await, it lives until the whole expression ends, which keeps it valid while
    // its coroutine is suspended.
    WalletLocalCleanup cleanup() {
        WalletLocalCleanup::Deps deps;
        deps.stores = all.get();
        deps.points = &points;
        deps.log = [this](const QString& line) { logs << line; };
        // Timers come from the fixture's clock, so time limits pass through time.advance() and not
        // by real waiting.
        deps.timers = time.source().oneShot;
        return WalletLocalCleanup(std::move(deps));
    }
    // Tells whether any entry exists for the account, whatever it contains.
    bool hasState(const QString& sn) { return box().contains(WalletStore::keyOf(sn)); }
    void keepPending(const QString& sn) {
        WalletPendingTx tx;
        tx.network = QStringLiteral("eth");
        tx.family = QStringLiteral("evm");
        tx.raw = QStringLiteral("0x01");
        tx.net = QStringLiteral("mainnet");
        tx.amount = QStringLiteral("1");
        all->of(sn).setPending(tx);
        all->of(sn).retirePending(tx, 5);
        // Set a second time so that a live transfer stands beside the tombstone left by
        // retirePending; the failure test needs both to be present.
        all->of(sn).setPending(tx);
    }

    FakeVault vault;
    FakeStaging staging;
    FakeExtPending ext;
    WalletCleanupPoints points;
    std::unique_ptr<WalletStores> all;
};

TEST_F(WalletLocalCleanupTest, ARemovalWhoseVaultDeletionFailsKeepsTheStateThatGuardsTheKeys) {
    keepPending(QStringLiteral("1001"));
    // A snapshot of everything stored, so the later comparison also catches a partial clean-up,
    // which hasState() would miss.
    const Json before = stored();
    vault.wallets = {QStringLiteral("1001")};
    vault.deleteMode = FakeVault::Delete::fail;
    EXPECT_FALSE(await(cleanup().removeAccount(QStringLiteral("1001"))));
    EXPECT_EQ(stored(), before) << "pending transfer and tombstone stay while the keys remain";
    EXPECT_TRUE(ext.cleared.isEmpty()) << "and so does the external pending file";
    EXPECT_TRUE(logs.contains(QStringLiteral("wallet: 清理本机钱包失败 failed")));

    // Once the vault lets go, the next removal takes everything.
    vault.deleteMode = FakeVault::Delete::succeed;
    EXPECT_TRUE(await(cleanup().removeAccount(QStringLiteral("1001"))));
    EXPECT_FALSE(hasState(QStringLiteral("1001")));
    EXPECT_EQ(ext.cleared, QStringList{"1001"});
}

TEST_F(WalletLocalCleanupTest, AVaultDeletionThatTimesOutKeepsTheStateToo) {
    keepPending(QStringLiteral("1001"));
    // vault.wallets is empty here, yet deletion is still attempted: the hang is reached without
    // the vault listing the number.
    vault.deleteMode = FakeVault::Delete::hang;
    std::optional<bool> answer;
    auto run = keepCaptures([&]() -> QCoro::Task<> { answer = co_await cleanup().removeAccount(QStringLiteral("1001")); });
    auto task = run();
    // Waits for the time limit's timer to be started. Advancing the clock before that would expire
    // nothing, and the removal would stay suspended.
    ASSERT_TRUE(spinUntil([&] { return time.live() == 1; }));
    time.advance(WalletLocalCleanup::kVaultLimitMs);
    // The answer arrives while deleteWallet is still suspended, which shows that the limit ends
    // the wait and not the vault.
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(hasState(QStringLiteral("1001")));
    EXPECT_TRUE(ext.cleared.isEmpty());
    EXPECT_TRUE(logs.contains(QStringLiteral("wallet: 清理本机钱包失败 timeout")));
    // Lets the suspended deleteWallet run to its end while the fake it refers to still exists.
    Q_EMIT vault.never.done();
}

TEST_F(WalletLocalCleanupTest, WhetherTheVaultIsAskedDependsOnWhatItCanDo) {
    // Here deletes says whether deleteWallet is called, and answer is the result of removeAccount.
    // The second and fourth rows both answer true with a failing delete mode, so only the number
    // of calls tells a skipped deletion from one whose failure is ignored. The third row reports
    // its failure, because a vault that is unavailable for the moment may still hold keys.
    const struct {
        const char* name;
        bool signing;
        WalletLocalVault::Tier tier;
        std::optional<WalletException> existsError;
        FakeVault::Delete mode;
        bool deletes;
        bool answer;
    } cases[] = {
        {"signing vault", true, WalletLocalVault::Tier::hardware, std::nullopt, FakeVault::Delete::succeed, true, true},
        {"no signing, hardware", false, WalletLocalVault::Tier::hardware, std::nullopt, FakeVault::Delete::fail, false, true},
        {"only unavailable for now", false, WalletLocalVault::Tier::desktop,
         WalletException(WalletError::storageUnavailable, QStringLiteral("capability.transient")), FakeVault::Delete::fail,
         true, false},
        {"no signing, software: tried quietly", false, WalletLocalVault::Tier::browser, std::nullopt,
         FakeVault::Delete::fail, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored again for each row, since a row that answers true has just cleared it.
        put(Json{{"backedUp", true}});
        vault.signing = c.signing;
        vault.tierValue = c.tier;
        vault.existsError = c.existsError;
        vault.deleteMode = c.mode;
        vault.deleted.clear();
        logs.clear();
        EXPECT_EQ(await(cleanup().removeAccount(QStringLiteral("1001"))), c.answer);
        EXPECT_EQ(vault.deleted.size(), c.deletes ? 1 : 0);
        // State and answer are tied: true means the entry is gone, false means it is still there
        // to guard the keys.
        EXPECT_EQ(hasState(QStringLiteral("1001")), !c.answer);
        // A failure ignored on purpose must leave no log line either, so the log is empty exactly
        // when the answer is true.
        EXPECT_EQ(logs.isEmpty(), c.answer);
    }
    // At least one readiness wait for each of the four rows, including those without signing: what
    // the vault can do is judged only after it.
    EXPECT_GE(vault.readyCalls, 4);
    // An empty number leaves nothing to remove and counts as success.
    EXPECT_TRUE(await(cleanup().removeAccount(QString())));
}

TEST_F(WalletLocalCleanupTest, WithoutAVaultTheStateIsCleared) {
    points.vault = nullptr;
    put(Json{{"backedUp", true}});
    EXPECT_TRUE(await(cleanup().removeAccount(QStringLiteral("1001"))));
    EXPECT_FALSE(hasState(QStringLiteral("1001")));
}

TEST_F(WalletLocalCleanupTest, WalletsStagedForTheAccountGoWithIt) {
    staging.staged.insert(QStringLiteral("1001"), {QStringLiteral("pl1"), QStringLiteral("pl2")});
    // A trap for a recursive search: if pl1 were scanned like an account, pl9 would appear among
    // the deleted numbers.
    staging.staged.insert(QStringLiteral("pl1"), {QStringLiteral("pl9")});
    put(Json{{"backedUp", true}}, QStringLiteral("pl1"));
    // Only pl2 has a wallet in the vault, yet pl1 is deleted as well; the cleanup does not rely on
    // the vault listing a number.
    vault.wallets = {QStringLiteral("pl2")};
    EXPECT_TRUE(await(cleanup().removeAccount(QStringLiteral("1001"))));
    EXPECT_EQ(vault.deleted, (QStringList{"1001", "pl1", "pl2"})) << "a staging number is not searched for more";
    EXPECT_EQ(staging.forgotten, (QStringList{"pl1", "pl2"}));
    EXPECT_FALSE(hasState(QStringLiteral("pl1")));

    staging.forgotten.clear();
    // The fake still has pl1 and pl2 staged. With the scan failing, the account's own removal
    // succeeds, no staging number is forgotten, and the failure only reaches the log.
    staging.failScan = true;
    EXPECT_TRUE(await(cleanup().removeAccount(QStringLiteral("1001"))));
    EXPECT_TRUE(staging.forgotten.isEmpty());
    EXPECT_TRUE(logs.last().startsWith(QStringLiteral("wallet: 扫描待搬暂存失败 "))) << logs.join(u'\n').toStdString();
}

TEST_F(WalletLocalCleanupTest, TheWipeFindsEveryAccountWithWalletData) {
    put(Json{{"fiat", "usd"}}, QStringLiteral("2002"));
    staging.staged.insert(QStringLiteral("x"), {QStringLiteral("pl7")});
    ext.files = {QStringLiteral("3003"), QStringLiteral("1001")};
    // Traced: the given list shrinks to 1001, as the empty entry and the repeat are dropped.
    // Stored state then adds 2002, staging adds pl7 and the external files add 3003, while the
    // 1001 among those files is already known.
    await(cleanup().wipeAll({QStringLiteral("1001"), QString(), QStringLiteral("1001")}));
    EXPECT_EQ(vault.deleted, (QStringList{"1001", "2002", "pl7", "3003"}));
    EXPECT_EQ(ext.cleared, (QStringList{"1001", "2002", "pl7", "3003"}));
    // Of the four wiped numbers only pl7 is a staging number, so it alone is forgotten.
    EXPECT_EQ(staging.forgotten, QStringList{"pl7"});
    EXPECT_FALSE(hasState(QStringLiteral("2002")));
}

TEST_F(WalletLocalCleanupTest, ChecksWarnWhenWalletDataMayBeLost) {
    vault.wallets = {QStringLiteral("1002")};
    EXPECT_FALSE(await(cleanup().wipeCheck({QStringLiteral("1001"), QString()})));
    // The empty number never reaches the vault.
    EXPECT_EQ(vault.asked, QStringList{"1001"});
    EXPECT_TRUE(await(cleanup().wipeCheck({QStringLiteral("1001"), QStringLiteral("1002")})));
    vault.existsError = WalletException(WalletError::failed);
    EXPECT_TRUE(await(cleanup().wipeCheck({QStringLiteral("1001")}))) << "a failed look warns";
    vault.existsError.reset();
    staging.staged.insert(QStringLiteral("x"), {QStringLiteral("pl7")});
    vault.asked.clear();
    // No account is given, so the staged pl7 is the only reason to warn, and the vault is not
    // asked at all.
    EXPECT_TRUE(await(cleanup().wipeCheck({}))) << "a staged wallet alone warns";
    EXPECT_TRUE(vault.asked.isEmpty());
    // A scan that throws counts as possible loss, the same as a vault look that fails.
    staging.failScan = true;
    EXPECT_TRUE(await(cleanup().wipeCheck({})));
    // The staged entry and the scan error are both taken away, so the state stored next is the
    // only thing left that can cause a warning.
    staging.staged.clear();
    staging.failScan = false;
    put(Json{{"fiat", "usd"}});
    EXPECT_TRUE(await(cleanup().wipeCheck({})));

    EXPECT_FALSE(await(cleanup().removalCheck(QString())));
    EXPECT_FALSE(await(cleanup().removalCheck(QStringLiteral("1001"))));
    vault.wallets = {QStringLiteral("1001")};
    // This tests that the optional holds a value, not what backedUp says. No value means there is
    // nothing to warn about, and the next line needs one to read the flag.
    ASSERT_TRUE(await(cleanup().removalCheck(QStringLiteral("1001"))));
    EXPECT_FALSE(await(cleanup().removalCheck(QStringLiteral("1001")))->backedUp);
    // The flag comes from the local store, so it can still be reported when the vault is locked
    // and throws.
    all->of(QStringLiteral("1001")).setBackedUp(true);
    vault.existsError = WalletException(WalletError::locked);
    EXPECT_TRUE(await(cleanup().removalCheck(QStringLiteral("1001")))->backedUp) << "a vault that throws warns with the flag";
}

TEST_F(WalletLocalCleanupTest, TheRemovalQuestionsAskOnlyWhenWalletDataWouldBeLost) {
    QList<ConfirmDialogArgs> asked;
    bool answer = false;
    // Stands in for the dialog: it keeps the arguments and returns whatever answer holds at that
    // moment, so a test can switch from refusal to consent between calls.
    WalletConfirm confirm = [&](ConfirmDialogArgs args) -> QCoro::Task<bool> {
        asked << args;
        co_return answer;
    };
    WalletLocalCleanup c = cleanup();
    const QString warn = zk::tr(QStringLiteral("wallet_remove_warn"));

    // Nothing on the device: yes without a dialog, whatever the answer would be.
    EXPECT_TRUE(await(confirmWalletWipeAll(&c, confirm, {QStringLiteral("1001")})));
    EXPECT_TRUE(await(confirmWalletRemoval(&c, confirm, QString()))) << "an empty number";
    EXPECT_TRUE(await(confirmWalletRemoval(&c, confirm, QStringLiteral("1001"))));
    EXPECT_TRUE(asked.isEmpty());

    // A staged pre-login wallet alone: the wipe warns, and a refusal stops it.
    staging.staged.insert(QStringLiteral("x"), {QStringLiteral("pl7")});
    // answer is still false. The single entry in asked shows that the refusal came from the dialog
    // and not from an earlier exit.
    EXPECT_FALSE(await(confirmWalletWipeAll(&c, confirm, {})));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, zk::tr(QStringLiteral("wallet_remove_title")));
    EXPECT_EQ(asked[0].content, zk::tr(QStringLiteral("wallet_wipe_all_warn")));
    EXPECT_TRUE(asked[0].danger);
    answer = true;
    EXPECT_TRUE(await(confirmWalletWipeAll(&c, confirm, {})));
    // An empty WalletConfirm refuses instead of agreeing, although answer is true by now.
    EXPECT_FALSE(await(confirmWalletWipeAll(&c, {}, {}))) << "no dialog to ask in: not confirmed";
    staging.staged.clear();

    struct Case {
        const char* name;
        bool backedUp;
        bool vaultThrows;
        QString content;
        QString confirmText;
    };
    // The backup warning comes first, then a blank line, then the general text that a backed-up
    // wallet gets alone.
    const QString notBacked = zk::tr(QStringLiteral("wallet_remove_not_backed_up")) + QStringLiteral("\n\n") + warn;
    vault.wallets = {QStringLiteral("1001")};
    for (const Case& k : {Case{"never backed up", false, false, notBacked, zk::tr(QStringLiteral("wallet_remove_anyway"))},
                          Case{"backed up", true, false, warn, QString()},
                          Case{"a vault that throws, with the local flag", false, true, notBacked,
                               zk::tr(QStringLiteral("wallet_remove_anyway"))}}) {
        SCOPED_TRACE(k.name);
        all->of(QStringLiteral("1001")).setBackedUp(k.backedUp);
        // Set after the flag is stored. The dialog must then still appear, with its text chosen
        // from the local flag alone.
        if (k.vaultThrows) vault.existsError = WalletException(WalletError::locked);
        // Emptied for each row, so that the size check means one dialog for one refused removal.
        asked.clear();
        answer = false;
        EXPECT_FALSE(await(confirmWalletRemoval(&c, confirm, QStringLiteral("1001"))));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].title, zk::tr(QStringLiteral("wallet_remove_title")));
        EXPECT_EQ(asked[0].content, k.content);
        EXPECT_EQ(asked[0].confirmText, k.confirmText) << "empty: the dialog's own label";
        EXPECT_TRUE(asked[0].danger);
        answer = true;
        EXPECT_TRUE(await(confirmWalletRemoval(&c, confirm, QStringLiteral("1001"))));
        // Otherwise the error would stay armed and change the rows that follow.
        vault.existsError.reset();
    }
}

}  // namespace
}  // namespace zk::test
