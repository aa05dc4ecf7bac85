/*
 * Drives the store through a fake app lock and an in-memory storage, both of which a test can
 * switch to fail, hold or refuse. Each test changes the list through add, remove, bindSn,
 * clearAccount or clear, then compares two views of it: the list in memory from accounts() and the
 * list that saved() reads back from the storage. The two must agree after each successful change,
 * and a refused or failed change must leave both as they were. A second store built over the same
 * storage stands for a later process, which shows what survives a restart.
 */
#include "services/account/authenticator/authenticator_fakes.h"

namespace zk::authenticator_test {
namespace {

using test::await;

// The first value is empty, so this entry belongs to no account and must survive a clearAccount
// for any sn.
const AuthenticatorAccount kAcme{"", "ACME", "user1", "JBSWY3DPEHPK3PXP"};
const AuthenticatorAccount kCorp{"", "Corp", "desk", "GEZDGNBVGY3TQOJQ"};

TEST_F(StoreFixture, AddsDeduplicatesAndReplacesOnANewSecret) {
    EXPECT_EQ(await(store->add(kAcme)), AddResult::added);
    EXPECT_EQ(await(store->add(kCorp)), AddResult::added);
    EXPECT_EQ(await(store->add(kAcme)), AddResult::duplicate);

    // Differs from kAcme in the secret alone, so it counts as the same entry with new content: the
    // old one goes and the new one is appended, which gives Corp, ACME.
    AuthenticatorAccount rotated = kAcme;
    rotated.secret = QStringLiteral("MZXW6YTBOI");
    EXPECT_EQ(await(store->add(rotated)), AddResult::added);
    EXPECT_EQ(store->accounts().get(), (QList<AuthenticatorAccount>{kCorp, rotated}));  // replaced entry is last
    EXPECT_EQ(saved(), store->accounts().get());

    // Only the sealed form reaches the storage.
    EXPECT_FALSE(storage->entries().value(AuthenticatorStore::kStorageKey).contains(QLatin1String("MZXW6YTBOI")));
}

TEST_F(StoreFixture, ClosedAppLockRefusesEveryChange) {
    lock.open = false;
    EXPECT_EQ(await(store->add(kAcme)), AddResult::unsupported);
    EXPECT_EQ(await(store->addFromUri(QStringLiteral("otpauth://totp/A:b?secret=ABCD"))), AddResult::unsupported);
    // A closed lock is reported before the URI is judged: the same hotp text gives unsupported
    // here and invalid once the lock is open.
    EXPECT_EQ(await(store->addFromUri(QStringLiteral("otpauth://hotp/A:b?secret=ABCD"))), AddResult::unsupported);
    EXPECT_FALSE(await(store->ensureLoaded()));
    // Neither call reports a refusal, so the empty storage below is the proof that nothing was
    // written.
    await(store->remove(kAcme));
    await(store->bindSn(QStringLiteral("user1"), QStringLiteral("1")));
    EXPECT_TRUE(storage->entries().isEmpty());

    lock.open = true;
    EXPECT_EQ(await(store->addFromUri(QStringLiteral("otpauth://hotp/A:b?secret=ABCD"))), AddResult::invalid);
    EXPECT_EQ(await(store->add(AuthenticatorAccount{"", "A", "b", ""})), AddResult::invalid);
    EXPECT_EQ(await(store->addFromUri(QStringLiteral("otpauth://totp/A:b?secret=ABCD"))), AddResult::added);
}

TEST_F(StoreFixture, AddingBeforeTheListWasReadKeepsTheSavedEntries) {
    putSaved({kCorp});
    EXPECT_FALSE(store->isLoaded());
    // The add has to read the saved list first. Saving a list that holds just the new entry would
    // wipe out Corp.
    EXPECT_EQ(await(store->add(kAcme)), AddResult::added);
    EXPECT_EQ(ids(saved()), (QStringList{kCorp.id(), kAcme.id()}));
}

TEST_F(StoreFixture, UnreadableSavedDataIsNeitherLoadedNorOverwritten) {
    test::await(storage->write(AuthenticatorStore::kStorageKey, QStringLiteral("garbage")));
    EXPECT_FALSE(await(store->ensureLoaded()));
    // Text that cannot be opened may still be the user's data, so the add gives up instead of
    // saving a fresh list over it.
    EXPECT_EQ(await(store->add(kAcme)), AddResult::invalid);
    EXPECT_EQ(storage->entries().value(AuthenticatorStore::kStorageKey), QStringLiteral("garbage"));

    putSaved({});
    // This text is sealed correctly, but the secret is a number instead of a string. The failure
    // therefore comes from reading the list, not from opening the seal.
    test::await(storage->write(AuthenticatorStore::kStorageKey,
                               FakeAppLock::seal(QStringLiteral(R"([{"secret":7}])"))));
    EXPECT_FALSE(await(store->ensureLoaded()));
    EXPECT_FALSE(store->isLoaded());
}

TEST_F(StoreFixture, FailedSaveRestoresTheListAndRemovalFailuresPropagate) {
    EXPECT_EQ(await(store->add(kCorp)), AddResult::added);
    storage->setFailing(true);
    // A failed save is reported as invalid, and ACME must not linger in memory, where it would
    // show an entry that is gone after a restart.
    EXPECT_EQ(await(store->add(kAcme)), AddResult::invalid);
    EXPECT_EQ(store->accounts().get(), (QList<AuthenticatorAccount>{kCorp}));
    // remove has no result value, so the failure reaches the caller as an exception. Corp stays
    // listed and the same removal works once the storage recovers.
    EXPECT_ANY_THROW(await(store->remove(kCorp)));
    EXPECT_EQ(store->accounts().get(), (QList<AuthenticatorAccount>{kCorp}));
    storage->setFailing(false);
    await(store->remove(kCorp));
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(StoreFixture, BindSnRewritesMatchingEntriesSoTheSameUserIsReplacedLater) {
    const AuthenticatorAccount byName{"", "X", "user1", "JBSWY3DPEHPK3PXP"};
    EXPECT_EQ(await(store->add(byName)), AddResult::added);

    const auto writesBefore = storage->entries().value(AuthenticatorStore::kStorageKey);
    // Binding to an empty sn must do nothing, or user1 would be replaced by a blank name.
    await(store->bindSn(QStringLiteral("user1"), QString()));
    EXPECT_EQ(storage->entries().value(AuthenticatorStore::kStorageKey), writesBefore);

    await(store->bindSn(QStringLiteral("user1"), QStringLiteral("1001")));
    ASSERT_EQ(saved().size(), 1);
    EXPECT_EQ(saved().front().sn, QStringLiteral("1001"));

    // After the bind the stored entry carries 1001, so this one matches it in spite of its other
    // secret. Without the bind, user1 and 1001 would stand side by side as two entries.
    const AuthenticatorAccount bySn{"", "X", "1001", "GEZDGNBVGY3TQOJQ"};
    EXPECT_EQ(await(store->add(bySn)), AddResult::added);
    EXPECT_EQ(saved(), (QList<AuthenticatorAccount>{bySn}));
}

TEST_F(StoreFixture, ConcurrentSavesDoNotLoseEntries) {
    EXPECT_TRUE(await(store->ensureLoaded()));
    // Stalls the first save inside its seal, so that the three later calls arrive while it is
    // still under way.
    lock.holdSeals = true;
    auto first = store->add(kAcme);
    auto second = store->add(kCorp);
    const AuthenticatorAccount third{"", "Third", "t", "MZXW6YTBOI"};
    auto third_ = store->add(third);
    auto removal = store->remove(kAcme);
    ASSERT_TRUE(test::spinUntil([&] { return lock.held() == 1; }));
    EXPECT_EQ(lock.sealsStarted, 1);  // the others queue instead of sealing older lists
    // Holding ends before the release, so that the seals of the queued saves can run through and
    // the awaits below finish.
    lock.holdSeals = false;
    lock.release();
    EXPECT_EQ(await(std::move(first)), AddResult::added);
    EXPECT_EQ(await(std::move(second)), AddResult::added);
    EXPECT_EQ(await(std::move(third_)), AddResult::added);
    await(std::move(removal));
    // ACME, Corp and Third were added in that order and ACME was removed, which leaves Corp and
    // Third.
    EXPECT_EQ(ids(saved()), (QStringList{kCorp.id(), third.id()}));
    EXPECT_EQ(saved(), store->accounts().get());
}

TEST_F(StoreFixture, ClearAccountRemovesThatAccountsEntries) {
    const AuthenticatorAccount mine{"1001", "X", "me", "JBSWY3DPEHPK3PXP"};
    const AuthenticatorAccount other{"2002", "X", "you", "GEZDGNBVGY3TQOJQ"};
    ASSERT_EQ(await(store->add(mine)), AddResult::added);
    ASSERT_EQ(await(store->add(other)), AddResult::added);
    ASSERT_EQ(await(store->add(kAcme)), AddResult::added);

    await(store->clearAccount(QStringLiteral("1001")));
    EXPECT_EQ(ids(saved()), (QStringList{other.id(), kAcme.id()}));
    // An empty sn clears nothing. Matched literally it would hit kAcme, whose first value is empty
    // too.
    await(store->clearAccount(QString()));
    EXPECT_EQ(saved().size(), 2);
}

TEST_F(StoreFixture, ClearAccountWhileLockedPurgesAtTheNextOpenLoad) {
    const AuthenticatorAccount mine{"1001", "X", "me", "JBSWY3DPEHPK3PXP"};
    putSaved({mine, kAcme});
    lock.open = false;
    // The sealed list cannot be read now, so the request is kept as a note under kPurgeKey and
    // carried out later.
    await(store->clearAccount(QStringLiteral("1001")));
    EXPECT_TRUE(storage->entries().contains(AuthenticatorStore::kPurgeKey));

    // A later process opens the list.
    AuthenticatorStore next(storage, [this]() -> AppLockCipher* { return &lock; });
    lock.open = true;
    // Loading applies the note: it drops the entry of 1001, saves the shortened list and removes
    // the note, so the purge happens once.
    EXPECT_TRUE(await(next.ensureLoaded()));
    EXPECT_EQ(ids(next.accounts().get()), (QStringList{kAcme.id()}));
    EXPECT_EQ(ids(saved()), (QStringList{kAcme.id()}));
    EXPECT_FALSE(storage->entries().contains(AuthenticatorStore::kPurgeKey));
}

TEST_F(StoreFixture, APurgeNoteDoesNotEatEntriesAddedAfterIt) {
    ASSERT_TRUE(await(store->ensureLoaded()));
    lock.open = false;
    await(store->clearAccount(QStringLiteral("1001")));
    lock.open = true;
    const AuthenticatorAccount again{"1001", "X", "me", "JBSWY3DPEHPK3PXP"};
    // This entry belongs to the account that was just cleared, but it is newer than the request.
    // The note must be settled by the time the add is saved, or the next load would delete the
    // entry.
    ASSERT_EQ(await(store->add(again)), AddResult::added);

    AuthenticatorStore next(storage, [this]() -> AppLockCipher* { return &lock; });
    EXPECT_TRUE(await(next.ensureLoaded()));
    EXPECT_EQ(next.accounts().get(), (QList<AuthenticatorAccount>{again}));
}

TEST_F(StoreFixture, ClearEmptiesTheListAndTheStorageInAnyState) {
    ASSERT_EQ(await(store->add(kAcme)), AddResult::added);
    lock.open = false;
    // Clearing needs no open lock, because nothing has to be read or sealed. The empty list then
    // counts as loaded.
    await(store->clear());
    EXPECT_TRUE(store->accounts().get().isEmpty());
    EXPECT_FALSE(storage->entries().contains(AuthenticatorStore::kStorageKey));
    EXPECT_TRUE(store->isLoaded());
}

TEST_F(StoreFixture, ReloadKeepsTheListWhileLocked) {
    ASSERT_EQ(await(store->add(kAcme)), AddResult::added);
    lock.open = false;
    // The saved list cannot be opened, so the one in memory is kept instead of being emptied.
    await(store->reload());
    EXPECT_EQ(store->accounts().get(), (QList<AuthenticatorAccount>{kAcme}));
}

}  // namespace
}  // namespace zk::authenticator_test
