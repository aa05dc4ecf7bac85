// The wallets staged before login, over the desktop vault in a temporary
// folder: the sweep by age on a manual clock, the refusal to discard a real
// account's wallet, adoption under the account with the staged wallet's salt,
// the outcomes when the account already holds a wallet, resumed adoptions and
// their try limit, the wallet home's resume and abandon, and a discard that
// outlives the stash.
#include "features/wallet/setup/wallet_prelogin_stash.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/platform_channel_error.h"
#include "core/translator.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_store.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_prelogin_stash_test {

// Runs the stash against a real vault host, a real channel and a key-value box, all in a temporary
// folder. A wrapper around the vault's handler logs each method and can fail an import or hold a
// discard, which is how tests reach the pending and interrupted states. A staged wallet has two
// halves, the wallet in the vault and a record in the box, and most checks look at both. The
// manual clock sets the age of records, and session names the signed-in account.
const QString kChannel = QStringLiteral("test.prelogin/wallet");
const QString kAccount = QStringLiteral("1001");
const QString kAbandonEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
// Another valid phrase ("legal winner thank year wave sausage worth useful legal winner thank yellow").
const QString kOtherPhrase = QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");

// Pads n to 32 digits, so staging(1) is "pl", then 31 zeros, then 1. Fixed numbers let the sweep
// table name its wallets in advance.
QString staging(int n) { return QStringLiteral("pl") + QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0')); }

class WalletPreloginStashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Boxes left open by an earlier test are closed before the folder changes, so this test
        // opens its own.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        WalletStoreEnv env;
        env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("stash_test")); };
        stores = std::make_unique<WalletStores>(env);
        host = std::make_unique<wallet::WalletVaultHost>(wallet::WalletVaultHost::Options{dir.filePath("vault"), {}});
        const auto handler = host->channelHandler();
        NativeChannel::registerNativeSide(kChannel, keepCaptures([this, handler](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            // Logged before the hold and the failure, so a call that hangs or throws is on the
            // list too.
            calls << method;
            // Suspends ahead of the real handler, so the vault has not yet handled the discard
            // when a test sees it in calls.
            if (holdDiscard && method == QLatin1String("discardCreated")) co_await qCoro(&releaseDiscard, &FlightSignal::done);
            // Thrown instead of calling the handler, so a failed import writes nothing to the
            // vault.
            if (failImport && method == QLatin1String("import")) throw PlatformChannelError(QStringLiteral("storageUnavailable"));
            QVariant out = co_await handler(method, args);
            co_return out;
        }));
        channel = std::make_unique<WalletChannel>(kChannel);
        WalletPassword::Deps pd;
        pd.vault = channel.get();
        // A quick stand-in for Argon2id: the tests are about the salt, not the cost.
        pd.derive = [](QByteArray password, QByteArray salt) -> QCoro::Task<QByteArray> {
            // The salt goes into the hash, so the same password under another salt gives another
            // key. That lets the adoption test notice a lost salt.
            co_return QCryptographicHash::hash(salt + password, QCryptographicHash::Sha256);
        };
        password = std::make_unique<WalletPassword>(pd);
        WalletStashDeps deps;
        deps.vault = channel.get();
        deps.password = password.get();
        deps.stores = stores.get();
        deps.box = []() -> KvBox& { return KvBox::open(QStringLiteral("stash_test")); };
        deps.clock = &time.clock;
        // Reads the member at each call, so a test may sign an account in after SetUp.
        deps.sessionSn = [this] { return session; };
        stash = std::make_unique<WalletVaultStash>(deps);
    }
    void TearDown() override {
        // The stash goes first because it was given raw pointers to the channel, the password
        // helper, the stores and the clock. After a test that already deleted it, this does
        // nothing.
        stash.reset();
        NativeChannel::unregisterNativeSide(kChannel);
        KvBox::closeAll();
    }

    // A wallet of phrase staged under sn with password "pw", as the setup page leaves it.
    WalletPreloginSessionPtr stage(const QString& sn, const QString& phrase = QString::fromUtf8(wallet_data::kAbandon)) {
        // The key is derived for the same number the wallet is then imported under, which ties
        // that number to its salt.
        const QByteArray key = await(password->deriveForNewWallet(sn, QStringLiteral("pw")));
        await(channel->walletImport(sn, phrase, key));
        const QString evm = await(channel->walletAddresses(sn)).evm;
        // No record is written here: the caller gets one from newStagingSn or writes it with
        // putEntries.
        return std::make_shared<WalletPreloginSession>(sn, key, evm);
    }
    bool inVault(const QString& sn) { return await(channel->walletExists(sn)); }
    void putEntries(const QList<WalletStashEntry>& list) {
        // Replaces the whole stored list behind the stash's back, so records that should survive
        // must be in the new list.
        KvBox::open(QStringLiteral("stash_test")).put(WalletVaultStash::kBoxKey, walletStashJson(list));
    }
    // Asks the stash itself, so it must not be used once a test has deleted the stash.
    std::optional<WalletStashEntry> entryOf(const QString& sn) const {
        for (const WalletStashEntry& e : stash->entries())
            if (e.sn == sn) return e;
        return std::nullopt;
    }

    QTemporaryDir dir;
    ManualTime time;
    std::unique_ptr<WalletStores> stores;
    std::unique_ptr<wallet::WalletVaultHost> host;
    std::unique_ptr<WalletChannel> channel;
    std::unique_ptr<WalletPassword> password;
    std::unique_ptr<WalletVaultStash> stash;
    QString session;
    bool failImport = false;
    bool holdDiscard = false;
    FlightSignal releaseDiscard;
    QStringList calls;
};

TEST_F(WalletPreloginStashTest, StoredListIsReadLeniently) {
    // Seven elements give four entries. A bare string is a number without a date, a date of the
    // wrong type is dropped but its entry kept, and negative tries become 0. Elements without a
    // text number are skipped.
    const Json stored = Json::parse(R"([
        "plold",
        {"sn": "pla", "at": 5, "target": "77", "tries": 2},
        {"sn": "plb", "at": "5", "target": "", "tries": 0},
        {"sn": 3}, 4, null,
        {"sn": "plc", "tries": -1}
    ])");
    const QList<WalletStashEntry> got = walletStashEntries(stored);
    const QList<WalletStashEntry> expected{
        {"plold", std::nullopt, {}, 0}, {"pla", 5, "77", 2}, {"plb", std::nullopt, {}, 0}, {"plc", std::nullopt, {}, 0}};
    EXPECT_EQ(got, expected);
    // The writer leaves out a missing date, an empty target and zero tries, so the bare string
    // comes back as an object with sn alone.
    EXPECT_EQ(walletStashJson(got).dump(), R"([{"sn":"plold"},{"sn":"pla","at":5,"target":"77","tries":2},{"sn":"plb"},{"sn":"plc"}])");
    EXPECT_TRUE(walletStashEntries(Json::object()).isEmpty());
}

TEST_F(WalletPreloginStashTest, NewNumbersAreLiveAndRecorded) {
    const QString a = await(stash->newStagingSn());
    const QString b = await(stash->newStagingSn());
    EXPECT_TRUE(walletIsStagingSn(a)) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(stash->isLive(a));
    ASSERT_TRUE(entryOf(a));
    // Exact equality works because the manual clock has not moved since the number was made.
    EXPECT_EQ(entryOf(a)->at, time.clock.nowMs());
    EXPECT_EQ(stash->registeredSns(), (QStringList{a, b}));
    // A number whose page never made a wallet is dropped as well.
    await(stash->discard(a));
    EXPECT_EQ(stash->registeredSns(), QStringList{b});
    EXPECT_FALSE(stash->isLive(a));
}

TEST_F(WalletPreloginStashTest, SweepDiscardsOnlyStaleUnusedEntries) {
    // Decides the two rows with a target: the record waiting for this account stays, the one for
    // 2002 goes.
    session = kAccount;
    const qint64 now = time.clock.nowMs();
    const qint64 minute = 60 * 1000;
    const QString live = await(stash->newStagingSn());
    // The age limit lies between 29 and 31 minutes. A date in the future is kept at 30 minutes
    // ahead but reset to now at two hours ahead, so a clock that was set back cannot keep a record
    // from ageing.
    const struct {
        const char* name;
        WalletStashEntry entry;
        bool staysInVault;
        std::optional<qint64> atAfter;  // none: the entry is gone
    } cases[] = {
        {"29 minutes old", {staging(1), now - 29 * minute, {}, 0}, true, now - 29 * minute},
        {"31 minutes old", {staging(2), now - 31 * minute, {}, 0}, false, std::nullopt},
        {"two hours ahead: re-dated", {staging(3), now + 120 * minute, {}, 0}, true, now},
        {"undated: dated now", {staging(4), std::nullopt, {}, 0}, true, now},
        {"31 minutes old, waiting for the signed-in account", {staging(5), now - 31 * minute, kAccount, 0}, true, now - 31 * minute},
        {"31 minutes old, for another account", {staging(6), now - 31 * minute, QStringLiteral("2002"), 0}, false, std::nullopt},
        {"30 minutes ahead: still dated", {staging(7), now + 30 * minute, {}, 0}, true, now + 30 * minute},
    };
    // Starts from the present records, since putEntries would otherwise drop the live number made
    // above.
    QList<WalletStashEntry> list = stash->entries();
    for (const auto& c : cases) {
        // Each row needs a real wallet in the vault, or inVault would be false whatever the sweep
        // did.
        stage(c.entry.sn);
        list << c.entry;
    }
    // Old enough to be swept, so only the form of its number can protect the wallet.
    list << WalletStashEntry{QStringLiteral("1234"), now - 90 * minute, {}, 0};
    putEntries(list);
    await(channel->walletImport(QStringLiteral("1234"), kOtherPhrase, QByteArray(32, 'k')));

    await(stash->sweep());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inVault(c.entry.sn), c.staysInVault);
        const auto after = entryOf(c.entry.sn);
        EXPECT_EQ(after.has_value(), c.atAfter.has_value());
        // Presence was compared just above; the dates can be compared only when both exist.
        if (after && c.atAfter) {
            EXPECT_EQ(after->at, *c.atAfter);
        }
    }
    EXPECT_TRUE(entryOf(live)) << "a number in use is left alone";
    EXPECT_FALSE(entryOf(QStringLiteral("1234"))) << "a record that is no staging number is forgotten";
    EXPECT_TRUE(inVault(QStringLiteral("1234"))) << "and the account's wallet is never touched";
}

TEST_F(WalletPreloginStashTest, DiscardRefusesAnAccountNumber) {
    await(channel->walletImport(QStringLiteral("1234"), kOtherPhrase, QByteArray(32, 'k')));
    EXPECT_THROW(await(stash->discard(QStringLiteral("1234"))), WalletArgumentError);
    // Right length but an upper-case prefix, which shows that the form is matched by case.
    EXPECT_THROW(await(stash->discard(QStringLiteral("PL") + QString(32, QLatin1Char('a')))), WalletArgumentError);
    EXPECT_TRUE(inVault(QStringLiteral("1234")));
    // Both refusals came before any delete reached the vault.
    EXPECT_FALSE(calls.contains(QStringLiteral("delete")));

    const QString sn = await(stash->newStagingSn());
    stage(sn);
    // Leaves a mark in the staged number's store, so the last check shows that discard clears the
    // store as well.
    stores->of(sn).setBackedUp(true);
    await(stash->discard(sn));
    EXPECT_FALSE(inVault(sn));
    EXPECT_FALSE(entryOf(sn));
    EXPECT_FALSE(stash->isLive(sn));
    EXPECT_FALSE(stores->of(sn).backedUp());
}

// The app's end deletes the stash while a discard waits for the vault (a
// waiter answered as its window goes discards what it staged): the discard
// stops there, touching nothing of the stash, and the entry stays for the
// sweep of a later start.
TEST_F(WalletPreloginStashTest, ADiscardAnsweredAfterTheStashWentStopsThere) {
    const QString sn = await(stash->newStagingSn());
    stage(sn);
    holdDiscard = true;
    // Held in a variable, since awaiting it here would never return while the vault call is
    // suspended.
    QCoro::Task<> discarding = stash->discard(sn);
    // The stash may be deleted only once the discard is inside the vault call; sooner, the test
    // would miss the resume it is about.
    ASSERT_TRUE(spinUntil([&] { return calls.contains(QStringLiteral("discardCreated")); }));

    stash.reset();
    Q_EMIT releaseDiscard.done();
    ASSERT_TRUE(spinUntil([&] { return discarding.isReady(); }));

    EXPECT_FALSE(calls.contains(QStringLiteral("delete"))) << "the password's wallet waits for the sweep";
    // Read straight from the box because the stash is gone.
    const QList<WalletStashEntry> kept = walletStashEntries(KvBox::open(QStringLiteral("stash_test")).value(WalletVaultStash::kBoxKey));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.front().sn, sn);
}

TEST_F(WalletPreloginStashTest, AdoptionMovesTheWalletUnderTheAccountWithItsSalt) {
    const QString sn = await(stash->newStagingSn());
    WalletPreloginSessionPtr s = stage(sn);
    // A target that is not all digits is refused up front, and the staged wallet can still be
    // adopted below.
    EXPECT_THROW(await(stash->adopt(s, QStringLiteral("12a"), {})), WalletArgumentError);

    // The confirmed address is given in lower case: the capitals in an EVM address are only a
    // checksum, so the match must ignore them.
    EXPECT_EQ(await(stash->adopt(s, kAccount, kAbandonEvm.toLower())), AdoptOutcome::adopted);
    EXPECT_EQ(await(channel->walletAddresses(kAccount)).evm.toLower(), kAbandonEvm.toLower());
    // The same password opens the adopted wallet: the salt came along.
    const QByteArray key = await(password->derive(kAccount, QStringLiteral("pw")));
    EXPECT_NO_THROW(await(channel->walletVerifyPassword(kAccount, key)));
    // Nothing here marked the staged wallet as backed up, so the mark comes from the adoption.
    EXPECT_TRUE(stores->of(kAccount).backedUp());
    EXPECT_FALSE(inVault(sn));
    EXPECT_FALSE(entryOf(sn));
    EXPECT_FALSE(stash->isLive(sn));
    EXPECT_FALSE(s->wiped()) << "the key is the login flow's to wipe";

    // These rows rely on the account already holding the wallet adopted above. The last two stage
    // the same phrase and differ only in the confirmed address, so a mismatch with the server is
    // reported ahead of a different wallet.
    const struct {
        const char* name;
        QString phrase;
        QString confirmed;
        AdoptOutcome expected;
    } cases[] = {
        {"the account already holds this wallet", QString::fromUtf8(wallet_data::kAbandon), {}, AdoptOutcome::sameWallet},
        {"the account holds another wallet", kOtherPhrase, {}, AdoptOutcome::differentWallet},
        {"the server confirmed another address", kOtherPhrase, kAbandonEvm, AdoptOutcome::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString other = await(stash->newStagingSn());
        WalletPreloginSessionPtr o = stage(other, c.phrase);
        EXPECT_EQ(await(stash->adopt(o, kAccount, c.confirmed)), c.expected);
        // All three outcomes drop the staged copy, the failed one too.
        EXPECT_FALSE(inVault(other));
        EXPECT_EQ(await(channel->walletAddresses(kAccount)).evm.toLower(), kAbandonEvm.toLower()) << "never overwritten";
    }
}

TEST_F(WalletPreloginStashTest, ResumedAdoptionsCountTriesAndTheFifthGivesUp) {
    const QString sn = await(stash->newStagingSn());
    WalletPreloginSessionPtr s = stage(sn);
    failImport = true;
    // The import fails after the target is recorded, so the staged wallet stays and the record
    // says which account it is for.
    EXPECT_EQ(await(stash->adopt(s, kAccount, {})), AdoptOutcome::pending);
    EXPECT_TRUE(inVault(sn));
    ASSERT_TRUE(entryOf(sn));
    EXPECT_EQ(entryOf(sn)->target, kAccount);
    EXPECT_TRUE(await(stash->hasPendingAdopt(kAccount)));

    try {
        await(stash->resumeAdopt(kAccount, QStringLiteral("wrong")));
        ADD_FAILURE() << "a wrong password must fail";
    } catch (const WalletException& e) {
        EXPECT_EQ(e.error(), WalletError::wrongPassword);
    }
    EXPECT_THROW(await(stash->resumeAdopt(QStringLiteral("x1"), QStringLiteral("pw"))), WalletArgumentError);
    // The first pass expects tries to be 1, so neither the original adoption nor the wrong
    // password above was counted. As many resumes as kMaxTries stay pending.
    for (int i = 1; i <= WalletVaultStash::kMaxTries; ++i) {
        SCOPED_TRACE(i);
        time.clock.advance(1000);
        EXPECT_EQ(await(stash->resumeAdopt(kAccount, QStringLiteral("pw"))), AdoptOutcome::pending);
        ASSERT_TRUE(entryOf(sn));
        EXPECT_EQ(entryOf(sn)->tries, i);
        EXPECT_FALSE(stash->isLive(sn));
    }
    // One resume past the limit gives up: the outcome is failed, and both the wallet and its
    // record are removed.
    EXPECT_EQ(await(stash->resumeAdopt(kAccount, QStringLiteral("pw"))), AdoptOutcome::failed);
    EXPECT_FALSE(inVault(sn));
    EXPECT_FALSE(entryOf(sn));
    // With no record left there is nothing to resume, which is no value rather than a failure.
    EXPECT_EQ(await(stash->resumeAdopt(kAccount, QStringLiteral("pw"))), std::nullopt);
}

TEST_F(WalletPreloginStashTest, TheHomeResumesOrAbandonsAPendingAdoption) {
    const QString sn = await(stash->newStagingSn());
    WalletPreloginSessionPtr s = stage(sn);
    failImport = true;
    EXPECT_EQ(await(stash->adopt(s, kAccount, {})), AdoptOutcome::pending);
    // The import works again, so the resume below can succeed.
    failImport = false;

    QStringList sheetErrors, toasts;
    QStringList typed{QStringLiteral("wrong"), QStringLiteral("pw")};
    bool confirm = false;
    WalletAdoptResumeDeps deps;
    deps.stash = stash.get();
    deps.vault = channel.get();
    // Plays the password sheet: it passes the typed texts to check in turn, stops with true at the
    // first one without an error, and gives false when they run out.
    deps.askPassword = keepCaptures([&](std::function<QCoro::Task<std::optional<QString>>(QString)> check) -> QCoro::Task<bool> {
        for (const QString& t : typed) {
            auto checking = check(t);
            const std::optional<QString> error = co_await checking;
            // An accepted password is noted as an empty string, so the list shows two attempts,
            // one refused and one accepted.
            sheetErrors << error.value_or(QString());
            if (!error) co_return true;
        }
        co_return false;
    });
    // Reads confirm at the time of the call, so setting it later changes the answer without
    // building new deps.
    deps.confirmAbandon = [&]() -> QCoro::Task<bool> { co_return confirm; };
    deps.say = [&](QString text, MessageType) { toasts << text; };
    WalletAdoptResume resume(deps);

    EXPECT_FALSE(await(resume.pending(QString())));
    EXPECT_TRUE(await(resume.pending(kAccount)));
    const std::optional<WalletAdoptResume::Resumed> r = await(resume.resume(kAccount));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->gone);
    EXPECT_EQ(r->outcome, AdoptOutcome::adopted);
    EXPECT_EQ(sheetErrors, (QStringList{zk::tr(QStringLiteral("wallet_password_wrong")), QString()}));
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("wallet_login_adopted"))});
    EXPECT_FALSE(await(resume.pending(kAccount)));

    // A second staged wallet for the account: declining keeps it, confirming drops it.
    const QString other = await(stash->newStagingSn());
    WalletPreloginSessionPtr o = stage(other, kOtherPhrase);
    failImport = true;
    // The account has to be empty again, or this other phrase would end as differentWallet instead
    // of pending. The delete itself goes through, since failImport stops imports alone.
    await(channel->walletDelete(kAccount));
    EXPECT_EQ(await(stash->adopt(o, kAccount, {})), AdoptOutcome::pending);
    // Declining returns false and leaves the staged wallet where it was.
    EXPECT_FALSE(await(resume.abandon(kAccount)));
    EXPECT_TRUE(inVault(other));
    confirm = true;
    EXPECT_TRUE(await(resume.abandon(kAccount)));
    EXPECT_FALSE(inVault(other));
    EXPECT_FALSE(await(resume.pending(kAccount)));
}

}  // namespace wallet_prelogin_stash_test
}  // namespace zk::test
