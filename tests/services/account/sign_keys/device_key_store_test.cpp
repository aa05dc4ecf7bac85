/*
 * Checks how DeviceKeyStore turns a native host's answers into keys, signatures and presence
 * values, with FakeDeviceKeyHost playing the native side. A test scripts the host with reply or
 * fail, calls the store through await, then compares the result and what the host recorded in
 * calls, count and lastArgs. The store asks isSupported ahead of its other host calls and keeps a
 * definite answer, so the host is scripted before the store is first used and table tests build a
 * new pair for each case. The last tests sign through NativeAdminKey and feed hand-built DER bytes
 * straight to the converter.
 */
#include "services/account/sign_keys/device_key_store.h"

#include "crypto/signer.h"
#include "platform/keys/native_admin_key.h"
#include "support/test_util.h"
#include "fake_device_key_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace zk {
namespace device_key_store_tests {

using sign_keys_test::FakeDeviceKeyHost;
using sign_keys_test::HostP256Key;
using zk::test::await;

const QString kSupported = QStringLiteral("isSupported");

// Returns the text of a DeviceKeyUnavailable so tests can compare the exact wording. Any other
// exception type passes through and fails the test, so a match also proves which type was thrown.
std::string unavailableText(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const DeviceKeyUnavailable& e) {
        return e.what();
    }
    // A sentinel rather than an empty string, so a missing throw shows up plainly in the failed
    // comparison.
    return "(nothing thrown)";
}

TEST(DeviceKeyStoreTest, HostWithoutNativeSideIsUnsupportedAndNeverThrows) {
    DeviceKeyStore store;  // this host registers no native side
    EXPECT_FALSE(await(store.isSupported()));
    EXPECT_EQ(await(store.presence()), DeviceKeyPresence::absent);
    EXPECT_EQ(await(store.generate()), QString());
    EXPECT_EQ(await(store.publicKey()), QString());
    EXPECT_EQ(await(store.sign(QByteArray("data"))), std::nullopt);
    EXPECT_EQ(await(store.isHardware()), std::nullopt);
    EXPECT_NO_THROW(await(store.deleteKey()));

    // The interface overloads take the alias first, so this covers a different entry point from
    // the one-argument sign above.
    DeviceKeyAccess& access = store;  // what the staff key backend sees
    EXPECT_EQ(await(access.generate(QStringLiteral("admin"))), QString());
    EXPECT_EQ(await(access.sign(QStringLiteral("admin"), QByteArray("data"))), std::nullopt);
}

// An answer that is missing, null or of the wrong type counts as a definite no. It is kept just
// like false, so later calls return their empty result without going back to the host.
TEST(DeviceKeyStoreTest, SupportAnswersOtherThanTrueAreCachedAndStopEveryCall) {
    struct Case {
        const char* name;
        std::function<void(FakeDeviceKeyHost&)> setup;
    };
    const std::vector<Case> cases = {
        {"missing implementation", [](FakeDeviceKeyHost&) {}},
        {"false", [](FakeDeviceKeyHost& h) { h.reply(kSupported, QVariant(false)); }},
        {"no answer", [](FakeDeviceKeyHost& h) { h.reply(kSupported, QVariant()); }},
        {"not a bool", [](FakeDeviceKeyHost& h) { h.reply(kSupported, QVariant(QStringLiteral("yes"))); }},
    };
    // The answer is cached in the store, so sharing one store between cases would let the first
    // case decide all the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceKeyHost host;
        c.setup(host);
        DeviceKeyStore store;
        EXPECT_EQ(await(store.presence()), DeviceKeyPresence::absent);
        EXPECT_EQ(await(store.generate()), QString());
        EXPECT_EQ(await(store.publicKey()), QString());
        EXPECT_EQ(await(store.sign(QByteArray("m"))), std::nullopt);
        EXPECT_EQ(await(store.isHardware()), std::nullopt);
        await(store.deleteKey());
        EXPECT_FALSE(await(store.isSupported()));
        // One question, asked once; nothing else reaches the host.
        ASSERT_EQ(host.calls.size(), 1u);
        // The size check above is an ASSERT, so this index is not reached when the list is empty.
        EXPECT_EQ(host.calls[0].method, kSupported);
    }
}

// An error from the support question is not an answer: isSupported reports false, but presence
// says unavailable rather than absent and key operations throw. Treating it as a plain no would
// make a busy device look like one without a key.
TEST(DeviceKeyStoreTest, FailingSupportQuestionIsUnavailableAndAskedAgain) {
    FakeDeviceKeyHost host;
    host.fail(kSupported, PlatformChannelError(QStringLiteral("boom"), QStringLiteral("enclave busy")));
    DeviceKeyStore store;

    EXPECT_FALSE(await(store.isSupported()));
    EXPECT_EQ(await(store.presence()), DeviceKeyPresence::unavailable);
    // The text names the host method that failed, here isSupported, and not the store method that
    // was called.
    EXPECT_EQ(unavailableText([&] { await(store.generate()); }),
              "DeviceKeyUnavailable: isSupported: PlatformChannelError(boom, enclave busy)");
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(unavailableText([&] { await(store.sign(QByteArray("m"))); }).rfind("DeviceKeyUnavailable: isSupported: ", 0),
              0u);
    // One question for each of the four calls above: isSupported, presence, generate and sign.
    EXPECT_EQ(host.count(kSupported), 4);

    // Nothing was cached: once the host answers, the key is used.
    host.reply(kSupported, QVariant(true));
    host.reply(QStringLiteral("generate"), QVariant(QStringLiteral("PUB")));
    EXPECT_EQ(await(store.generate()), QStringLiteral("ecdsa_p256:PUB"));
    EXPECT_EQ(await(store.generate()), QStringLiteral("ecdsa_p256:PUB"));
    // The first generate asks a fifth time and gets true; the second uses the kept answer, so the
    // count stays at 5.
    EXPECT_EQ(host.count(kSupported), 5);
}

TEST(DeviceKeyStoreTest, GenerateAndPublicKeySendTheAliasAndPrefixTheKind) {
    FakeDeviceKeyHost host;
    host.reply(kSupported, QVariant(true));
    host.reply(QStringLiteral("generate"), QVariant(QStringLiteral("GEN")));
    host.reply(QStringLiteral("publicKey"), QVariant(QStringLiteral("PUB")));
    DeviceKeyStore store;

    // The host returns only the key text; the store adds the ecdsa_p256: prefix that names the key
    // kind.
    EXPECT_EQ(await(store.generate()), QStringLiteral("ecdsa_p256:GEN"));
    EXPECT_FALSE(host.calls.back().args.isValid());  // the default key: no arguments
    EXPECT_EQ(await(store.generate(QStringLiteral("admin"))), QStringLiteral("ecdsa_p256:GEN"));
    EXPECT_EQ(host.lastArgs(QStringLiteral("generate")).value(QStringLiteral("alias")).toString(), QStringLiteral("admin"));
    EXPECT_EQ(await(store.publicKey()), QStringLiteral("ecdsa_p256:PUB"));
    // Unlike generate without an argument, publicKey without an argument does send an alias, and
    // it is admin.
    EXPECT_EQ(host.lastArgs(QStringLiteral("publicKey")).value(QStringLiteral("alias")).toString(), QStringLiteral("admin"));

    // Empty or missing answers give no key.
    for (const QVariant& empty : {QVariant(QString()), QVariant()}) {
        host.reply(QStringLiteral("generate"), empty);
        host.reply(QStringLiteral("publicKey"), empty);
        EXPECT_EQ(await(store.generate()), QString());
        EXPECT_EQ(await(store.publicKey()), QString());
    }

    // The new outcome replaces the earlier reply for the same method, so one host can move from
    // success to failure within a test.
    host.fail(QStringLiteral("generate"), PlatformChannelError(QStringLiteral("key_unavailable"), QStringLiteral("locked")));
    host.fail(QStringLiteral("publicKey"), std::runtime_error("lost"));
    EXPECT_EQ(unavailableText([&] { await(store.generate()); }),
              "DeviceKeyUnavailable: generate: PlatformChannelError(key_unavailable, locked)");
    // An ordinary exception is also reported as unavailable here, with its what() text after the
    // method name.
    EXPECT_EQ(unavailableText([&] { await(store.publicKey()); }), "DeviceKeyUnavailable: publicKey: lost");
    // A true answer is kept as well: all the calls above, including the failed ones, shared one
    // support question.
    EXPECT_EQ(host.count(kSupported), 1);
}

// Keeps absent apart from unavailable. A false or null answer to hasKey means there is no key,
// while an error or an unimplemented hasKey means the store could not find out. This differs from
// a missing isSupported, which leads to absent.
TEST(DeviceKeyStoreTest, PresenceFollowsHasKey) {
    struct Case {
        const char* name;
        std::function<void(FakeDeviceKeyHost&)> hasKey;
        DeviceKeyPresence expected;
    };
    const QString hasKey = QStringLiteral("hasKey");
    const std::vector<Case> cases = {
        {"true", [&](FakeDeviceKeyHost& h) { h.reply(hasKey, QVariant(true)); }, DeviceKeyPresence::present},
        {"false", [&](FakeDeviceKeyHost& h) { h.reply(hasKey, QVariant(false)); }, DeviceKeyPresence::absent},
        {"no answer", [&](FakeDeviceKeyHost& h) { h.reply(hasKey, QVariant()); }, DeviceKeyPresence::absent},
        {"platform error",
         [&](FakeDeviceKeyHost& h) { h.fail(hasKey, PlatformChannelError(QStringLiteral("x"))); },
         DeviceKeyPresence::unavailable},
        {"missing method", [](FakeDeviceKeyHost&) {}, DeviceKeyPresence::unavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceKeyHost host;
        host.reply(kSupported, QVariant(true));
        c.hasKey(host);
        DeviceKeyStore store;
        EXPECT_EQ(await(store.presence()), c.expected);
    }
}

TEST(DeviceKeyStoreTest, SignTurnsTheHostsDerSignatureIntoAVerifiableRawOne) {
    FakeDeviceKeyHost host;
    HostP256Key key;
    sign_keys_test::installWorkingHost(host, key);
    DeviceKeyStore store;
    const QByteArray message("sn|approve|nonce");

    // Run a few times: about half of all DER signatures carry a 0x00 sign byte.
    auto verifier = Signer::create(QStringLiteral("ecdsa_p256"));
    for (int i = 0; i < 8; ++i) {
        const auto signature = await(store.sign(message));
        ASSERT_TRUE(signature.has_value());
        // The signature is base64 text of r and s at 32 bytes each, so it decodes to 64 bytes
        // whatever length the DER form had.
        EXPECT_EQ(QByteArray::fromBase64(signature->toLatin1()).size(), 64);
        // The verifier takes the bare base64 key, without the ecdsa_p256: prefix that generate
        // adds.
        EXPECT_TRUE(await(verifier->verify(message, *signature, QString::fromLatin1(key.publicXY().toBase64()))));
    }
    const QVariantMap args = host.lastArgs(QStringLiteral("sign"));
    // The message crosses the channel as base64 text, so its bytes do not depend on any text
    // encoding.
    EXPECT_EQ(args.value(QStringLiteral("data")).toString(), QString::fromLatin1(message.toBase64()));
    EXPECT_FALSE(args.contains(QStringLiteral("alias")));

    DeviceKeyAccess& access = store;
    ASSERT_TRUE(await(access.sign(QStringLiteral("admin"), message)).has_value());
    EXPECT_EQ(host.lastArgs(QStringLiteral("sign")).value(QStringLiteral("alias")).toString(), QStringLiteral("admin"));
}

// Sign reports most failures as an empty optional. Only the platform code key_unavailable becomes
// an exception, so a caller can tell a locked key from a signature that was refused or malformed.
TEST(DeviceKeyStoreTest, SignFailuresGiveNothingExceptKeyUnavailable) {
    struct Case {
        const char* name;
        std::function<void(FakeDeviceKeyHost&)> setup;
    };
    const QString sign = QStringLiteral("sign");
    // Two zero integers followed by a stray ff: the outer length 6 covers 8 bytes in total, but
    // there are 9, so the conversion to raw form refuses it.
    const QByteArray notDer = QByteArray::fromHex("3006020100020100ff");
    const std::vector<Case> cases = {
        {"empty", [&](FakeDeviceKeyHost& h) { h.reply(sign, QVariant(QString())); }},
        {"no answer", [&](FakeDeviceKeyHost& h) { h.reply(sign, QVariant()); }},
        {"not base64", [&](FakeDeviceKeyHost& h) { h.reply(sign, QVariant(QStringLiteral("%%%"))); }},
        {"not DER", [&](FakeDeviceKeyHost& h) { h.reply(sign, QVariant(QString::fromLatin1(notDer.toBase64()))); }},
        {"other platform error",
         [&](FakeDeviceKeyHost& h) { h.fail(sign, PlatformChannelError(QStringLiteral("cancelled"), QStringLiteral("no"))); }},
        {"other error", [&](FakeDeviceKeyHost& h) { h.fail(sign, std::runtime_error("crash")); }},
        {"missing method", [](FakeDeviceKeyHost&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceKeyHost host;
        host.reply(kSupported, QVariant(true));
        c.setup(host);
        DeviceKeyStore store;
        EXPECT_EQ(await(store.sign(QByteArray("m"))), std::nullopt);
    }

    FakeDeviceKeyHost host;
    host.reply(kSupported, QVariant(true));
    host.fail(sign, PlatformChannelError(QStringLiteral("key_unavailable"), QStringLiteral("user locked the enclave")));
    DeviceKeyStore store;
    // For sign the text carries only the platform message, whereas generate includes the whole
    // PlatformChannelError form with its code.
    EXPECT_EQ(unavailableText([&] { await(store.sign(QByteArray("m"))); }),
              "DeviceKeyUnavailable: sign: user locked the enclave");
}

TEST(DeviceKeyStoreTest, IsHardwareAsksAboutTheStaffKey) {
    struct Case {
        const char* name;
        std::function<void(FakeDeviceKeyHost&)> setup;
        // Three outcomes: true, false, and nullopt for a host that gives no usable answer, so
        // unknown is not mistaken for software-backed.
        std::optional<bool> expected;
    };
    const QString method = QStringLiteral("isHardware");
    const std::vector<Case> cases = {
        {"true", [&](FakeDeviceKeyHost& h) { h.reply(method, QVariant(true)); }, true},
        {"false", [&](FakeDeviceKeyHost& h) { h.reply(method, QVariant(false)); }, false},
        {"no answer", [&](FakeDeviceKeyHost& h) { h.reply(method, QVariant()); }, std::nullopt},
        {"missing method", [](FakeDeviceKeyHost&) {}, std::nullopt},
        {"other platform error",
         [&](FakeDeviceKeyHost& h) { h.fail(method, PlatformChannelError(QStringLiteral("x"))); },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceKeyHost host;
        host.reply(kSupported, QVariant(true));
        c.setup(host);
        DeviceKeyStore store;
        EXPECT_EQ(await(store.isHardware()), c.expected);
        // This holds for the failing and missing cases too, because the fake records a call even
        // when it has no reply for it.
        EXPECT_EQ(host.lastArgs(method).value(QStringLiteral("alias")).toString(), QStringLiteral("admin"));
    }

    FakeDeviceKeyHost host;
    host.reply(kSupported, QVariant(true));
    DeviceKeyStore store;
    host.fail(method, PlatformChannelError(QStringLiteral("key_unavailable"), QStringLiteral("locked")));
    EXPECT_EQ(unavailableText([&] { await(store.isHardware()); }), "DeviceKeyUnavailable: isHardware: locked");
    host.fail(method, std::runtime_error("codec"));
    // Errors that do not come from the platform channel reach the caller here, while sign turns
    // the same type into nullopt.
    EXPECT_THROW(await(store.isHardware()), std::runtime_error);
}

// Even key_unavailable, which makes sign and isHardware throw, is dropped here. The alias check
// proves the request was sent, so the silence does not come from skipping the call.
TEST(DeviceKeyStoreTest, DeleteRemovesTheStaffKeyAndSwallowsErrors) {
    FakeDeviceKeyHost host;
    host.reply(kSupported, QVariant(true));
    host.fail(QStringLiteral("delete"), PlatformChannelError(QStringLiteral("key_unavailable")));
    DeviceKeyStore store;
    EXPECT_NO_THROW(await(store.deleteKey()));
    EXPECT_EQ(host.lastArgs(QStringLiteral("delete")).value(QStringLiteral("alias")).toString(), QStringLiteral("admin"));
}

// Runs the whole path from NativeAdminKey through a real DeviceKeyStore to the fake host, and
// checks the result with the public key the host holds.
TEST(DeviceKeyStoreTest, StaffKeyBackendSignsWithTheDeviceKey) {
    FakeDeviceKeyHost host;
    HostP256Key key;
    sign_keys_test::installWorkingHost(host, key);
    host.reply(QStringLiteral("isHardware"), QVariant(true));
    NativeAdminKey backend(AdminKeyEnvironment{std::make_shared<DeviceKeyStore>(), nullptr, {}});

    EXPECT_EQ(await(backend.kind()), AdminKeyKind::hardware);
    EXPECT_EQ(await(backend.generate()), QStringLiteral("ecdsa_p256:") + QString::fromLatin1(key.publicXY().toBase64()));
    const QByteArray message("POST /api/v1/admin/x");
    const auto signature = await(backend.sign(message));
    ASSERT_TRUE(signature.has_value());
    auto verifier = Signer::create(QStringLiteral("ecdsa_p256"));
    // The backend returns raw signature bytes, unlike the store's base64 text, so they are encoded
    // before being handed to the verifier.
    EXPECT_TRUE(await(verifier->verify(message, QString::fromLatin1(signature->toBase64()),
                                       QString::fromLatin1(key.publicXY().toBase64()))));
    EXPECT_EQ(host.lastArgs(QStringLiteral("sign")).value(QStringLiteral("alias")).toString(), QStringLiteral("admin"));
}

// DER helpers: a short-form INTEGER and SEQUENCE.
QByteArray derInt(const QByteArray& value) { return QByteArray("\x02", 1) + char(value.size()) + value; }
// The length is written as one byte, which is right only up to 127 bytes of content; the largest
// body built with it here is 35 + 34 = 69. Neither helper adds a sign byte, so callers prepend
// 0x00 themselves.
QByteArray derSeq(const QByteArray& content) { return QByteArray("\x30", 1) + char(content.size()) + content; }

TEST(DeviceKeyStoreTest, DerToRawSignature) {
    // The top bit of 0x11 and of 0x22 is clear, so these values need no sign byte and stay at 32
    // bytes in DER.
    const QByteArray r32(32, '\x11');
    const QByteArray s32(32, '\x22');
    const QByteArray rHigh = QByteArray(1, '\x80') + QByteArray(31, '\x33');  // needs a 0x00 sign byte in DER
    const QByteArray s31(31, '\x44');
    const QByteArray pairBody = derInt(QByteArray(1, '\0') + rHigh) + derInt(s32);  // 35 + 34 = 69 = 0x45

    struct Case {
        const char* name;
        QByteArray der;
        std::optional<QByteArray> raw;
    };
    // Each refused input breaks one rule. With a 69-byte body, outer length 0x44 leaves a byte
    // over and 0x46 runs past the end. In the extra byte case 0x46 does match the 70 bytes
    // present, so only checking that s ends the sequence catches it. In the past the end case,
    // 0x21 claims 33 bytes where 32 remain. Two zero integers take 8 bytes, the shortest accepted
    // form. Literals pass their size explicitly because one contains a zero byte, where a C string
    // would stop.
    const std::vector<Case> cases = {
        {"sign byte dropped", QByteArray("\x30\x45", 2) + pairBody, rHigh + s32},
        {"short integer padded", derSeq(derInt(r32) + derInt(s31)), r32 + QByteArray(1, '\0') + s31},
        {"zero integers", QByteArray::fromHex("3006020100020100"), QByteArray(64, '\0')},
        {"long form 0x81",
         QByteArray("\x30\x81\x46", 3) + derInt(QByteArray(1, '\0') + rHigh) + derInt(QByteArray(1, '\0') + rHigh),
         rHigh + rHigh},
        {"long form 0x82 refused", QByteArray("\x30\x82\x00\x45", 4) + pairBody, std::nullopt},
        {"outer length too small", QByteArray("\x30\x44", 2) + pairBody, std::nullopt},
        {"outer length too large", QByteArray("\x30\x46", 2) + pairBody, std::nullopt},
        {"extra byte after s", QByteArray("\x30\x46", 2) + pairBody + QByteArray(1, '\0'), std::nullopt},
        {"33 significant bytes", derSeq(derInt(QByteArray(1, '\x01') + r32) + derInt(s32)), std::nullopt},
        {"shorter than 8 bytes", QByteArray::fromHex("30050201000201"), std::nullopt},
        {"not a sequence", QByteArray::fromHex("3106020100020100"), std::nullopt},
        {"not an integer", QByteArray::fromHex("3006030100020100"), std::nullopt},
        {"empty integer", QByteArray::fromHex("3006020002020101"), std::nullopt},
        {"integer past the end", derSeq(derInt(r32) + QByteArray::fromHex("0221") + s32), std::nullopt},
        {"missing s", derSeq(derInt(r32)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing optionals checks both things at once: a refused input must give nullopt, and
        // an accepted one must match all 64 bytes, including the leading zero that pads a 31-byte
        // s.
        EXPECT_EQ(DeviceKeyStore::derToRawSignature(c.der), c.raw);
    }
}

}  // namespace device_key_store_tests
}  // namespace zk
