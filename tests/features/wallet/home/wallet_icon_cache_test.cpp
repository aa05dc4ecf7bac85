// Remote coin icons end to end: a token's icon under the configuration's https
// icon base comes over TLS through the wallet icon cache into the row's icon;
// a rebuilt row shows it from memory without a download; an icon too large,
// on another origin or of an unreviewed token is never drawn.
#include "services/files/url_media_cache.h"
#include "services/files/wallet_icon_cache.h"

#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "platform/pinning/test_tls_fixture.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"

#include <QBuffer>
#include <QImage>
#include <QSslConfiguration>

#include <gtest/gtest.h>

namespace zk {
namespace {

// A TLS handshake with a fresh trust store takes seconds on a busy machine.
constexpr int kIconWaitMs = 30000;

QByteArray pngOf(QColor colour, int side = 64) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class WalletIconCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (s_cert) return;
        s_cert = new test::TestCert(test::makeTestCert());
        // The icon host's self-signed certificate is trusted like a deployment root.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(s_cert->cert);
        QSslConfiguration::setDefaultConfiguration(config);
    }
    void SetUp() override { kitPorts().walletIcons = &source; }
    void TearDown() override { kitPorts().walletIcons = nullptr; }

    WalletToken token(const QString& symbol, const QString& icon, int user = 0) const {
        WalletToken t;
        t.symbol = symbol;
        t.contract = QStringLiteral("0x") + symbol;
        t.icon = icon;
        t.user = user;
        return t;
    }
    QString base() const { return server.origin() + QStringLiteral("/icons/"); }
    QColor centre(CryptoIcon& icon) {
        return icon.grab().toImage().pixelColor(icon.width() / 2, icon.height() / 2);
    }

    static inline test::TestCert* s_cert = nullptr;
    test::ManualTime time;
    UrlMediaCaches caches{nullptr, time.source()};
    WalletIconCache source{caches.walletIcons()};
    test::TlsFileServer server{*s_cert};
};

TEST_F(WalletIconCacheTest, AnIconUnderTheBaseComesOverTlsOnceAndARebuiltRowShowsItFromMemory) {
    server.serve("/icons/abc.png", pngOf(Qt::red));
    const WalletToken abc = token(QStringLiteral("ABC"), base() + QStringLiteral("abc.png"));
    std::unique_ptr<CryptoIcon> first(CryptoIcon::token(abc, std::nullopt, {}, base()));
    EXPECT_FALSE(first->hasPicture()) << "the initial shows while the icon loads";
    ASSERT_TRUE(test::spinUntil([&] { return first->hasPicture(); }, kIconWaitMs));
    EXPECT_EQ(centre(*first), QColor(Qt::red));
    EXPECT_EQ(caches.walletIcons().memory(abc.icon), pngOf(Qt::red));

    std::unique_ptr<CryptoIcon> rebuilt(CryptoIcon::token(abc, std::nullopt, {}, base()));
    EXPECT_TRUE(rebuilt->hasPicture()) << "a rebuilt row draws the icon in its first frame";
    EXPECT_EQ(server.hits("/icons/abc.png"), 1);

    // A row whose address changes while its download runs shows the new icon only.
    server.serve("/icons/red.png", pngOf(Qt::red));
    server.serve("/icons/blue.png", pngOf(Qt::blue));
    std::unique_ptr<CryptoIcon> moved(CryptoIcon::token(token(QStringLiteral("RED"), base() + QStringLiteral("red.png")),
                                                        std::nullopt, {}, base()));
    moved->setRemoteUrl(base() + QStringLiteral("blue.png"));
    ASSERT_TRUE(test::spinUntil([&] { return moved->hasPicture(); }, kIconWaitMs));
    EXPECT_EQ(centre(*moved), QColor(Qt::blue));
}

TEST_F(WalletIconCacheTest, TooLargeForeignUnreviewedAndFailedIconsKeepTheFallback) {
    test::TlsFileServer other(*s_cert);
    other.serve("/icons/usdt.png", pngOf(Qt::green));
    QByteArray large = pngOf(Qt::blue);
    large.append(QByteArray(512 * 1024, 'x'));
    server.serve("/icons/big.png", large);
    server.serve("/icons/usdt.png", pngOf(Qt::green));

    // The too-large and the missing icon are asked once; a later row remembers the failure.
    for (const char* path : {"/icons/big.png", "/icons/gone.png"}) {
        const WalletToken t = token(QStringLiteral("BIG"), server.origin() + QString::fromLatin1(path));
        std::unique_ptr<CryptoIcon> icon(CryptoIcon::token(t, std::nullopt, {}, base()));
        EXPECT_EQ(icon->remoteUrl(), t.icon) << "under the base: it is asked";
        // Joins the row's download (one per address) and ends with it.
        EXPECT_EQ(test::await(source.load(t.icon, DownloadCancel())), std::nullopt) << path;
        EXPECT_EQ(server.hits(path), 1) << path;
        std::unique_ptr<CryptoIcon> later(CryptoIcon::token(t, std::nullopt, {}, base()));
        EXPECT_EQ(test::await(source.load(t.icon, DownloadCancel())), std::nullopt) << path;
        EXPECT_FALSE(icon->hasPicture() || later->hasPicture()) << path;
        EXPECT_EQ(server.hits(path), 1) << "a failed address is not fetched again: " << path;
    }
    // Another origin (other port), and an unreviewed token named like a listed one: nothing fetched.
    const QString foreign = other.origin() + QStringLiteral("/icons/usdt.png");
    std::unique_ptr<CryptoIcon> borrowed(CryptoIcon::token(token(QStringLiteral("USDT"), foreign), std::nullopt, {}, base()));
    EXPECT_TRUE(borrowed->remoteUrl().isEmpty());
    std::unique_ptr<CryptoIcon> imitation(
        CryptoIcon::token(token(QStringLiteral("USDT"), base() + QStringLiteral("usdt.png"), 2), std::nullopt, {}, base()));
    EXPECT_TRUE(imitation->remoteUrl().isEmpty());
    EXPECT_FALSE(imitation->asset()) << "the imitation gets its initial";
    imitation->setRemoteUrl(base() + QStringLiteral("usdt.png"));
    EXPECT_TRUE(imitation->remoteUrl().isEmpty()) << "an unreviewed token takes no address later either";
    EXPECT_EQ(other.hits("/icons/usdt.png"), 0);
    EXPECT_EQ(server.hits("/icons/usdt.png"), 0);
}

}  // namespace
}  // namespace zk
