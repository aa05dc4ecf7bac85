// Reading the IM engine's envelopes: what is a whole direct or group envelope,
// and the parts a direct one names.
#include "crypto/im_envelope.h"

#include <gtest/gtest.h>

namespace zk {
namespace im_envelope_test {

// Takes ints so that values from 0x80 up can be listed without a narrowing error; the cast keeps
// the low byte.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

// The fixed 36 bytes of a direct envelope: generation 2, kind 1, a 32-byte sender key and the
// entry count as two bytes, high byte first. header(3) ends in 00 03.
QByteArray header(int count) {
    return bytes({0x02, 0x01}) + QByteArray(32, 'S') + bytes({count >> 8, count & 0xff});
}

// One recipient: a one-byte key length, the key, a two-byte big-endian length and the wrapped key.
// For "1001:a" and "one" that is 1 + 6 + 2 + 3 = 12 bytes.
QByteArray entry(const QByteArray& key, const QByteArray& wrapped) {
    return bytes({int(key.size())}) + key + bytes({int(wrapped.size() >> 8), int(wrapped.size() & 0xff)}) + wrapped;
}

// Whatever follows the counted entries is the body, so it may be empty, but a count or length that
// runs past the end disqualifies the input.
TEST(ImEnvelope, WhatIsADirectEnvelope) {
    const struct {
        const char* name;
        QByteArray input;
        bool direct;
    } cases[] = {
        {"the smallest: no entries, no body", header(0), true},
        {"one entry and a body", header(1) + entry("1001:d1", "wrap") + "body", true},
        {"35 bytes", header(0).left(35), false},
        {"another generation", bytes({0x03, 0x01}) + header(0).mid(2), false},
        {"a group kind", bytes({0x02, 0x02}) + header(0).mid(2), false},
        {"more entries counted than present", header(2) + entry("1001:d1", "wrap"), false},
        {"a wrapped key cut short", header(1) + entry("1001:d1", "wrap").chopped(1), false},
        {"a recipient key that is not UTF-8", header(1) + entry(bytes({0xff, 0xfe}), "wrap"), false},
        {"plain text", QByteArray("hello there, this is a plain text body of some length"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(im_envelope::isDirect(c.input), c.direct);
    }
}

// The repeated "1001:a" keeps its first position and takes its last value, so three entries on the
// wire become two.
TEST(ImEnvelope, ADirectEnvelopeNamesItsRecipientsInOrderAndARepeatReplaces) {
    const QByteArray input = header(3) + entry("1001:a", "one") + entry("1002:b", "two") + entry("1001:a", "three") + "body";
    const auto env = im_envelope::parseDirect(input);
    ASSERT_TRUE(env);
    EXPECT_EQ(env->senderKey, QByteArray(32, 'S'));
    ASSERT_EQ(env->entries.size(), 2);
    EXPECT_EQ(env->entries[0].first, QStringLiteral("1001:a"));
    EXPECT_EQ(env->entries[0].second, QByteArrayView("three"));
    EXPECT_EQ(env->entries[1].first, QStringLiteral("1002:b"));
    EXPECT_EQ(env->body, QByteArrayView("body"));
}

TEST(ImEnvelope, AGroupEnvelopeNamesItsKey) {
    // After the two kind bytes comes a one-byte key id length, the id and the body; the cut case
    // promises 5 bytes and has 2.
    const struct {
        const char* name;
        QByteArray input;
        QString keyId;
        bool parses;
    } cases[] = {
        {"a key id and a body", bytes({0x02, 0x02, 2}) + "k1" + "body", QStringLiteral("k1"), true},
        {"no key id", bytes({0x02, 0x02, 0}) + "body", QString(), true},
        {"a key id cut short", bytes({0x02, 0x02, 5}) + "k1", QString(), false},
        {"a direct kind", header(0), QString(), false},
        {"two bytes", bytes({0x02, 0x02}), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(im_envelope::parseGroup(c.input).has_value(), c.parses);
        // An empty id comes back both for an envelope without one and for input that does not
        // parse; only parseGroup tells them apart.
        EXPECT_EQ(im_envelope::groupKeyIdOf(c.input), c.keyId);
    }
}

}  // namespace im_envelope_test
}  // namespace zk
