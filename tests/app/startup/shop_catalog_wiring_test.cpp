// The shared catalogue as the composed app builds it, over the real transport
// against the test peer: a pushed "shop_catalog" message opens the store's
// submissions with the named one focused; the store console leads the owner to
// the catalogue search, whose results come from the catalogue; the product
// editor's catalogue points and the product list's source choice are filled.
// A picture staff uploaded to an entry is the one the owner's card shows.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "crypto/crypto_util.h"
#include "page_parts/shop/catalog/ui/shop_catalog_pages.h"
#include "peer/admin_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/shop_library_admin_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/push/push_service.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zk::shop_catalog_wiring_test {

// Runs the shared catalogue against the test peer and checks what reaches the store owner's
// window. The app's session belongs to the owner; a test composes the app with that account,
// enters by a push message or by the store console's row, and waits for the catalogue's widgets,
// some of them named after an entry's id. The picture test adds the staff side: it stores an
// upload and saves it to an entry before the app starts, then reads the pixels the owner's card
// draws.
class ShopCatalogWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }
};

TEST_F(ShopCatalogWiringTest, APushOpensTheSubmissionsWithTheNamedOneFocused) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    // A fatal failure inside the helper ends just the helper, so the test has to stop by itself
    // before it touches an app that was not composed.
    if (HasFatalFailure()) return;
    shop.catalog.seedSubmissions(QStringLiteral("1001"));
    // Needs at least four seeded submissions. Taking one from further down shows that the focus
    // follows the message's catalogid and not the first place in the list.
    const QString focus = shop.catalog.submissions().at(3).catalogid;
    find<PushService>().handleMessageData(
        Json{{"kind", "shop_catalog"}, {"merchantid", "1001"}, {"catalogid", toStd(focus)}});
    QWidget* block = shown<QWidget>(QStringLiteral("shopcat_mine_block_") + focus, 30000);
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->property("focused").toBool());
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shopcat_mine_state_") + focus));
    EXPECT_GE(shop.catalog.posts(QStringLiteral("/shop/catalog/mine")), 1);
}

TEST_F(ShopCatalogWiringTest, TheConsoleLeadsToTheCatalogueAndTheEditorsPointsAreFilled) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), QStringLiteral("1001")}}));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_manage_catalog"), 30000);
    ASSERT_TRUE(row);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_manage_catalog_mine")));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopcat_page"), 30000));
    // The page alone could appear without data; a counted search post shows that it asked the
    // peer's catalogue.
    ASSERT_TRUE(test::spinUntil([&] { return shop.catalog.posts(QStringLiteral("/shop/catalog/search")) > 0; }, 30000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shopcat_layout")));

    const AppExtensions& ext = find<AppExtensions>();
    const ShopEditSlots* slots = nullptr;
    const ShopCatalogPages* pages = nullptr;
    for (const std::unique_ptr<ExtensionBag>& bag : ext.windowBags) {
        // The bags are held by their base type, so the casts pick out the two of interest; the
        // objects stay owned by windowBags.
        if (auto* s = dynamic_cast<const ShopEditSlots*>(bag.get())) slots = s;
        if (auto* p = dynamic_cast<const ShopCatalogPages*>(bag.get())) pages = p;
    }
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->search && pages->mine && pages->submit);
    if (slots) {
        EXPECT_TRUE(slots->catalogMenu && slots->catalogMenuVisible && slots->productSource);
    }
}

// The owner's catalogue beside the library's staff side, with the file area.
class ShopCatalogPictureWiringTest : public test::ComposedAppTest {
protected:
    static constexpr const char* kStaffSn = "10001";
    void installPeer() override {
        // Two identities run side by side: the app's session is the owner's, while staffCall puts
        // the staff account into the call itself.
        kex.setSessionSn(shop.merchant.ownerSn);
        admin.setStaff(QString::fromLatin1(kStaffSn), {});
        library.install(peer);
        ASSERT_TRUE(objects.listen(0));
        library.acceptUploads(&files);
    }
    Json staffCall(const QString& path, const Json& body) {
        peer::SealedCall c;
        c.body = body;
        c.session.sn = QString::fromLatin1(kStaffSn);
        c.request.path = QStringLiteral("/api/v1") + path;
        // Calls the registered handler directly, with no transport between, so the path must
        // already be installed on the peer.
        return peer.sealedHandlerOf(c.request.path)(c).map;
    }
    // A picture staff upload for the platform (sealed under the presign's key, committed)
    // and save as the first entry's cover; the entry's id.
    QString coverUploaded(const QByteArray& picture) {
        // The presign and the commit both start from this scope, so they describe the same file;
        // the presign adds the size, the commit the filekey and content type.
        const Json scope{{"sort", "shop_priv"}, {"merchantid", "0"}, {"name", "image.png"}};
        Json ask = scope;
        ask["size"] = picture.size();
        const Json presigned = staffCall(QStringLiteral("/file/presign-upload"), ask).value("value", Json());
        const QString filekey = jsonText(presigned.value("filekey", Json()));
        // Takes the place of a client's upload: the bytes are sealed under the presign's content
        // key and put in the store before the commit that refers to them.
        objects.putObject(filekey, CryptoUtil::sealDataSync(
                                       picture, QByteArray::fromBase64(QByteArray::fromStdString(presigned.value("contentkey", ""))), 1));
        Json commit = scope;
        commit["filekey"] = toStd(filekey);
        commit["contenttype"] = "image/png";
        if (staffCall(QStringLiteral("/file/commit"), commit).value("key", std::string()) != "system.success") return {};
        peer::PeerSession s;
        s.sn = QString::fromLatin1(kStaffSn);
        const QString id = shop.catalog.entries().first().catalogid;
        Json got = library.answer(QStringLiteral("/admin/shop/catalog/get"), Json{{"catalogid", toStd(id)}}, s).map;
        Json doc = got["value"]["doc"];
        // The cover is the first media item, so the picture goes to the front, before the entry's
        // existing ones.
        doc["media"].insert(doc["media"].begin(), Json{{"k", toStd(filekey)}, {"t", "1"}});
        const Json saved = library.answer(QStringLiteral("/admin/shop/catalog/save"),
                                          Json{{"catalogid", toStd(id)}, {"version", got["value"]["version"]}, {"doc", doc}}, s)
                               .map;
        return saved.value("key", std::string()) == "system.success" ? id : QString();
    }

    // Declaration order matters: files takes objects and library takes admin, so those two must be
    // built first and destroyed last.
    peer::ObjectStore objects;
    peer::FilePeer files{peer, objects};
    peer::AdminPeer admin;
    peer::ShopLibraryAdminPeer library{&admin, nullptr, &shop.catalog, &shop.clones, &shop.media};
};

TEST_F(ShopCatalogPictureWiringTest, TheOwnersCardShowsThePictureStaffUploaded) {
    const QColor colour(200, 30, 150);
    QImage upload(64, 48, QImage::Format_RGB32);
    upload.fill(colour);
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(upload.save(&buffer, "PNG"));
    // Done before the app is composed, so the first load of the catalogue already has the new
    // cover.
    const QString id = coverUploaded(picture);
    ASSERT_FALSE(id.isEmpty());

    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), QStringLiteral("1001")}}));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_manage_catalog"), 30000);
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    QWidget* card = shown<QWidget>(QStringLiteral("shopcat_row_") + id, 30000);
    ASSERT_TRUE(card);
    ShopMediaImage* cover = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // The card is looked up again on each turn, since the list may rebuild its rows while
        // loading and leave the earlier pointer dangling.
        card = shown<QWidget>(QStringLiteral("shopcat_row_") + id, 0);
        cover = card ? card->findChild<ShopMediaImage*>() : nullptr;
        return cover && cover->state() == ShopMediaImage::State::shown;
    }, 30000)) << "the cover does not show";
    const QString key = shop.catalog.entry(id)->pictures.first();
    ASSERT_TRUE(key.startsWith(QStringLiteral("shop_priv/")) && cover->args().media && cover->args().media->k == key);
    // The centre of the card's cover is the uploaded colour, not the drawn art's.
    const QColor centre = cover->grab().toImage().pixelColor(cover->width() / 2, cover->height() / 2);
    // The three channel differences are summed: (197, 33, 154) is 3 + 3 + 4 = 10 off and passes,
    // while 5 off in each channel gives 15 and fails.
    EXPECT_LE(std::abs(centre.red() - colour.red()) + std::abs(centre.green() - colour.green()) +
                  std::abs(centre.blue() - colour.blue()),
              12)
        << centre.name().toStdString();
}

}  // namespace zk::shop_catalog_wiring_test
