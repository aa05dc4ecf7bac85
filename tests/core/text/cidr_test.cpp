/*
 * Checks how address and network texts are read, brought to one canonical form, compared and
 * matched against an allow list. Parsing clears the bits beyond the prefix and gives a bare
 * address a full-length one, so different spellings of a network compare and hash alike.
 * Containment is then tested on address bytes of the same family. Qt's own subnet check serves as
 * a second opinion, and the last test splits a pasted list into separate texts.
 */
#include "core/text/cidr.h"

#include <QHostAddress>
#include <QSet>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Gives a marker text for a refused input, so a failing row shows up as a mismatch instead of
// dereferencing an empty optional.
QString canon(const QString& text) {
    const auto c = Cidr::parse(text);
    return c ? c->toString() : QStringLiteral("<none>");
}

// The text must be an address the parser accepts, as the result is dereferenced unchecked.
QByteArray addr(const char* text) { return *Cidr::parseAddress(QString::fromLatin1(text)); }

TEST(CidrTest, CanonicalTexts) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"10.1.2.3/8", "10.0.0.0/8"},
        {"192.168.1.77/24", "192.168.1.0/24"},
        {"10.0.0.1", "10.0.0.1/32"},
        {"  10.0.0.0/8  ", "10.0.0.0/8"},
        {"10.0.0.0/ 8", "10.0.0.0/8"},
        {"10.0.0.0/0x8", "10.0.0.0/8"},
        {"10.0.0.0/-0", "0.0.0.0/0"},
        {"0.0.0.0/0", "0.0.0.0/0"},
        {"255.255.255.255/31", "255.255.255.254/31"},
        {"10.200.0.0/9", "10.128.0.0/9"},
        // mapped IPv4 becomes IPv4 at /96 and longer only
        {"::ffff:10.1.0.0/112", "10.1.0.0/16"},
        {"::ffff:1.2.3.4", "1.2.3.4/32"},
        {"::ffff:0:0/96", "0.0.0.0/0"},
        {"::ffff:0:0/80", "::/80"},
        // the longest zero run is shortened, the first of equal runs wins, a lone zero stays
        {"2001:0DB8:0:0:0:0:0:1", "2001:db8::1/128"},
        {"1:0:0:1:0:0:0:1", "1:0:0:1::1/128"},
        {"1:0:0:1:1:0:0:1", "1::1:1:0:0:1/128"},
        {"1:0:1:1:1:1:1:1", "1:0:1:1:1:1:1:1/128"},
        {"::", "::/128"},
        {"::/0", "::/0"},
        {"::1", "::1/128"},
        {"2001:db8::", "2001:db8::/128"},
        {"2001:db8:abcd:12::/33", "2001:db8:8000::/33"},
        {"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:102:304/128"},
        {"::1.2.3.4", "::102:304/128"},
        {"1::", "1::/128"},
        {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0/128"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(canon(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(CidrTest, RefusedTexts) {
    const char* const refused[] = {
        "", "   ", "fe80::1%en0", "10.0.0.0/33", "::/129", "10.0.0.0/-1", "10.0.0.0/+8", " 10.0.0.0/ +8",
        "10.0.0.0/", "10.0.0.0/8/9", "256.1.1.1", "010.0.0.1", "00.0.0.1", "1.2.3", "1.2.3.4.5",
        "1.2.3.4:80", "10.0.0.0 /8", "1::2::3", "12345::1", "::ffff:010.0.0.1", "1:::2", ":1::",
        "::1:", "1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7", "1:2:3:4:5:6:7:8::", "[::1]", "g::1",
        "1.2.3.4/0x", "1.2.3.4/8x", "1.2.3.4/99999999999999999999", "1.2.3.4::", "::1.2.3.4:1",
        "1.2.3.-4", "１.2.3.4", "1.2.3.4/８", "abc", "/8", "1:2:3:4:5:6:7:1.2.3.4",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(Cidr::parse(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(CidrTest, EqualityHashAndSize) {
    EXPECT_EQ(*Cidr::parse(QStringLiteral("10.1.2.3/8")), *Cidr::parse(QStringLiteral("10.0.0.0/8")));
    // Both cover their whole family, yet an IPv4 network never equals an IPv6 one.
    EXPECT_NE(*Cidr::parse(QStringLiteral("0.0.0.0/0")), *Cidr::parse(QStringLiteral("::/0")));
    EXPECT_NE(*Cidr::parse(QStringLiteral("10.0.0.0/8")), *Cidr::parse(QStringLiteral("10.0.0.0/9")));
    // Keeping one element takes equal hashes as well as equality.
    QSet<Cidr> set{*Cidr::parse(QStringLiteral("10.1.2.3/8")), *Cidr::parse(QStringLiteral("10.0.0.0/8"))};
    EXPECT_EQ(set.size(), 1);

    const auto host = *Cidr::parse(QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(host.isHost());
    EXPECT_EQ(host.sizeText(), QStringLiteral("1"));
    EXPECT_FALSE(Cidr::parse(QStringLiteral("10.0.0.0/31"))->isHost());
    // 2^32 addresses; the 2^128 below is beyond any 64-bit integer, so it can only be compared as
    // text.
    EXPECT_EQ(Cidr::parse(QStringLiteral("0.0.0.0/0"))->sizeText(), QStringLiteral("4294967296"));
    EXPECT_EQ(Cidr::parse(QStringLiteral("::/0"))->sizeText(),
              QStringLiteral("340282366920938463463374607431768211456"));
    EXPECT_TRUE(Cidr::parse(QStringLiteral("::1"))->isHost());
}

TEST(CidrTest, ContainsAndAllowsAddress) {
    const Cidr ten = *Cidr::parse(QStringLiteral("10.0.0.0/8"));
    const Cidr doc = *Cidr::parse(QStringLiteral("2001:db8::/32"));
    EXPECT_TRUE(ten.contains(addr("10.255.255.255")));
    EXPECT_TRUE(ten.contains(addr("10.0.0.0")));
    EXPECT_FALSE(ten.contains(addr("11.0.0.0")));
    EXPECT_FALSE(ten.contains(addr("::a00:1")));
    EXPECT_FALSE(doc.contains(addr("10.0.0.1")));
    EXPECT_TRUE(doc.contains(addr("2001:db8:ffff::1")));
    EXPECT_FALSE(doc.contains(addr("2001:db9::")));
    EXPECT_TRUE(Cidr::parse(QStringLiteral("0.0.0.0/0"))->contains(addr("1.2.3.4")));
    EXPECT_FALSE(ten.contains(QByteArray()));

    EXPECT_EQ(addr("::ffff:10.0.0.1").size(), 4);
    EXPECT_FALSE(Cidr::parseAddress(QStringLiteral("1.2.3.4/32")).has_value());
    EXPECT_FALSE(Cidr::parseAddress(QStringLiteral("fe80::1%en0")).has_value());

    const QList<Cidr> list{ten, doc};
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"10.0.0.1", true}, {"::ffff:10.0.0.1", true}, {" 10.9.9.9 ", true}, {"2001:db8::5", true},
        {"11.0.0.1", false}, {"", false}, {"1.2.3.4/32", false}, {"10.0.0.1/32", false}, {"garbage", false},
    };
    for (const Case& c : cases) EXPECT_EQ(allowsAddress(list, QString::fromLatin1(c.address)), c.allowed) << c.address;
    // An empty list allows everything, even text that is no address; once the list has entries,
    // unreadable text is refused.
    for (const char* any : {"", "garbage", "1.2.3.4/32", "10.0.0.1"}) {
        EXPECT_TRUE(allowsAddress({}, QString::fromLatin1(any))) << any;
    }
}

// Our own parser against the platform's for the texts both must read the same way.
TEST(CidrTest, AgreesWithQHostAddress) {
    const char* const texts[] = {"10.0.0.0/8", "192.168.1.77/24", "2001:db8::/32", "2001:db8:abcd:12::/33",
                                 "::/0", "fe80::/10", "1.2.3.4", "::1"};
    // Several probes sit close to a boundary: 2001:db8:abcd:12::/33 has its 33rd bit set, so
    // 2001:db8:8000::1 is inside and 2001:db8::1 outside.
    const char* const probes[] = {"10.1.1.1", "192.168.1.5", "192.168.2.5", "2001:db8::1", "2001:db8:8000::1",
                                  "fe80::1", "fe00::1", "1.2.3.4", "1.2.3.5", "::1", "::2"};
    for (const char* t : texts) {
        const Cidr c = *Cidr::parse(QString::fromLatin1(t));
        // A bare address is replaced by its canonical text, which spells out the /32 or /128, so
        // both sides work with the same prefix length.
        const auto subnet = QHostAddress::parseSubnet(QString::fromLatin1(t).contains(QLatin1Char('/'))
                                                          ? QString::fromLatin1(t)
                                                          : c.toString());
        for (const char* p : probes) {
            const QHostAddress host(QString::fromLatin1(p));
            EXPECT_EQ(c.contains(addr(p)), host.isInSubnet(subnet)) << t << " " << p;
        }
    }
}

TEST(CidrTest, SplitInput) {
    // The escapes here and below are the fullwidth comma, the ideographic comma and the fullwidth
    // semicolon, which separate just like their ASCII counterparts. Neighbouring separators leave
    // no empty entries.
    EXPECT_EQ(splitCidrInput(QStringLiteral("10.0.0.0/8\uFF0C192.168.1.1; ::1\n")),
              (QStringList{QStringLiteral("10.0.0.0/8"), QStringLiteral("192.168.1.1"), QStringLiteral("::1")}));
    EXPECT_EQ(splitCidrInput(QStringLiteral("a\u3001b\uFF1Bc,,d\t e")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("e")}));
    EXPECT_TRUE(splitCidrInput(QStringLiteral(" ,;\uFF0C\uFF1B\u3001\n ")).isEmpty());
    EXPECT_TRUE(splitCidrInput(QString()).isEmpty());
}

}  // namespace
}  // namespace zk
