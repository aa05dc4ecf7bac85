// The own end-to-end keys: direct envelopes reproduced byte for byte from
// independently computed fixtures and opened on every listed device only;
// what is not an envelope; device-key signatures (only with the identity of
// the same account); fingerprints and safety codes; the seeds' life in the
// secure store; the key set-up against the peer's "/im/keys/" endpoints; and
// the rate-limited decryption diagnostics on an injected clock.
#include "services/chat/im/im_e2e_keys.h"

#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "crypto/crypto_body_sealer.h"
#include "crypto/im_envelope.h"
#include "peer/im_group_key_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/test_peer.h"
#include "platform/keys/key_bytes.h"
#include "platform/secure_store/secure_store.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_group_keys.h"
#include "services/chat/im/im_service_fixture.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QFile>

namespace zk {
namespace im_e2e_keys_test {

// A failed open is only recorded, because EXPECT_TRUE does not leave the function. The parse then
// runs on an empty read, so look at the data path first when a test here stops on a parse error.
Json fixtures() {
    QFile f(test::dataPath(QStringLiteral("im_e2e/im_e2e_fixtures.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return parseJsonOrThrow(f.readAll());
}

QString q(const Json& j) { return toQString(j.get<std::string>()); }
// QByteArray::fromHex skips characters that are not hex digits instead of failing, so a typo in a
// fixture yields shorter bytes and surfaces later as a size or comparison mismatch.
QByteArray hex(const Json& j) { return QByteArray::fromHex(QByteArray::fromStdString(j.get<std::string>())); }
QString b64(const QByteArray& b) { return keybytes::toBase64(b); }

// Hands out the given byte runs in order (the content key, then the salts).
im_envelope::RandomSource queued(QList<QByteArray> runs) {
    // The list sits behind a shared_ptr so that copies of the returned source draw from one queue.
    // A list captured by value would be const inside the lambda, and each copy would start again
    // at the first run.
    auto left = std::make_shared<QList<QByteArray>>(std::move(runs));
    return [left](int n) {
        // Once the runs are used up, real random bytes follow. A queue that is too short therefore
        // does not fail here; the byte-for-byte comparison in the test does.
        if (left->isEmpty()) return keybytes::random(n);
        QByteArray next = left->takeFirst();
        // Checking the size catches runs queued in the wrong order wherever their lengths differ.
        // Runs of equal length that are swapped show up only in the sealed bytes.
        EXPECT_EQ(next.size(), n);
        return next;
    };
}

// Keys over an in-memory store, with neither a repository nor an account source set, so only local
// operations can be tested with it. The log callback captures this, so an instance has to stay
// where it was built; a moved one would log into the old object. The keys member is declared last
// and is destroyed first, while the store and the log lines still exist.
struct Keys {
    explicit Keys(im_envelope::RandomSource random = {}) {
        ImE2EKeysDeps deps;
        deps.store = store;
        deps.random = std::move(random);
        deps.log = [this](const QString& line) { logs << line; };
        keys = std::make_unique<ImE2EKeys>(std::move(deps));
    }
    // Loads the device key of entry sn from a given seed.
    bool loadDevice(const QString& sn, const QByteArray& seed) {
        // The write has to come before ensure: on an entry that is not there, ensure makes a fresh
        // random key, and the tests would run with a key that does not match the fixtures.
        test::await(store->write(E2eIdentity::entryOf(sn), b64(seed)));
        return test::await(keys->device().ensure(E2eIdentity::entryOf(sn)));
    }
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    QStringList logs;
    std::unique_ptr<ImE2EKeys> keys;
};

TEST(ImE2EKeys, TheFixtureEnvelopeIsReproducedAndOpensOnEachListedDeviceOnly) {
    const Json f = fixtures();
    const Json& in = f["inputs"];
    // The queue follows the order in which sealing draws its randomness: the content key, the body
    // salt, then one wrap salt per recipient. One run too few or out of place changes the
    // envelope.
    QList<QByteArray> runs{hex(in["contentKey"]), hex(in["bodySalt"])};
    for (const Json& s : in["wrapSalts"]) runs << hex(s);
    Keys sender(queued(runs));
    ASSERT_TRUE(sender.loadDevice(QStringLiteral("10001"), hex(in["senderSeed"])));
    EXPECT_EQ(sender.keys->myDeviceIdentityPub(), q(f["direct"]["senderPub"]));
    // A QMap iterates by key whatever order the fixture lists the recipients in. The id check
    // below compares against that sorted order, so the envelope's entries have to come in it too.
    QMap<QString, QString> recipients;
    for (const Json& r : in["recipients"]) recipients.insert(q(r["key"]), q(r["pub"]));

    const std::optional<QByteArray> sealed = test::await(sender.keys->seal(q(in["text"]), recipients));
    ASSERT_TRUE(sealed);
    // An exact comparison is possible only because all randomness comes from the queue. It pins
    // the wire format: any change to layout, key derivation or entry order fails here.
    EXPECT_EQ(sealed->toHex(), QByteArray::fromStdString(f["direct"]["envelope"].get<std::string>()));
    EXPECT_EQ(sealed->size(), f["direct"]["size"].get<int>());
    EXPECT_EQ(sender.keys->deviceIdsOf(*sealed), recipients.keys());
    EXPECT_EQ(sender.keys->senderKeyOf(*sealed), q(f["direct"]["senderPub"]));

    for (const Json& r : in["recipients"]) {
        const QString key = q(r["key"]);
        SCOPED_TRACE(key.toStdString());
        Keys device;
        // A recipient key is "sn:device": "20002:dev-b" gives sn "20002" here and device "dev-b"
        // from section(u':', 1) below. That second call takes everything after the first colon, so
        // a device id containing a colon would stay whole.
        const QString sn = key.section(u':', 0, 0);
        ASSERT_TRUE(device.loadDevice(sn, hex(r["seed"])));
        EXPECT_EQ(test::await(device.keys->open(*sealed, key.section(u':', 1), sn)), q(in["text"]));
        // Listed under sn:device, asked for by another account's sn: not this entry.
        EXPECT_FALSE(test::await(device.keys->open(*sealed, key.section(u':', 1), QStringLiteral("30003"))));
    }
    Keys outsider;
    ASSERT_TRUE(outsider.loadDevice(QStringLiteral("20001"), hex(in["outsiderSeed"])));
    // Listed name, wrong key: the copy does not open.
    EXPECT_FALSE(test::await(outsider.keys->open(*sealed, QStringLiteral("dev-a"), QStringLiteral("20001"))));
}

TEST(ImE2EKeys, WhatIsNotAnEnvelopeAndWhatSealsNothing) {
    const Json f = fixtures();
    const Json& fail = f["failures"];
    const QByteArray sender = hex(f["inputs"]["senderSeed"]);
    // The smallest direct envelope: the bytes 2 and 1, the sender's 32-byte public key and a
    // two-byte entry count of zero, 36 bytes in all. The explicit length 2 states how many bytes
    // of the literal to take.
    const QByteArray headerOnly = QByteArray("\x02\x01", 2) + im_envelope::x25519PublicOf(sender) + QByteArray(2, 0);
    Keys k;
    ASSERT_TRUE(k.loadDevice(QStringLiteral("10001"), sender));
    // The rows built from headerOnly change one byte each: mid(1) keeps all but the first byte and
    // mid(2) all but the first two, so the length stays 36 and only the replaced byte can cause
    // the refusal.
    const struct {
        const char* name;
        QByteArray input;
        bool envelope;
    } cases[] = {
        {"35 bytes", hex(fail["short35"]), false},
        {"a count past the entries", hex(fail["countPastEntries"]), false},
        {"a recipient key that is not UTF-8", hex(fail["badUtf8Key"]), false},
        {"a first byte other than 2", QByteArray(1, 3) + headerOnly.mid(1), false},
        {"a group kind", QByteArray("\x02\x02", 2) + headerOnly.mid(2), false},
        {"36 bytes and no entries", headerOnly, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(k.keys->isEnvelope(c.input), c.envelope);
        // An envelope without entries still names its sender, so the sender key is empty exactly
        // when the input is no envelope. The device list is empty and opening fails in every row,
        // which is why those two checks do not depend on the row.
        EXPECT_EQ(k.keys->senderKeyOf(c.input).isEmpty(), !c.envelope);
        EXPECT_TRUE(k.keys->deviceIdsOf(c.input).isEmpty());
        EXPECT_FALSE(test::await(k.keys->open(c.input, QStringLiteral("dev-a"), QStringLiteral("10001"))));
    }

    const QString good = q(f["inputs"]["recipients"][0]["pub"]);
    const QString tooLong = q(fail["recipientKey256"]);
    // Two kinds of bad recipient are treated differently. A recipient name of 256 bytes stops the
    // whole seal even though its public key is good, while a public key that is not base64 or has
    // only 31 bytes is left out. With "1:a" unusable and "1:b" good, one entry remains; with no
    // usable key left, nothing is sealed.
    const struct {
        const char* name;
        QMap<QString, QString> recipients;
        int entries;  // -1: nothing sealed
    } seals[] = {
        {"no recipients", {}, -1},
        {"a recipient key of 256 bytes", {{tooLong, good}}, -1},
        {"only unusable keys", {{"1:a", "not base64!"}, {"1:b", b64(QByteArray(31, 'x'))}, {"1:c", b64(QByteArray(32, 0))}}, -1},
        {"one unusable and one good key", {{"1:a", "not base64!"}, {"1:b", good}}, 1},
    };
    for (const auto& c : seals) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> sealed = test::await(k.keys->seal(QStringLiteral("hi"), c.recipients));
        EXPECT_EQ(sealed.has_value(), c.entries >= 0);
        if (sealed) EXPECT_EQ(k.keys->deviceIdsOf(*sealed).size(), c.entries);
    }
    // The seal result alone does not say why nothing was sealed; this log line shows that the
    // overlong name was reported as such.
    EXPECT_TRUE(k.logs.contains(QStringLiteral("im_e2e: 加密失败 键或封装件太长"))) << k.logs.join(u'\n').toStdString();
    // Without a loaded device key nothing seals.
    k.keys->forget();
    // The recipient is the good one from above, so the refusal can come only from the missing
    // device key.
    EXPECT_FALSE(test::await(k.keys->seal(QStringLiteral("hi"), {{"1:b", good}})));
}

TEST(ImE2EKeys, AnEntryUnderTheBareDeviceIdOpensAndARepeatedEntryUsesTheLast) {
    const Json f = fixtures();
    const Json& r = f["inputs"]["recipients"][1];
    const QByteArray sender = hex(f["inputs"]["senderSeed"]);
    const QByteArray senderPub = im_envelope::x25519PublicOf(sender);
    const QByteArray pub = keybytes::fromBase64(q(r["pub"]));
    // Built with im_envelope directly, because the entry has to be named "dev-b" without an sn in
    // front. Opening is still asked with both device id and sn, and has to accept the bare name as
    // well.
    const std::optional<QByteArray> bare = im_envelope::sealDirect(
        QStringLiteral("bare"), sender, senderPub, {{QStringLiteral("dev-b"), pub}}, im_envelope::systemRandom());
    ASSERT_TRUE(bare);
    Keys device;
    ASSERT_TRUE(device.loadDevice(QStringLiteral("20002"), hex(r["seed"])));
    EXPECT_EQ(test::await(device.keys->open(*bare, QStringLiteral("dev-b"), QStringLiteral("20002"))), QStringLiteral("bare"));

    // The same recipient twice: a bad copy first, the good one last.
    const auto env = im_envelope::parseDirect(*bare);
    ASSERT_TRUE(env);
    // The entry is a view into the envelope's bytes; toByteArray makes an own copy to put into the
    // second envelope.
    const QByteArray good = env->entries[0].second.toByteArray();
    // The good copy and the body are reused under another entry name, "20002:dev-b" instead of
    // "dev-b". That it still opens shows the wrapped copy is not bound to the name it is listed
    // under.
    const QByteArray twice = im_envelope::encodeDirect(
        senderPub, {{QStringLiteral("20002:dev-b"), QByteArray(83, 'x')}, {QStringLiteral("20002:dev-b"), good}},
        env->body);
    EXPECT_EQ(test::await(device.keys->open(twice, QStringLiteral("dev-b"), QStringLiteral("20002"))), QStringLiteral("bare"));
    // Two entries with the same name are reported as one id, so the size of this list is not
    // always the number of entries in the envelope.
    EXPECT_EQ(device.keys->deviceIdsOf(twice), QStringList{QStringLiteral("20002:dev-b")});
}

TEST(ImE2EKeys, TheFixtureGroupEnvelopeAndKeyCopyAreReproducedAndOpen) {
    const Json f = fixtures();
    const Json& g = f["group"];
    const QByteArray key = QByteArray::fromStdString(g["key"].get<std::string>());
    // Group sealing draws a single run, the salt, since the key is handed in. No device key is
    // loaded here, so sealGroup and openGroup have to work without one.
    Keys sealer(queued({hex(g["salt"])}));
    const std::optional<QByteArray> sealed = test::await(sealer.keys->sealGroup(q(g["text"]), key, q(g["keyId"])));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->toHex(), QByteArray::fromStdString(g["envelope"].get<std::string>()));
    EXPECT_EQ(sealer.keys->groupKeyIdOf(*sealed), q(g["keyId"]));
    EXPECT_EQ(test::await(sealer.keys->openGroup(*sealed, key)), q(g["text"]));
    // Another key, no key id, a key id past the end: nothing opens or names a key.
    EXPECT_FALSE(test::await(sealer.keys->openGroup(*sealed, QByteArray(32, 'A').toBase64())));
    // Two different answers: an envelope with an empty key id gives a value holding an empty
    // string, while a key id running past the end gives no value at all. Callers have to tell the
    // two apart.
    EXPECT_EQ(sealer.keys->groupKeyIdOf(hex(g["emptyKeyId"])), QString());
    EXPECT_FALSE(sealer.keys->groupKeyIdOf(hex(g["keyIdPastEnd"])));
    // Sealing is stricter than reading: an empty key id can be read from an envelope, but none is
    // sealed with one.
    EXPECT_FALSE(test::await(sealer.keys->sealGroup(q(g["text"]), key, QString())));

    // The key copy: the key's text sealed to one device by the sender's device key.
    const Json& c = f["keyCopy"];
    const Json& in = f["inputs"];
    Keys sender(queued({hex(c["contentKey"]), hex(c["bodySalt"]), hex(c["wrapSalt"])}));
    ASSERT_TRUE(sender.loadDevice(QStringLiteral("10001"), hex(in["senderSeed"])));
    const Json& r = in["recipients"][1];
    ASSERT_EQ(q(r["key"]), q(c["recipient"]));
    // The copy sealer asks a callable for the ImE2E each time it is built around one, and the
    // lambda refers to sender by reference, so sender has to outlive it. The cast makes the lambda
    // return the interface pointer.
    ImE2eKeyCopySealer copies([&] { return static_cast<ImE2E*>(sender.keys.get()); });
    const std::optional<QByteArray> copy = test::await(copies.seal(QString::fromLatin1(key), q(c["recipient"]), q(r["pub"])));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->toHex(), QByteArray::fromStdString(c["envelope"].get<std::string>()));
    const auto parsed = im_envelope::parseDirect(*copy);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->body.size(), c["bodySize"].get<int>());
    // The literal stands beside the fixture's own number so that regenerating the fixtures with
    // another body size does not pass unnoticed. It counts the body alone, without the header and
    // the recipient entry.
    EXPECT_EQ(parsed->body.size(), 95);
    Keys device;
    ASSERT_TRUE(device.loadDevice(QStringLiteral("20002"), hex(r["seed"])));
    ImE2eKeyCopySealer mine([&] { return static_cast<ImE2E*>(device.keys.get()); });
    EXPECT_EQ(test::await(mine.open(*copy, QStringLiteral("dev-b"), QStringLiteral("20002"))), QString::fromLatin1(key));
    // The envelope has one entry, for "20002:dev-b", so a request for dev-a of 20001 finds none,
    // although the loaded device key is the right one.
    EXPECT_FALSE(test::await(mine.open(*copy, QStringLiteral("dev-a"), QStringLiteral("20001"))));
}

TEST(ImE2EKeys, DeviceSignaturesAreMadeOnlyWithTheSameAccountsIdentity) {
    const Json f = fixtures();
    const Json& sig = f["deviceSignature"];
    const QString sn = q(f["inputs"]["signed"][0]);
    const QString dev = q(f["inputs"]["signed"][1]);
    const QString pub = q(f["inputs"]["signed"][2]);
    // The signed byte layout is pinned apart from the signature, so a failure here points at the
    // encoding and one further down at the key or the signing.
    EXPECT_EQ(E2eAccountIdentity::signedBytes(sn, dev, pub), hex(sig["signedBytes"]));
    Keys k;
    // The seed has to be stored first. Unlike the device key, an account identity is not made by
    // ensure: for an account without one, ensure returns false, as the end of this test shows.
    test::await(k.store->write(E2eAccountIdentity::storeKey(sn), b64(hex(f["inputs"]["accountSeed"]))));
    E2eAccountIdentity& id = k.keys->account();
    ASSERT_TRUE(test::await(id.ensure(sn)));
    EXPECT_EQ(id.publicKey(), q(sig["identityPub"]));
    EXPECT_EQ(id.signDeviceKey(sn, dev, pub), q(sig["sig"]));

    const QString idPub = q(sig["identityPub"]);
    const QString s = q(sig["sig"]);
    // Each failing row changes one argument of the valid call, so sn, device id and device key are
    // each shown to be covered by the signature. Missing or undecodable parts must give false, not
    // an error.
    const struct {
        const char* name;
        QString identity, sn, dev, pub, sig;
        bool ok;
    } verifies[] = {
        {"as signed", idPub, sn, dev, pub, s, true},
        {"another sn", idPub, sn + "1", dev, pub, s, false},
        {"another device id", idPub, sn, dev + "x", pub, s, false},
        {"another device key", idPub, sn, dev, q(f["inputs"]["recipients"][1]["pub"]), s, false},
        {"no signature", idPub, sn, dev, pub, "", false},
        {"no identity key", "", sn, dev, pub, s, false},
        {"a signature that is not base64", idPub, sn, dev, pub, "%%%", false},
    };
    for (const auto& c : verifies) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::await(id.verifyDeviceKey(c.identity, c.sn, c.dev, c.pub, c.sig)), c.ok);
    }

    // Signing: only for the account whose identity is loaded, with every part given.
    EXPECT_EQ(id.signDeviceKey(QStringLiteral("20009"), dev, pub), QString());
    EXPECT_EQ(k.keys->signDeviceKey(QStringLiteral("20009"), dev, pub), QString());
    EXPECT_EQ(id.signDeviceKey(sn, QString(), pub), QString());
    // Evidence is signed only for the loaded account and only for text of the accepted form:
    // "shopev1|order=7" gets a signature, while the same text starting with "shopev2" gets an
    // empty string.
    EXPECT_FALSE(id.signEvidence(sn, QStringLiteral("shopev1|order=7")).isEmpty());
    EXPECT_EQ(id.signEvidence(sn, QStringLiteral("shopev2|order=7")), QString());
    EXPECT_EQ(id.signEvidence(QStringLiteral("20009"), QStringLiteral("shopev1|order=7")), QString());

    // An account without a stored identity: the loaded one of another account goes.
    EXPECT_FALSE(test::await(id.ensure(QStringLiteral("20009"))));
    // A failed ensure also unloads the identity that was there before. Otherwise, after a change
    // of account, signatures could still be made with the previous account's key.
    EXPECT_EQ(id.publicKey(), QString());
    EXPECT_EQ(id.signDeviceKey(sn, dev, pub), QString());
}

TEST(ImE2EKeys, FingerprintAndSafetyCodeMatchTheFixturesInAnyOrder) {
    const Json f = fixtures();
    QStringList keys;
    for (const Json& k : f["inputs"]["fingerprintKeys"]) keys << q(k);
    Keys k;
    EXPECT_EQ(k.keys->fingerprint(keys), q(f["fingerprint"]));
    // The same three keys in the order 2, 0, 1 give the same fingerprint, so callers need not
    // sort. The safety code below is likewise the same from either side, which lets two people
    // compare what each sees.
    EXPECT_EQ(k.keys->fingerprint({keys[2], keys[0], keys[1]}), q(f["fingerprint"]));
    EXPECT_EQ(k.keys->fingerprint({}), QString());
    const QString a = q(f["inputs"]["safetyKeys"][0]);
    const QString b = q(f["inputs"]["safetyKeys"][1]);
    EXPECT_EQ(k.keys->safetyCode(a, b), q(f["safetyCode"]));
    EXPECT_EQ(k.keys->safetyCode(b, a), q(f["safetyCode"]));
    EXPECT_EQ(k.keys->safetyCode(a, b).size(), 71);
}

TEST(ImE2EKeys, TheDeviceSeedLivesInTheSecureStore) {
    Keys k;
    const QString entry = E2eIdentity::entryOf(QStringLiteral("1001"));
    E2eIdentity& device = k.keys->device();
    ASSERT_TRUE(test::await(device.ensure(entry)));
    const QString first = device.publicKey();
    // 32 bytes in base64 take 44 characters with padding: eleven groups of four.
    EXPECT_EQ(first.size(), 44);
    EXPECT_EQ(keybytes::fromBase64(k.store->entries().value(entry)).size(), 32);
    // Loaded again from the store after forget: the same key.
    k.keys->forget();
    // forget clears only what is in memory; the stored seed stays, and the next ensure brings the
    // same key back.
    EXPECT_EQ(device.publicKey(), QString());
    ASSERT_TRUE(test::await(device.ensure(entry)));
    EXPECT_EQ(device.publicKey(), first);
    // Wiped: the entry goes, the next ensure makes another key.
    test::await(k.keys->wipe(QStringLiteral("1001")));
    EXPECT_FALSE(k.store->entries().contains(entry));
    ASSERT_TRUE(test::await(device.ensure(entry)));
    EXPECT_NE(device.publicKey(), first);

    // A stored seed that does not decode is kept as it is; a failing store loads nothing.
    const QString broken = E2eIdentity::entryOf(QStringLiteral("1002"));
    test::await(k.store->write(broken, QStringLiteral("not a seed")));
    // The key of account 1001 is still loaded at this point. The failed ensure has to drop it, and
    // it must not replace the unreadable entry with a new seed, since that would destroy the only
    // copy.
    EXPECT_FALSE(test::await(device.ensure(broken)));
    EXPECT_EQ(device.publicKey(), QString());
    EXPECT_EQ(k.store->entries().value(broken), QStringLiteral("not a seed"));
    EXPECT_TRUE(k.logs.last().startsWith(QStringLiteral("im_e2e: 初始化失败 ")));
    k.store->setFailing(true);
    // This entry holds a valid seed, so the false comes from the store's failure alone. A read
    // error must not be taken for a missing entry.
    EXPECT_FALSE(test::await(device.ensure(entry)));
    EXPECT_FALSE(device.loaded());
}

TEST(ImE2EKeys, DiagnosticsAreRateLimitedPerKindAndReason) {
    // Time moves only when the test changes this variable, which the reporter reads through its
    // callback. The first note at 1,000,000 ms is reported, the one at 1,010,000 is held back, and
    // the one at 1,031,000 is reported with skipped=1 for the one held back.
    qint64 now = 1'000'000;
    QList<E2eDiagReporter::Report> reports;
    E2eDiagReporter diag([&] { return now; }, [&](const E2eDiagReporter::Report& r) { reports << r; });
    diag.note(QStringLiteral("direct"), QStringLiteral("key_mismatch"));
    now += 10'000;
    diag.note(QStringLiteral("direct"), QStringLiteral("key_mismatch"));
    ASSERT_EQ(reports.size(), 1);
    now += 21'000;  // 31 s after the first
    diag.note(QStringLiteral("direct"), QStringLiteral("key_mismatch"));
    // Names that are not known are reported as "other", so free text does not reach the report.
    // The next note has a known reason but goes to the stage "merge", because there a readable
    // text was kept. The optional third argument appears as state=3 and is left out when not
    // given.
    diag.note(QStringLiteral("weird"), QStringLiteral("made_up"));
    diag.note(QStringLiteral("group"), QStringLiteral("kept_local_plain"));
    diag.note(QStringLiteral("group"), QStringLiteral("key_request_failed"), 3);
    ASSERT_EQ(reports.size(), 5);
    const struct {
        const char* stage;
        const char* code;
        const char* line;
    } want[] = {
        {"decrypt", "direct.key_mismatch", "im: 解不开 kind=direct reason=key_mismatch skipped=0"},
        {"decrypt", "direct.key_mismatch", "im: 解不开 kind=direct reason=key_mismatch skipped=1"},
        {"decrypt", "other.other", "im: 解不开 kind=other reason=other skipped=0"},
        {"merge", "group.kept_local_plain", "im: 保留了本机明文 kind=group reason=kept_local_plain skipped=0"},
        {"decrypt", "group.key_request_failed", "im: 解不开 kind=group reason=key_request_failed state=3 skipped=0"},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].stage, QString::fromUtf8(want[i].stage));
        EXPECT_EQ(reports[i].code, QString::fromUtf8(want[i].code));
        EXPECT_EQ(reports[i].line, QString::fromUtf8(want[i].line));
    }
    // The limit keys on the unchanged names: another unknown pair is its own.
    diag.note(QStringLiteral("weird"), QStringLiteral("also_made_up"));
    EXPECT_EQ(reports.size(), 6);
    // A conversation id such as "2:g1" counts as group, and an empty id falls back to direct.
    EXPECT_EQ(E2eDiag::kindOf(QStringLiteral("2:g1")), QStringLiteral("group"));
    EXPECT_EQ(E2eDiag::kindOf(QString()), QStringLiteral("direct"));
}

// The key set-up against the peer's "/im/keys/" endpoints.
class ImE2EKeysPeerTest : public ::testing::Test {
protected:
    // The order matters: the peer has to listen before its base URL is known, and provider,
    // repository and keys each take a pointer to the one before. The same token and sn go to the
    // peer's session table and to the client's session, so that requests are matched to account
    // 1001.
    void SetUp() override {
        ASSERT_TRUE(http.listen());
        keysPeer.install(http);
        Constants::overrideServer(http.baseUrl());
        peer::PeerSession s;
        s.token = QStringLiteral("tok-a");
        s.key = QByteArray(32, 'k');
        s.sn = QStringLiteral("1001");
        http.sessions().record(s);
        session.tokenValue = s.token;
        session.snValue = s.sn;
        provider = std::make_unique<HttpProvider>(HttpProvider::Collaborators{&session, &sealer});
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        repo = std::make_unique<ImRepository>(provider.get());
        keys = makeKeys();
    }
    // The server override is global, so it is reset here; later tests would otherwise keep the
    // address of a peer that is gone.
    void TearDown() override { Constants::overrideServer({}); }

    // Each call gives a new object over the same store, which is how the tests play a restart:
    // memory is lost, stored seeds are kept. The sn is read through the callback on each use, so a
    // change in the session takes effect without building new keys.
    std::unique_ptr<ImE2EKeys> makeKeys() {
        ImE2EKeysDeps deps;
        deps.store = store;
        deps.repo = repo.get();
        deps.mySn = [this] { return session.snValue; };
        deps.log = [this](const QString& line) { logs << line; };
        return std::make_unique<ImE2EKeys>(std::move(deps));
    }
    QList<Json> uploads() const {
        QList<Json> out;
        for (const auto& c : keysPeer.callsOf(QStringLiteral("/im/keys/upload"))) out << c.body;
        return out;
    }

    peer::TestPeer http;
    peer::ImKeysPeer keysPeer;
    test::PeerTableSession session;
    CryptoBodySealer sealer;
    std::unique_ptr<HttpProvider> provider;
    std::unique_ptr<ImRepository> repo;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::unique_ptr<ImE2EKeys> keys;
    QStringList logs;
};

TEST_F(ImE2EKeysPeerTest, TheFirstDeviceMakesTheIdentityUploadsAndSignsItself) {
    // Two overlapping set-ups of one account run as one.
    QCoro::Task<bool> first = keys->ensureKeys();
    // QCoro tasks start running when called, so the second set-up begins while the first is still
    // waiting for the peer. Run separately they would send more than the two uploads checked
    // below.
    QCoro::Task<bool> second = keys->ensureKeys();
    EXPECT_TRUE(test::await(std::move(first)));
    EXPECT_TRUE(test::await(std::move(second)));
    const QList<peer::ImKeysPeer::Device> devices = keysPeer.devices(QStringLiteral("1001"));
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(test::await(keys->myDeviceId()), devices[0].id);
    EXPECT_EQ(devices[0].pub, keys->myDeviceIdentityPub());
    EXPECT_EQ(keysPeer.identityOf(QStringLiteral("1001")), keys->myAccountIdentityPub());
    EXPECT_FALSE(keys->myAccountIdentityPub().isEmpty());
    const QList<Json> up = uploads();
    // The set-up takes two uploads because the signature covers the device id, which is there only
    // after an upload has succeeded. The first carries the device key and the identity, the second
    // the signature without the identity.
    ASSERT_EQ(up.size(), 2);
    EXPECT_TRUE(up[0].contains("identitypub"));
    EXPECT_FALSE(up[0].contains("sig"));
    EXPECT_FALSE(up[1].contains("identitypub"));
    EXPECT_TRUE(test::await(keys->account().verifyDeviceKey(keysPeer.identityOf("1001"), "1001", devices[0].id,
                                                             devices[0].pub, devices[0].sig)));
}

// An identity is made only if the server lists none and at most one other device is there. With
// two devices listed, or an identity already known, a new one would compete with what the account
// has, so the device goes up without one.
TEST_F(ImE2EKeysPeerTest, WhoMakesAnIdentity) {
    const struct {
        const char* name;
        bool serverIdentity;
        int otherDevices;
        bool made;
    } cases[] = {
        {"the server lists one already", true, 0, false},
        {"two devices listed", false, 2, false},
        {"one other device listed", false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sn = QStringLiteral("1001");
        // Every row starts from an empty peer, an empty store and new keys. makeKeys has to come
        // after the new store, because it hands over the store pointer that is current at that
        // moment.
        keysPeer = peer::ImKeysPeer();
        keysPeer.install(http);
        store = std::make_shared<MemorySecureStore>();
        keys = makeKeys();
        if (c.serverIdentity) keysPeer.setIdentity(sn, b64(QByteArray(32, 'i')));
        for (int i = 0; i < c.otherDevices; ++i) keysPeer.addDevice(sn, b64(QByteArray(32, char('a' + i))));
        EXPECT_TRUE(test::await(keys->ensureKeys()));
        EXPECT_EQ(store->entries().contains(E2eAccountIdentity::storeKey(sn)), c.made);
        // value(0) gives a null Json if nothing was uploaded, and contains is false on that. The
        // rows that expect no identity would then pass here, so the count check that follows is
        // needed too.
        EXPECT_EQ(uploads().value(0).contains("identitypub"), c.made);
        // Without an identity of its own the device is not signed.
        EXPECT_EQ(uploads().size(), c.made ? 2 : 1);
        EXPECT_FALSE(test::await(keys->myDeviceId()).isEmpty());
    }
}

TEST_F(ImE2EKeysPeerTest, AnIdentityThatNeverReachedTheServerGoesUpNextTime) {
    // Only the next upload is refused; the set-up further down uses the same peer and gets
    // through.
    keysPeer.failNext.insert(QStringLiteral("upload"), QStringLiteral("im.down"));
    // The upload failed: not ready, no device id, but the identity was made and kept.
    EXPECT_FALSE(test::await(keys->ensureKeys()));
    EXPECT_EQ(test::await(keys->myDeviceId()), QString());
    const QString identity = keys->myAccountIdentityPub();
    ASSERT_FALSE(identity.isEmpty());
    EXPECT_EQ(keysPeer.identityOf(QStringLiteral("1001")), QString());

    // A restart: the stored identity loads and goes up while the server lists none.
    keys = makeKeys();
    EXPECT_TRUE(test::await(keys->ensureKeys()));
    EXPECT_EQ(keysPeer.identityOf(QStringLiteral("1001")), identity);
    // The signature was not lost with the failed first try: the last upload of the second set-up
    // carries it. A missing field would read as null and not as a string.
    EXPECT_EQ(uploads().last().value("sig", Json()).is_string(), true);
    const auto devices = keysPeer.devices(QStringLiteral("1001"));
    ASSERT_EQ(devices.size(), 1);
    EXPECT_FALSE(devices[0].sig.isEmpty());

    // Signed out: nothing is set up.
    session.snValue.clear();
    // An empty sn means that no one is signed in, and the set-up ends with false although keys of
    // account 1001 are still loaded.
    EXPECT_FALSE(test::await(keys->ensureKeys()));
}

// The test server's group keys behind the repository: it keeps what a member's
// rotation hands it and refuses what it cannot keep.
TEST_F(ImE2EKeysPeerTest, TheGroupKeyServerKeepsRotationsAndRefusesWhatItCannotKeep) {
    // Only g1 has members; any other id gives an empty list, which leads to the "not a group
    // member" answer for g2 at the end. The group peer takes the devices from keysPeer, so the
    // set-up has to run before a rotation can name this device.
    peer::ImGroupKeyPeer groups(keysPeer, [](const QString& id) {
        return id == QLatin1String("g1") ? QStringList{"1001", "1002"} : QStringList();
    });
    groups.install(http);
    ASSERT_TRUE(test::await(keys->ensureKeys()));
    const QString me = QStringLiteral("1001:") + keys->deviceId();
    ImGroupKeyRepoHttp server(repo.get());
    const Result page = test::await(server.devices(QStringLiteral("g1"), QString()));
    ASSERT_TRUE(page.isSuccess());
    // 1002 is a member too but has no device listed, so this device is the only recipient.
    EXPECT_EQ(ImGroupKeysService::deviceMapOf((*page.value())["list"]).keys(), QStringList{me});

    // Each row breaks one rule of an otherwise acceptable rotation. The row with 513 copies also
    // lists 513 recipients, so its counts agree and the number alone is at fault. "1002:dev99"
    // names a real member but no device of theirs.
    const struct {
        const char* name;
        qint64 epoch;
        QStringList devs;
        int copies;
    } refused[] = {
        {"another epoch", 2, {me}, 1},
        {"513 copies", 1, QStringList(513, me), 513},
        {"a recipient that is no member device", 1, {"1002:dev99"}, 1},
        {"fewer copies than recipients", 1, {me}, 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(test::await(server.rotate(QStringLiteral("g1"), QStringLiteral("k1"), c.epoch, c.devs,
                                               QList<QByteArray>(c.copies, QByteArray("copy")), true))
                         .isSuccess());
    }
    // None of the refused calls may leave a trace: the valid rotation below still uses key id k1
    // and epoch 1.
    EXPECT_TRUE(groups.currentKeyId(QStringLiteral("g1")).isEmpty());

    ASSERT_TRUE(test::await(server.rotate(QStringLiteral("g1"), QStringLiteral("k1"), 1, {me}, {QByteArray("mine")}, true))
                    .isSuccess());
    Result state = test::await(server.groupKey(QStringLiteral("g1"), QString()));
    ASSERT_TRUE(state.isSuccess());
    EXPECT_EQ(jsonText((*state.value())["keyid"]), QStringLiteral("k1"));
    // The JSON only says that a copy for this device exists; the copy's bytes come beside it as a
    // blob.
    EXPECT_EQ((*state.value())["hasmine"], Json(true));
    ASSERT_EQ(state.blobs().size(), 1);
    EXPECT_EQ(state.blobs().first().toByteArray(), QByteArray("mine"));

    // A member change: the epoch moves on and the key is stale under a hold.
    groups.membersChanged(QStringLiteral("g1"), 5000);
    state = test::await(server.groupKey(QStringLiteral("g1"), QString()));
    EXPECT_EQ((*state.value())["stale"], Json(true));
    EXPECT_EQ((*state.value())["holdms"], Json(5000));
    // The first rotation was for epoch 1; one member change moves it to 2, so a rotation made for
    // the old member list no longer fits.
    EXPECT_EQ((*state.value())["memberepoch"], Json(2));
    EXPECT_EQ(test::await(server.groupKey(QStringLiteral("g1"), QStringLiteral("nope"))).key(),
              QStringLiteral("verify.invalid_params"));
    EXPECT_EQ(test::await(server.groupKey(QStringLiteral("g2"), QStringLiteral("k1"))).key(),
              QStringLiteral("verify.not_group_member"));
}

}  // namespace im_e2e_keys_test
}  // namespace zk
