/*
 * Drives SignKeyStore through making, binding, using and removing keys, over an in-memory secure
 * store and a cipher that seals by adding a prefix. The tests check the answers and also the
 * sealed JSON map left in storage, where keys lie under "account:" or "sn:" names. A second store
 * over the same storage plays the restarted app. Switches on the cipher and the storage bring
 * about closed locks and failed reads or saves. Hardware cases register a FakeDeviceKeyHost first;
 * without one the keys are software keys.
 */
#include "services/account/sign_keys/sign_key_store.h"

#include "core/json.h"
#include "core/registry.h"
#include "crypto/signer.h"
#include "platform/secure_store/secure_store.h"
#include "services/account/sign_keys/device_key_store.h"
#include "support/test_util.h"
#include "fake_device_key_host.h"

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace zk {
namespace sign_key_store_tests {

using sign_keys_test::FakeDeviceKeyHost;
using sign_keys_test::HostP256Key;
using zk::test::await;

// Seals by prefixing; refuses foreign text. Can yield to the event loop so that
// concurrent callers interleave.
class PrefixLock : public AppLockCipher {
public:
    // Read after the optional wait in encrypt() and decrypt(), so a lock that closes while a call
    // is suspended still stops it.
    bool open = true;
    bool yield = false;
    bool closeOnDecrypt = false;  // the auto-lock strikes while the map is being opened
    // Copies sharing the plain texts it took and gave, as a sealing library still holding them would.
    std::vector<QString> plainsSeen;
    bool isKeyOpen() const override { return open; }
    QCoro::Task<QString> encrypt(QString plain) override {
        // Even a sleep of zero milliseconds suspends until the event loop turns, which gives other
        // calls already started a chance to run.
        if (yield) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!open) throw std::runtime_error("app lock closed");
        // QString shares its buffer between copies, so this entry shows what later happens to the
        // very text the caller handed in. Writing through a detaching accessor would leave it
        // unchanged.
        plainsSeen.push_back(plain);
        co_return QStringLiteral("sealed|") + plain;
    }
    QCoro::Task<QString> decrypt(QString sealed) override {
        if (yield) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        // Closes before the check below, so this same call throws and isKeyOpen() returns false
        // from then on.
        if (closeOnDecrypt) open = false;
        if (!open || !sealed.startsWith(QLatin1String("sealed|"))) throw std::runtime_error("cannot open");
        // "sealed|" is seven characters long, so the plain text starts at index 7.
        QString plain = sealed.mid(7);
        plainsSeen.push_back(plain);
        co_return plain;
    }
};

// "algorithm:publicKey" verifies the signature of message.
bool verifies(const QString& publicKeyText, const QByteArray& message, const std::optional<QString>& signature) {
    // A missing signature counts as a failed check, so callers can pass the store's optional
    // result straight in.
    if (!signature) return false;
    const qsizetype colon = publicKeyText.indexOf(QLatin1Char(':'));
    // An empty algorithm name is refused along with a missing colon. For "ed25519:KEY" the colon
    // is at 7, which gives "ed25519" and, from index 8, "KEY".
    if (colon <= 0) return false;
    auto signer = Signer::create(publicKeyText.left(colon));
    return await(signer->verify(message, *signature, publicKeyText.mid(colon + 1)));
}

class SignKeyStoreTest : public ::testing::Test {
protected:
    MemorySecureStore storage;
    PrefixLock lock;
    DeviceKeyStore deviceKeys;  // no native side on this host: software keys
    // Has to stay below the other members: make() hands out their addresses, and members are
    // destroyed in reverse order, so the store goes before the things it points to.
    std::unique_ptr<SignKeyStore> store = make();

    // A null argument selects the fixture's own object. Objects passed in stay the caller's and
    // must outlive the returned store, so tests declare them first.
    std::unique_ptr<SignKeyStore> make(SecureKeyStorage* over = nullptr, DeviceKeyStore* device = nullptr) {
        return std::make_unique<SignKeyStore>(over ? over : &storage, &lock, device ? device : &deviceKeys);
    }

    // Returns JSON null when nothing is stored, which differs from the empty object of a stored
    // map without keys. The check inside is an EXPECT because gtest's ASSERT macros only work in
    // functions returning void.
    static Json storedMapOf(MemorySecureStore& s) {
        const QString raw = s.entries().value(QString::fromLatin1(SignKeyStore::kStorageKey));
        if (raw.isNull()) return nullptr;
        EXPECT_TRUE(raw.startsWith(QLatin1String("sealed|")));
        return Json::parse(raw.mid(7).toStdString());
    }
    Json storedMap() { return storedMapOf(storage); }

    // Writes past the cipher, so a test can plant text that no seal ever produced.
    static void seed(MemorySecureStore& s, const QString& raw) {
        await(s.write(QString::fromLatin1(SignKeyStore::kStorageKey), raw));
    }
    // Gives the form PrefixLock::encrypt() would give, but leaves no entry in plainsSeen.
    static QString sealedJson(const Json& map) { return QStringLiteral("sealed|") + QString::fromStdString(map.dump()); }
};

// Follows one key from generation under a login name, through binding, to a restart. The same
// public key must verify the signatures at each stage.
TEST_F(SignKeyStoreTest, SoftwareKeyMovesFromLoginNameToSnAndSigns) {
    const QString pub = await(store->generateAndStore(QStringLiteral("alice")));
    ASSERT_TRUE(pub.startsWith(QLatin1String("ed25519:"))) << pub.toStdString();
    Json map = storedMap();
    ASSERT_EQ(map.size(), 1u);
    // mid(7) drops "ed25519" but keeps the colon, so the stored entry must end in ":" plus the
    // public key. A match on the bare key could not show that it is a field of its own.
    EXPECT_TRUE(QString::fromStdString(map["account:alice"].get<std::string>()).endsWith(pub.mid(7)));

    // Before the first login the key is found by login name only.
    EXPECT_EQ(await(store->state(QStringLiteral("alice"), QStringLiteral("SN1"))), SignKeyState::software);
    // SN1 has no key yet, so the answer for alice came from her name. With bob neither lookup
    // finds anything.
    EXPECT_EQ(await(store->state(QStringLiteral("bob"), QStringLiteral("SN1"))), SignKeyState::none);
    // signString() takes only an sn and has no name to fall back on, so it gives no signature
    // before the binding.
    EXPECT_EQ(await(store->signString(QStringLiteral("SN1"), QStringLiteral("x"))), std::nullopt);
    const SignOutcome byName = await(store->signStringChecked(QStringLiteral("alice"), {}, QStringLiteral("hello")));
    EXPECT_FALSE(byName.unavailable);
    EXPECT_TRUE(verifies(pub, QByteArray("hello"), byName.sign));

    // Binding moves the entry instead of copying it: the map keeps a size of one, and alice
    // without an sn then has no key.
    await(store->bindSn(QStringLiteral("alice"), QStringLiteral("SN1")));
    map = storedMap();
    EXPECT_EQ(map.size(), 1u);
    EXPECT_TRUE(map.contains("sn:SN1"));
    EXPECT_EQ(await(store->state({}, QStringLiteral("SN1"))), SignKeyState::software);
    EXPECT_EQ(await(store->state(QStringLiteral("alice"), {})), SignKeyState::none);
    EXPECT_TRUE(verifies(pub, QByteArray("text"), await(store->signString(QStringLiteral("SN1"), QStringLiteral("text")))));

    // The sealed map is what a restarted app reads.
    auto restarted = make();
    EXPECT_TRUE(verifies(pub, QByteArray("again"), await(restarted->signString(QStringLiteral("SN1"), QStringLiteral("again")))));
}

// A key left under a typed name (a registration that did not finish) never
// takes the place of the key an account already has on this device.
TEST_F(SignKeyStoreTest, BindingNeverReplacesTheKeyAnAccountHas) {
    // Sets up two different keys, one under sn:SN1 and one under account:alice, so that the
    // binding below meets an sn that is already taken.
    const QString trusted = await(store->ensureKeyForSn(QStringLiteral("SN1")));
    const QString leftover = await(store->generateAndStore(QStringLiteral("alice")));
    ASSERT_FALSE(trusted.isEmpty());
    ASSERT_NE(leftover, trusted);

    await(store->bindSn(QStringLiteral("alice"), QStringLiteral("SN1")));
    // ensureKeyForSn() returns the public key of an existing entry, so it doubles here as a way to
    // read which key is held.
    EXPECT_EQ(await(store->ensureKeyForSn(QStringLiteral("SN1"))), trusted);
    EXPECT_TRUE(verifies(trusted, QByteArray("m"), await(store->signString(QStringLiteral("SN1"), QStringLiteral("m")))));
    // SN9 has no key, so only a leftover under alice could give another answer than none.
    EXPECT_EQ(await(store->state(QStringLiteral("alice"), QStringLiteral("SN9"))), SignKeyState::none)
        << "the leftover is dropped";
    const Json map = storedMap();
    EXPECT_EQ(map.size(), 1u);
    EXPECT_TRUE(map.contains("sn:SN1"));
    EXPECT_EQ(await(make()->ensureKeyForSn(QStringLiteral("SN1"))), trusted) << "and so after a restart";
}

TEST_F(SignKeyStoreTest, EnsureKeyForSnIsIdempotent) {
    const QString first = await(store->ensureKeyForSn(QStringLiteral("SN7")));
    ASSERT_TRUE(first.startsWith(QLatin1String("ed25519:")));
    EXPECT_EQ(await(store->ensureKeyForSn(QStringLiteral("SN7"))), first);
    EXPECT_EQ(storedMap().size(), 1u);
    // A new store has to find the key in storage. Had it made its own, the text would differ.
    EXPECT_EQ(await(make()->ensureKeyForSn(QStringLiteral("SN7"))), first);
    // An empty sn gets an empty text back, not a key.
    EXPECT_EQ(await(store->ensureKeyForSn(QString())), QString());
    EXPECT_TRUE(verifies(first, QByteArray("m"), await(store->signString(QStringLiteral("SN7"), QStringLiteral("m")))));
}

// Runs every operation with the lock closed, then reopens it and checks that neither the stored
// map nor the keys in memory have changed.
TEST_F(SignKeyStoreTest, ClosedAppLockMakesSoftwareKeysUnusableAndChangesNothing) {
    await(store->generateAndStore(QStringLiteral("alice")));
    await(store->ensureKeyForSn(QStringLiteral("SN1")));
    const Json before = storedMap();

    lock.open = false;
    // This store has not read the map, while the fixture's store already holds its keys in memory.
    // Both must refuse, so keys loaded earlier do not remain usable behind a closed lock.
    auto neverLoaded = make();
    for (auto* s : {store.get(), neverLoaded.get()}) {
        EXPECT_EQ(await(s->state(QStringLiteral("alice"), QStringLiteral("SN1"))), SignKeyState::unavailable);
        const SignOutcome out = await(s->signChecked(QStringLiteral("alice"), QStringLiteral("SN1"), QByteArray("m")));
        EXPECT_EQ(out.sign, std::nullopt);
        // The flag separates "cannot tell or sign now" from "there is no key", which is also a
        // missing signature but with the flag false.
        EXPECT_TRUE(out.unavailable);
        EXPECT_EQ(await(s->generateAndStore(QStringLiteral("bob"))), QString());
        EXPECT_EQ(await(s->ensureKeyForSn(QStringLiteral("SN2"))), QString());
        // These three calls give back no result to check. Their lack of effect shows only in the
        // comparisons after the lock reopens.
        await(s->bindSn(QStringLiteral("alice"), QStringLiteral("SN3")));
        await(s->remove(QStringLiteral("alice")));
        await(s->removeSn(QStringLiteral("SN1")));
    }

    lock.open = true;
    EXPECT_EQ(storedMap(), before);
    // Asks the store that was told to remove both keys, not a restarted one, so this covers its
    // memory as well as the storage.
    EXPECT_EQ(await(store->state(QStringLiteral("alice"), {})), SignKeyState::software);
    EXPECT_EQ(await(store->state({}, QStringLiteral("SN1"))), SignKeyState::software);
}

TEST_F(SignKeyStoreTest, ReadFailureIsUnavailableAndReadAgainLater) {
    const QString pub = await(store->ensureKeyForSn(QStringLiteral("SN1")));
    // Needs a store that has not loaded the map yet, since only then does the first question go to
    // the failing storage.
    auto fresh = make();
    storage.setFailing(true);
    EXPECT_EQ(await(fresh->state({}, QStringLiteral("SN1"))), SignKeyState::unavailable);
    const SignOutcome out = await(fresh->signChecked({}, QStringLiteral("SN1"), QByteArray("m")));
    EXPECT_EQ(out.sign, std::nullopt);
    EXPECT_TRUE(out.unavailable);  // not "no key": the key may well exist
    // Making a key here would mean saving a map without the entries that could not be read, so the
    // store returns an empty text instead.
    EXPECT_EQ(await(fresh->ensureKeyForSn(QStringLiteral("SN1"))), QString());
    EXPECT_EQ(await(fresh->generateAndStore(QStringLiteral("bob"))), QString());

    storage.setFailing(false);
    // The same object succeeds once reads work again, so a failed read must not be remembered as
    // an empty or broken map.
    EXPECT_EQ(await(fresh->state({}, QStringLiteral("SN1"))), SignKeyState::software);
    EXPECT_TRUE(verifies(pub, QByteArray("m"), await(fresh->signString(QStringLiteral("SN1"), QStringLiteral("m")))));
}

TEST_F(SignKeyStoreTest, LockClosingWhileTheMapOpensIsNotAnUnreadableMap) {
    const QString pub = await(store->ensureKeyForSn(QStringLiteral("SN1")));
    auto fresh = make();
    // The lock is still open when the store starts reading and closes inside decrypt(). The
    // exception is the same kind that foreign text causes, yet the result must be unavailable, not
    // unreadable.
    lock.closeOnDecrypt = true;
    EXPECT_EQ(await(fresh->state({}, QStringLiteral("SN1"))), SignKeyState::unavailable);
    lock.closeOnDecrypt = false;
    // decrypt() left the lock closed, so clearing the switch alone would not be enough.
    lock.open = true;
    // After an unreadable map an unknown name would report unreadable, so none for bob shows that
    // the map was opened properly this time.
    EXPECT_EQ(await(fresh->state(QStringLiteral("bob"), {})), SignKeyState::none);
    EXPECT_EQ(await(fresh->ensureKeyForSn(QStringLiteral("SN1"))), pub);
}

TEST_F(SignKeyStoreTest, UnreadableMapReportsUnreadableAndIsReplacedByANewKey) {
    // Each case breaks at a later step: the first lacks the prefix and fails in decrypt(), the
    // second opens but does not parse, and the third parses into an array instead of an object.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"does not open", QStringLiteral("foreign-ciphertext")},
        {"not JSON", QStringLiteral("sealed|{not json")},
        {"not a map", QStringLiteral("sealed|[1,2]")},
    };
    for (const auto& [name, raw] : cases) {
        SCOPED_TRACE(name);
        MemorySecureStore s;
        seed(s, raw);
        auto st = make(&s);
        EXPECT_EQ(await(st->state(QStringLiteral("alice"), QStringLiteral("SN1"))), SignKeyState::unreadable);
        const SignOutcome out = await(st->signChecked(QStringLiteral("alice"), QStringLiteral("SN1"), QByteArray("m")));
        EXPECT_EQ(out.sign, std::nullopt);
        // Not marked unavailable, in contrast to a closed lock or a failed read: the stored text
        // was fetched, and it yields no key.
        EXPECT_FALSE(out.unavailable);
        const QString pub = await(st->ensureKeyForSn(QStringLiteral("SN1")));
        ASSERT_FALSE(pub.isEmpty());
        EXPECT_EQ(await(st->state({}, QStringLiteral("SN1"))), SignKeyState::software);
        // The new key does not hide the loss. A name that is not in the new map still reports
        // unreadable from this store, because its key may have been in the old one.
        EXPECT_EQ(await(st->state(QStringLiteral("bob"), {})), SignKeyState::unreadable);
        EXPECT_EQ(storedMapOf(s).size(), 1u);
    }
}

TEST_F(SignKeyStoreTest, EntriesThatCannotSignAreNoKeyAndEnsureReplacesThem) {
    // A usable entry reads algorithm:private:public. The first case has no fields at all, the
    // second lacks the last colon and what follows it, and the third has both colons but a private
    // part that is not base64.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"no colon", "garbage"},
        {"no public key", "ed25519:c2VlZA=="},
        {"broken private key", "ed25519:!!!:"},
    };
    for (const auto& [name, entry] : cases) {
        SCOPED_TRACE(name);
        MemorySecureStore s;
        seed(s, sealedJson(Json{{"sn:S1", entry}}));
        auto st = make(&s);
        // The state goes by the presence of an entry and does not try the key, so a broken entry
        // still counts as software. Only signing finds out.
        EXPECT_EQ(await(st->state({}, QStringLiteral("S1"))), SignKeyState::software);
        const SignOutcome out = await(st->signChecked({}, QStringLiteral("S1"), QByteArray("m")));
        EXPECT_EQ(out.sign, std::nullopt);
        EXPECT_FALSE(out.unavailable);

        const QString pub = await(st->ensureKeyForSn(QStringLiteral("S1")));
        ASSERT_TRUE(pub.startsWith(QLatin1String("ed25519:")));
        // Compares the stored entry itself, so returning a new public key while leaving the broken
        // entry in storage would not pass.
        EXPECT_NE(storedMapOf(s)["sn:S1"].get<std::string>(), entry);
        EXPECT_TRUE(verifies(pub, QByteArray("m"), await(st->signString(QStringLiteral("S1"), QStringLiteral("m")))));
    }
}

TEST_F(SignKeyStoreTest, FailedSaveKeepsWhatWasThereBefore) {
    const QString first = await(store->generateAndStore(QStringLiteral("alice")));
    // The map is already loaded at this point, so what fails in the calls below is the save.
    storage.setFailing(true);
    // This would replace alice's key. An empty text tells the caller that no new key took effect,
    // and the first one must stay in use.
    EXPECT_EQ(await(store->generateAndStore(QStringLiteral("alice"))), QString());
    EXPECT_EQ(await(store->generateAndStore(QStringLiteral("bob"))), QString());
    EXPECT_EQ(await(store->ensureKeyForSn(QStringLiteral("SN9"))), QString());
    storage.setFailing(false);

    // Asked of the same store, so this shows that the keys whose save failed were taken out of
    // memory too.
    EXPECT_EQ(await(store->state(QStringLiteral("bob"), {})), SignKeyState::none);
    EXPECT_EQ(await(store->state({}, QStringLiteral("SN9"))), SignKeyState::none);
    // The earlier key is still the one in memory, and a later save keeps it.
    await(store->ensureKeyForSn(QStringLiteral("SN2")));
    // The save for SN2 wrote the whole map from memory. If the failed attempt had left a second
    // key there for alice, the restarted store would sign with that one, and the check against
    // first would fail.
    auto restarted = make();
    const SignOutcome out = await(restarted->signStringChecked(QStringLiteral("alice"), {}, QStringLiteral("m")));
    EXPECT_TRUE(verifies(first, QByteArray("m"), out.sign));
}

// The key map's plain text is zeroed in its buffer, not in a copy of it: every
// holder of that buffer reads zeros once the store has sealed or opened it.
TEST_F(SignKeyStoreTest, PlainKeyMapTextIsZeroedWhereItLies) {
    const QString pub = await(store->ensureKeyForSn(QStringLiteral("SN1")));
    auto restarted = make();
    EXPECT_TRUE(verifies(pub, QByteArray("m"), await(restarted->signString(QStringLiteral("SN1"), QStringLiteral("m")))));

    // The first text comes from the store sealing its new map, the second from the restarted store
    // opening it.
    ASSERT_EQ(lock.plainsSeen.size(), 2u) << "one seal, one open";
    for (const QString& plain : lock.plainsSeen) {
        // std::all_of is true for an empty range, so the length has to be checked first. The text
        // keeps its size and only its characters become zero.
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_TRUE(std::all_of(plain.cbegin(), plain.cend(), [](QChar c) { return c.unicode() == 0; }));
    }
    // The keys themselves live on.
    EXPECT_TRUE(verifies(pub, QByteArray("n"), await(restarted->signString(QStringLiteral("SN1"), QStringLiteral("n")))));
}

TEST_F(SignKeyStoreTest, RemoveRemoveSnAndClear) {
    await(store->generateAndStore(QStringLiteral("alice")));
    await(store->ensureKeyForSn(QStringLiteral("SN1")));

    await(store->remove(QStringLiteral("alice")));
    EXPECT_EQ(await(store->state(QStringLiteral("alice"), {})), SignKeyState::none);
    // remove() takes out the entry under the login name alone; the key under SN1 is a separate
    // entry and stays.
    EXPECT_EQ(storedMap().size(), 1u);
    EXPECT_TRUE(storedMap().contains("sn:SN1"));

    await(store->removeSn(QStringLiteral("SN1")));
    EXPECT_EQ(await(store->state({}, QStringLiteral("SN1"))), SignKeyState::none);
    // Removing the last key leaves a stored, sealed empty map. clear(), further down, deletes the
    // storage entry itself.
    EXPECT_EQ(storedMap(), Json::object());

    await(store->ensureKeyForSn(QStringLiteral("SN2")));
    await(store->clear());
    EXPECT_FALSE(storage.entries().contains(QString::fromLatin1(SignKeyStore::kStorageKey)));
    EXPECT_EQ(await(store->state({}, QStringLiteral("SN2"))), SignKeyState::none);
    EXPECT_EQ(await(store->signString(QStringLiteral("SN2"), QStringLiteral("m"))), std::nullopt);
}

TEST_F(SignKeyStoreTest, ConcurrentCallsDoNotLoseKeys) {
    const QString old = await(store->ensureKeyForSn(QStringLiteral("OLD")));
    lock.yield = true;
    // A fresh store has nothing loaded, so the three calls below overlap while the map is still
    // being read, not just while it is saved.
    auto fresh = make();
    // A QCoro task starts running when it is called and goes on until it first suspends. All three
    // are therefore under way before the first await below.
    auto first = fresh->ensureKeyForSn(QStringLiteral("S1"));
    auto bob = fresh->generateAndStore(QStringLiteral("bob"));
    auto again = fresh->ensureKeyForSn(QStringLiteral("S1"));
    const QString s1 = await(std::move(first));
    const QString bobKey = await(std::move(bob));
    // Two overlapping calls for one sn must agree on one key. If each made its own, the later save
    // would leave the earlier caller with a public key that no longer matches.
    EXPECT_EQ(await(std::move(again)), s1);
    EXPECT_FALSE(bobKey.isEmpty());

    const Json map = storedMap();
    // One entry from before plus S1 and bob makes three. A call that saved from a stale copy of
    // the map would drop one of them.
    EXPECT_EQ(map.size(), 3u);
    for (const char* key : {"sn:OLD", "sn:S1", "account:bob"}) EXPECT_TRUE(map.contains(key)) << key;
    EXPECT_EQ(await(make()->ensureKeyForSn(QStringLiteral("OLD"))), old);
}

TEST_F(SignKeyStoreTest, HardwareKeyServesEveryAccountWithoutTheMap) {
    // The host and the key are declared before the stores, so they are destroyed after them.
    FakeDeviceKeyHost host;
    HostP256Key key;
    sign_keys_test::installWorkingHost(host, key);
    DeviceKeyStore hardware;
    auto st = make(nullptr, &hardware);
    lock.open = false;  // the hardware key does not need the app lock

    // The public key text is the algorithm name, a colon and the base64 of the 64 bytes x || y.
    const QString expected = QStringLiteral("ecdsa_p256:") + QString::fromLatin1(key.publicXY().toBase64());
    EXPECT_EQ(await(st->state(QStringLiteral("alice"), QStringLiteral("SN1"))), SignKeyState::hardware);
    // No software key was ever made for bob, so the answer cannot depend on the name or the sn.
    EXPECT_EQ(await(st->state(QStringLiteral("bob"), {})), SignKeyState::hardware);
    EXPECT_EQ(await(st->generateAndStore(QStringLiteral("alice"))), expected);
    EXPECT_EQ(await(st->ensureKeyForSn(QStringLiteral("SN1"))), expected);
    const SignOutcome out = await(st->signStringChecked(QStringLiteral("alice"), QStringLiteral("SN1"), QStringLiteral("m")));
    EXPECT_FALSE(out.unavailable);
    EXPECT_TRUE(verifies(expected, QByteArray("m"), out.sign));
    // With hardware keys nothing is written, neither a map nor an empty one.
    EXPECT_TRUE(storage.entries().isEmpty());
}

TEST_F(SignKeyStoreTest, FailingHardwareKeyIsUnavailableNotReplacedBySoftware) {
    // A software key exists, so any fall-back to it would show.
    await(store->ensureKeyForSn(QStringLiteral("SN1")));
    const QString sign = QStringLiteral("sign");
    const QString hasKey = QStringLiteral("hasKey");
    // Pairs a host failure with the state it must give. Signing has to report unavailable in each
    // case, while the state depends on what the host says about the key's presence.
    struct Case {
        const char* name;
        std::function<void(FakeDeviceKeyHost&)> setup;
        SignKeyState state;
    };
    const std::vector<Case> cases = {
        {"key unavailable",
         [&](FakeDeviceKeyHost& h) {
             h.reply(hasKey, QVariant(true));
             // The host confirms the key and then refuses to sign. The state stays hardware,
             // because it tells which key is there and not whether it can sign just now.
             h.fail(sign, PlatformChannelError(QStringLiteral("key_unavailable"), QStringLiteral("locked")));
         },
         SignKeyState::hardware},
        {"present but no signature",
         [&](FakeDeviceKeyHost& h) {
             h.reply(hasKey, QVariant(true));
             // An empty signature with the key present is treated like a refusal, not as a sign
             // that there is no key.
             h.reply(sign, QVariant(QString()));
         },
         SignKeyState::hardware},
        {"presence unknown",
         [&](FakeDeviceKeyHost& h) {
             // Here even the presence check fails. The empty signature alone must not be read as
             // "no key", so the state is unavailable.
             h.fail(hasKey, PlatformChannelError(QStringLiteral("x")));
             h.reply(sign, QVariant(QString()));
         },
         SignKeyState::unavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case: its destructor takes it off the channel at the end of the
        // pass, so no reply carries over into the next one.
        FakeDeviceKeyHost host;
        host.reply(QStringLiteral("isSupported"), QVariant(true));
        c.setup(host);
        DeviceKeyStore hardware;
        auto st = make(nullptr, &hardware);
        const SignOutcome out = await(st->signChecked({}, QStringLiteral("SN1"), QByteArray("m")));
        // The software key for SN1 could have signed this, so a missing signature shows that the
        // store did not fall back to it.
        EXPECT_EQ(out.sign, std::nullopt);
        EXPECT_TRUE(out.unavailable);
        EXPECT_EQ(await(st->state({}, QStringLiteral("SN1"))), c.state);
    }

    // The facility fails: no key is made, in hardware or in software.
    FakeDeviceKeyHost host;
    host.reply(QStringLiteral("isSupported"), QVariant(true));
    // The host throws here. A host that answers generate with an empty text, as in the next test,
    // leads to a software key instead.
    host.fail(QStringLiteral("generate"), PlatformChannelError(QStringLiteral("key_unavailable")));
    DeviceKeyStore hardware;
    auto st = make(nullptr, &hardware);
    const Json before = storedMap();
    EXPECT_EQ(await(st->generateAndStore(QStringLiteral("bob"))), QString());
    EXPECT_EQ(await(st->ensureKeyForSn(QStringLiteral("SN2"))), QString());
    // Empty return values alone would not show that no software key was saved, hence the
    // comparison with the earlier map.
    EXPECT_EQ(storedMap(), before);
}

TEST_F(SignKeyStoreTest, SupportedHostWithoutAKeyUsesSoftwareKeys) {
    FakeDeviceKeyHost host;
    host.reply(QStringLiteral("isSupported"), QVariant(true));
    host.reply(QStringLiteral("hasKey"), QVariant(false));
    // An empty text means the host made no key, without an error. Together with hasKey being false
    // this allows the software path.
    host.reply(QStringLiteral("generate"), QVariant(QString()));
    host.reply(QStringLiteral("sign"), QVariant());
    DeviceKeyStore hardware;
    auto st = make(nullptr, &hardware);

    const QString pub = await(st->ensureKeyForSn(QStringLiteral("SN1")));
    ASSERT_TRUE(pub.startsWith(QLatin1String("ed25519:")));
    EXPECT_EQ(await(st->state({}, QStringLiteral("SN1"))), SignKeyState::software);
    const SignOutcome out = await(st->signChecked({}, QStringLiteral("SN1"), QByteArray("m")));
    EXPECT_TRUE(verifies(pub, QByteArray("m"), out.sign));
}

TEST(SignKeyStoreStateTest, StatesHaveTexts) {
    // Compared whole, type name included, so a change of wording has to be made here as well.
    EXPECT_EQ(signKeyStateText(SignKeyState::hardware), QStringLiteral("SignKeyState.hardware"));
    EXPECT_EQ(signKeyStateText(SignKeyState::unreadable), QStringLiteral("SignKeyState.unreadable"));
    EXPECT_EQ(signKeyStateText(SignKeyState::unavailable), QStringLiteral("SignKeyState.unavailable"));
}

}  // namespace sign_key_store_tests
}  // namespace zk
