// The kit's media interfaces as the file pipeline fills them: uploads through
// the file service against the test peer, bank logos through the bank-logo
// cache from the peer's object store, and the stored volume choice.
#include "services/files/kit_media_ports.h"

#include "file_peer_fixture.h"

#include "core/kv_box.h"
#include "services/files/url_media_cache.h"
#include "widgets/bank_logo.h"
#include "widgets/block_media_services.h"
#include "widgets/video_player_port.h"

#include <QTemporaryDir>

namespace zk::test {
namespace kit_media_ports_test {

class KitMediaPortsTest : public FilePeerFixture {
protected:
    void SetUp() override {
        FilePeerFixture::SetUp();
        KvBox::closeAll();
        KvBox::setDirectory(boxes.path());
        Registry::instance().bind<FileService>(service.get());
        registerKitMediaPorts();
    }
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
        FilePeerFixture::TearDown();
    }
    QTemporaryDir boxes;
};

TEST_F(KitMediaPortsTest, UploadsGiveTheStoredFileKey) {
    BlockUploads* uploads = tryFind<BlockUploads>();
    ASSERT_NE(uploads, nullptr);
    QList<double> progress;
    const auto key =
        await(uploads->upload(pattern(3000), "image/png", "a.png", "ugc", [&](double f) { progress << f; }));
    ASSERT_TRUE(key);
    EXPECT_TRUE(files.files().contains(*key));
    EXPECT_EQ(progress.last(), 1.0);

    const auto scoped =
        await(uploads->uploadScoped(false, pattern(2000), "image/png", {{"storeId", "s-1"}}, "b.png", "ugc", {}));
    ASSERT_TRUE(scoped);
    EXPECT_TRUE(files.files().contains(*scoped));
    EXPECT_NE(*scoped, *key);

    // Without a file service there is nothing to upload with.
    Registry::instance().bind<FileService>(nullptr);
    EXPECT_EQ(await(uploads->upload(pattern(10), "image/png", "c.png", "ugc", {})), std::nullopt);
}

TEST_F(KitMediaPortsTest, BankLogosComeFromTheBankLogoCache) {
    BankLogoSource* logos = tryFind<BankLogoSource>();
    ASSERT_NE(logos, nullptr);
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(64, 'p');
    store.servePlain("/logos/b.png", png, {}, "image/png");
    QUrl u = store.baseUrl();
    u.setPath("/logos/b.png");
    const QString url = u.toString();

    auto cancelled = std::make_shared<BankLogoCancel>();
    cancelled->cancel();
    EXPECT_EQ(await(logos->load(url, cancelled)), std::nullopt);
    EXPECT_EQ(logos->memory(url), std::nullopt);

    EXPECT_EQ(await(logos->load(url, std::make_shared<BankLogoCancel>())), png);
    EXPECT_EQ(logos->memory(url), png) << "held by the shared bank-logo cache";
    EXPECT_EQ(UrlMediaCache::bankLogos().memory(url), png);
}

}  // namespace kit_media_ports_test
}  // namespace zk::test
