/*
 * Checks how addresses are built from the configured server, how the build number is parsed and
 * awaited, and how the presence of a network is judged. The server, time zone, build number and
 * probe are static state, so tests set what they rely on and the later ones put values back.
 * Addresses are compared as text and route tables are passed in as literals, so the outcome does
 * not hang on the machine's own network.
 */
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/helper_util.h"
#include "core/net/local_tz.h"
#include "core/net/network_util.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

class AddressesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::overrideServer(QUrl(QStringLiteral("https://api.example.test")));
        LocalTz::reset();
        LocalTz::setFetchName([]() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("Asia/Kuala_Lumpur"); });
        // The refresh has to finish before the query text is built, as it puts the zone name in
        // place. The offset is read back from LocalTz and not written out, because it need not be
        // the same on each machine or date.
        zk::test::await(LocalTz::refresh());
        tzQuery = QStringLiteral("tz=Asia/Kuala_Lumpur&tz_offset=") + QString::number(LocalTz::offset());
    }
    QString tzQuery;
};

TEST_F(AddressesTest, ServerConstants) {
    EXPECT_TRUE(Constants::secure());
    EXPECT_EQ(Constants::webScheme(), QStringLiteral("https"));
    EXPECT_EQ(Constants::wsScheme(), QStringLiteral("wss"));
    EXPECT_EQ(Constants::host(), QStringLiteral("api.example.test"));
    EXPECT_FALSE(Constants::port());
    // A plain http server turns the socket scheme into ws, and an explicit port is carried into
    // the built address.
    Constants::overrideServer(QUrl(QStringLiteral("http://127.0.0.1:18080")));
    EXPECT_EQ(Constants::wsScheme(), QStringLiteral("ws"));
    EXPECT_EQ(Constants::port(), 18080);
    EXPECT_EQ(HelperUtil::buildApiUri(QStringLiteral("http"), QStringLiteral("a")).toString(),
              QStringLiteral("http://127.0.0.1:18080/api/v1/a"));
}

TEST_F(AddressesTest, ApiAndAssetAddresses) {
    const QString https = QStringLiteral("https");
    EXPECT_EQ(HelperUtil::buildApiUri(https, QStringLiteral("/balance/transfer")).toString(),
              QStringLiteral("https://api.example.test/api/v1/balance/transfer"));
    // The backslash becomes a slash, and the doubled and trailing slashes go, so this spelling
    // ends at the same address as the one above.
    EXPECT_EQ(HelperUtil::buildApiUri(https, QStringLiteral("\\balance//transfer/")).toString(),
              QStringLiteral("https://api.example.test/api/v1/balance/transfer"));
    // The third argument adds the language as a last path segment and the time zone as the query.
    EXPECT_EQ(HelperUtil::buildApiUri(https, QStringLiteral("/pages/terms"), true).toString(),
              QStringLiteral("https://api.example.test/api/v1/pages/terms/en_US?") + tzQuery);
    // The caller's parameter comes first, then the language, then the zone. Here the language is a
    // query item, not a path segment.
    EXPECT_EQ(HelperUtil::buildApiUrl(QStringLiteral("wss"), QStringLiteral("KE"), QMap<QString, QString>{{"dt", "3"}}),
              QStringLiteral("wss://api.example.test/api/v1/KE?dt=3&lang=en_US&") + tzQuery);
    // Dot segments are dropped, not resolved. Resolving them would climb out of the prefix:
    // /api/v1/shop/../../admin/x is /api/admin/x.
    EXPECT_EQ(HelperUtil::buildApiUri(https, QStringLiteral("/shop/../../admin/./x")).toString(),
              QStringLiteral("https://api.example.test/api/v1/shop/admin/x"));
    // A question mark or hash inside the path is percent-encoded, so it starts neither a query nor
    // a fragment.
    EXPECT_EQ(HelperUtil::buildApiUri(https, QStringLiteral("/shop/a b?c#d")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://api.example.test/api/v1/shop/a%20b%3Fc%23d"));
    EXPECT_EQ(HelperUtil::buildAssetUri(https, QStringLiteral("res/locales/index.json")).toString(),
              QStringLiteral("https://api.example.test/res/locales/index.json"));
}

TEST(AppBuildTest, BuildNumberAndReadiness) {
    // The number after the plus counts, or the whole text when it is a bare number. Anything else
    // gives 0.
    EXPECT_EQ(AppBuild::parseBuild(QStringLiteral("1.4.0+217")), 217);
    EXPECT_EQ(AppBuild::parseBuild(QStringLiteral("218")), 218);
    EXPECT_EQ(AppBuild::parseBuild(QStringLiteral("1.4.0")), 0);
    EXPECT_EQ(AppBuild::parseBuild(QStringLiteral("1.4.0+beta")), 0);

    AppBuild::setBuild(0);
    zk::test::await(AppBuild::ready());  // nothing pending: at once

    // This read is never finished, so the wait can end only through its 30 ms limit, and the build
    // number stays 0.
    AppBuildRead never;
    AppBuild::setPending(&never);
    AppBuild::setWaitLimit(std::chrono::milliseconds(30));
    zk::test::await(AppBuild::ready());  // gives up after the limit
    EXPECT_EQ(AppBuild::build(), 0);

    AppBuildRead read;
    AppBuild::setPending(&read);
    AppBuild::setWaitLimit(std::chrono::milliseconds(60000));
    // The timer fires while await() turns the loop. The number is set before finish(), so it is in
    // place when the waiter resumes; the 60 s limit keeps the time-out from being what ends the
    // wait.
    QTimer::singleShot(0, &read, [&read] {
        AppBuild::setBuild(9);
        read.finish();
    });
    zk::test::await(AppBuild::ready());
    EXPECT_EQ(AppBuild::build(), 9);
    // Clearing a read that is no longer the pending one leaves the newer one in place. Both reads
    // are locals, so the pending pointer must be null before the test returns.
    AppBuild::clearPending(&never);
    EXPECT_EQ(AppBuild::pending(), &read);
    AppBuild::clearPending(&read);
    EXPECT_EQ(AppBuild::pending(), nullptr);
    AppBuild::setBuild(0);
    AppBuild::setWaitLimit(std::chrono::milliseconds(1000));
}

TEST(NetworkUtilTest, ConnectivityReports) {
    using K = NetworkUtil::ConnKind;
    EXPECT_FALSE(NetworkUtil::judge({K::none}));
    EXPECT_FALSE(NetworkUtil::judge({}));
    // One "none" outweighs the wifi beside it, and an empty report counts as no network.
    EXPECT_FALSE(NetworkUtil::judge({K::wifi, K::none}));
    EXPECT_TRUE(NetworkUtil::judge({K::ethernet}));
    // A probe that throws is taken as "there is a network", so a missing system service does not
    // block calls.
    NetworkUtil::setProbe([]() -> QList<K> { throw std::runtime_error("no service"); });
    EXPECT_TRUE(zk::test::await(NetworkUtil::hasNetwork()));
    NetworkUtil::setProbe({});
}

namespace network_util_test_ns {

const QByteArray kV4Head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// A route line of /proc/net/route.
QByteArray v4(const char* dest, const char* flags, const char* mask) {
    return QByteArray("eth0\t") + dest + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask + "\t0\t0\t0\n";
}
// A route line of /proc/net/ipv6_route.
QByteArray v6(const char* dest, const char* len, const char* flags, const char* dev) {
    // The prefix length is hex as well, so "40" means 64 bits.
    return QByteArray(dest) + " " + len + " 00000000000000000000000000000000 00 fd000000000000000000000000000001 " +
           "00000400 00000004 00000000 " + flags + "     " + dev + "\n";
}
const char* const kAny6 = "00000000000000000000000000000000";

}  // namespace network_util_test_ns

TEST(NetworkUtilTest, DefaultRouteFromTheKernelsTables) {
    using namespace network_util_test_ns;
    struct Case {
        const char* what;
        QByteArray ipv4;
        QByteArray ipv6;
        bool want;
    };
    // A default route needs a zero destination, a zero mask or prefix length, and the up flag,
    // which is bit 1: 0003 has it, 0002 and 00200200 do not. The torn lines have too few columns
    // and must be passed over.
    const QList<Case> cases = {
        {"nothing to read", {}, {}, false},
        {"header alone", kV4Head, {}, false},
        {"IPv4 default, up", kV4Head + v4("000200C0", "0001", "00FFFFFF") + v4("00000000", "0003", "00000000"), {}, true},
        {"IPv4 default, down", kV4Head + v4("00000000", "0002", "00000000"), {}, false},
        {"IPv4 local network only", kV4Head + v4("000200C0", "0001", "00FFFFFF"), {}, false},
        {"zero destination, narrower mask", kV4Head + v4("00000000", "0001", "000000FF"), {}, false},
        {"IPv6 default, up", kV4Head, v6(kAny6, "00", "00000003", "eth0"), true},
        {"IPv6 loopback's unreachable default", kV4Head, v6(kAny6, "00", "00200200", "lo"), false},
        {"IPv6 prefix route only", kV4Head, v6("fd000000000000000000000000000000", "40", "00000001", "eth0"), false},
        {"IPv6 default beside the unreachable one", {},
         v6(kAny6, "00", "00200200", "lo") + v6(kAny6, "00", "00000003", "eth0"), true},
        {"torn line", kV4Head + "eth0\t00000000\n", "0000 00\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(network_util_detail::defaultRouteIn(c.ipv4, c.ipv6), c.want) << c.what;
}

}  // namespace zk::test
