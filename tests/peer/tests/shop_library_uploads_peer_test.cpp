// The platform catalogue's own uploads on the test server, by raw posts in
// process: a presign scoped to merchant "0" is staff's alone (a merchant's
// own stays open), and an entry saved with a media key the entry does not
// hold yet is taken only when that key is a committed upload of the platform.
#include "peer/admin_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/shop_library_admin_peer.h"
#include "peer/shop_peer.h"
#include "peer/test_peer.h"

#include <functional>

#include <gtest/gtest.h>

namespace zk::peer::shop_library_uploads_peer_test {

const QString kStaff = QStringLiteral("100000000000000021");
const QString kMerchant = QStringLiteral("61000001");

struct Library {
    TestPeer api;
    ObjectStore objects;
    FilePeer files{api, objects};
    ShopPeer shop;
    AdminPeer staff;
    ShopLibraryAdminPeer library{&staff, nullptr, &shop.catalog, &shop.clones, &shop.media};

    Library() {
        staff.setStaff(kStaff, {});
        library.acceptUploads(&files);
    }
    std::string presign(const QString& merchantid, const QString& sn) {
        SealedCall call;
        call.body = Json{{"sort", "shop_priv"}, {"name", "image.jpg"}, {"size", 4}, {"merchantid", toStd(merchantid)}};
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1/file/presign-upload");
        const Json reply = api.sealedHandlerOf(call.request.path)(call).map;
        return reply.value("key", std::string());
    }
    QString upload(const QString& merchantid, const QString& sn) {
        PeerFile f = PeerFile::of(QStringLiteral("shop_priv"), sn);
        f.scope = Json{{"sort", "shop_priv"}, {"merchantid", toStd(merchantid)}};
        return files.seed(f, "jpeg");
    }
    // The first entry saved as read, with key appended to its media.
    std::string saveWith(const QString& key) {
        PeerSession s;
        s.sn = kStaff;
        const QString id = shop.catalog.entries().first().catalogid;
        Json got = library.answer(QStringLiteral("/admin/shop/catalog/get"), Json{{"catalogid", toStd(id)}}, s).map;
        Json doc = got["value"]["doc"];
        doc["media"].push_back(Json{{"k", toStd(key)}, {"t", "1"}});
        const Json body{{"catalogid", toStd(id)}, {"version", got["value"]["version"]}, {"lang", "en"}, {"doc", doc}};
        return library.answer(QStringLiteral("/admin/shop/catalog/save"), body, s).map.value("key", std::string());
    }
};

TEST(ShopLibraryUploadsPeerTest, ThePlatformsUploadsAreStaffsAlone) {
    Library l;
    EXPECT_EQ(l.presign(QStringLiteral("0"), kStaff), "system.success");
    EXPECT_EQ(l.presign(QStringLiteral("0"), kMerchant), "file.forbidden");
    EXPECT_EQ(l.presign(QStringLiteral("1001"), kMerchant), "system.success") << "a store's own uploads stay open";
}

TEST(ShopLibraryUploadsPeerTest, ASavedEntryTakesOnlyThePlatformsCommittedUploads) {
    struct Case {
        const char* why;
        std::function<QString(Library&)> keyOf;
        const char* reply;  // its key
    };
    const Case cases[] = {
        {"staff's upload for the platform", [](Library& l) { return l.upload(QStringLiteral("0"), kStaff); }, "system.success"},
        {"a store's upload", [](Library& l) { return l.upload(QStringLiteral("1001"), kMerchant); }, "shop.bad_media"},
        {"a key nobody uploaded", [](Library&) { return QStringLiteral("shop_priv/none"); }, "shop.bad_media"},
        {"a key the entry holds", [](Library& l) { return l.shop.catalog.entries().first().pictures.value(0); }, "system.success"},
    };
    for (const Case& c : cases) {
        Library l;
        const QString key = c.keyOf(l);
        ASSERT_FALSE(key.isEmpty()) << c.why;
        EXPECT_EQ(l.saveWith(key), c.reply) << c.why;
    }
}

}  // namespace zk::peer::shop_library_uploads_peer_test
