// The platform catalogue's own uploads on the test server, by raw posts in
// process: a presign scoped to merchant "0" is staff's alone (a merchant's
// own stays open), and an entry saved with a media key the entry does not
// hold yet is taken only when that key is a committed upload of the platform.
// Once saved, the upload's own bytes are what every signature of its key
// serves: staff's, the store owner's catalogue and the draft made from it.
#include "crypto/crypto_util.h"
#include "peer/admin_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/shop_library_admin_peer.h"
#include "peer/shop_peer.h"
#include "peer/test_peer.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace zk::peer::shop_library_uploads_peer_test {

// The constructor of Library registers kStaff with the staff peer and leaves kMerchant out, so
// when the two ask for the same thing and get different answers, the difference comes from who is
// asking.
const QString kStaff = QStringLiteral("100000000000000021");
const QString kMerchant = QStringLiteral("61000001");

// Posts about files go through the handlers on api, while console calls go straight to
// library.answer. Declaration order counts: files borrows api and objects, and library points into
// staff and shop, so whatever is borrowed must be built before its borrower and destroyed after
// it.
struct Library {
    TestPeer api;
    ObjectStore objects;
    FilePeer files{api, objects};
    ShopPeer shop;
    AdminPeer staff;
    ShopLibraryAdminPeer library{&staff, nullptr, &shop.catalog, &shop.clones, &shop.media};

    Library() {
        staff.setStaff(kStaff, {});
        // Gives the library the file peer that upload() seeds, so a save can look a new media key
        // up among those uploads. It has to happen before the first save.
        library.acceptUploads(&files);
    }
    // Returns the reply's key and not the upload address, since the test asks only whether the
    // presign was granted. A reply without a key gives an empty string, which matches none of the
    // expectations.
    std::string presign(const QString& merchantid, const QString& sn) {
        SealedCall call;
        call.body = Json{{"sort", "shop_priv"}, {"name", "image.jpg"}, {"size", 4}, {"merchantid", toStd(merchantid)}};
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1/file/presign-upload");
        const Json reply = api.sealedHandlerOf(call.request.path)(call).map;
        return reply.value("key", std::string());
    }
    // Puts a file in place directly, without the presign and commit posts. The scope is set after
    // PeerFile::of has built the record, and it ties the file to a merchant: "0" for the platform,
    // "1001" for a store.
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
        // The document and its version are read together and sent back together, so the save rests
        // on the entry as it stands. got is not const on purpose: indexing a missing member then
        // yields null, where a const Json must not be indexed that way.
        Json got = library.answer(QStringLiteral("/admin/shop/catalog/get"), Json{{"catalogid", toStd(id)}}, s).map;
        Json doc = got["value"]["doc"];
        // Appending leaves the media already there in their places. When the key is one the entry
        // holds, the document simply names it twice, and the last row of the save test expects
        // that to be accepted.
        doc["media"].push_back(Json{{"k", toStd(key)}, {"t", "1"}});
        const Json body{{"catalogid", toStd(id)}, {"version", got["value"]["version"]}, {"lang", "en"}, {"doc", doc}};
        return library.answer(QStringLiteral("/admin/shop/catalog/save"), body, s).map.value("key", std::string());
    }
};

TEST(ShopLibraryUploadsPeerTest, ThePlatformsUploadsAreStaffsAlone) {
    Library l;
    // The first two posts differ only in the caller, and the last two only in the merchant, so the
    // one refusal belongs to the pair of merchant "0" and a caller who is not staff.
    EXPECT_EQ(l.presign(QStringLiteral("0"), kStaff), "system.success");
    EXPECT_EQ(l.presign(QStringLiteral("0"), kMerchant), "file.forbidden");
    EXPECT_EQ(l.presign(QStringLiteral("1001"), kMerchant), "system.success") << "a store's own uploads stay open";
}

TEST(ShopLibraryUploadsPeerTest, ASavedEntryTakesOnlyThePlatformsCommittedUploads) {
    struct Case {
        const char* why;
        // A function and not a ready key, because an upload has to be seeded in the very Library
        // that the save then runs against, and that one is built inside the loop.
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
        // A fresh Library for each row keeps an upload or a changed entry from one case out of the
        // next.
        Library l;
        const QString key = c.keyOf(l);
        // QList::value gives an empty string when the entry has no picture. Stopping here keeps
        // such a row from posting an empty key and being judged on that.
        ASSERT_FALSE(key.isEmpty()) << c.why;
        EXPECT_EQ(l.saveWith(key), c.reply) << c.why;
    }
}

// The library over the whole market on one server, its media store listening.
struct Market : Library {
    QNetworkAccessManager nam;
    // Library is the base and is built first, so shop already exists when the owner's number is
    // copied from it.
    QString owner = shop.merchant.ownerSn;

    // Registers the shop's routes on api. Library alone does not do this, which is why the tests
    // that post to /shop paths need a Market.
    Market() { shop.install(api); }
    // Posts as sn to a path given without its /api/v1 prefix and returns the reply map. An empty
    // sn stands for a guest.
    Json call(const QString& path, const Json& body, const QString& sn) {
        SealedCall c;
        c.body = body;
        c.session.sn = sn;
        c.request.path = QStringLiteral("/api/v1") + path;
        return api.sealedHandlerOf(c.request.path)(c).map;
    }
    // A picture uploaded by staff for the platform as the client does it: sealed under
    // the content key of the presign, then committed.
    QString uploadSealed(const QByteArray& picture) {
        // The presign and the commit share this scope, so both name the same sort, merchant and
        // file name. The size is added for the presign only, the file key and content type for the
        // commit only.
        const Json scope{{"sort", "shop_priv"}, {"merchantid", "0"}, {"name", "image.png"}};
        Json body = scope;
        // The length of the plain picture, not that of the sealed bytes stored below.
        body["size"] = picture.size();
        const Json presigned = call(QStringLiteral("/file/presign-upload"), body, kStaff).value("value", Json());
        const QString filekey = jsonText(presigned.value("filekey", Json()));
        const QByteArray key = QByteArray::fromBase64(QByteArray::fromStdString(presigned.value("contentkey", std::string())));
        // Without a file key there is nowhere to put the object, and without a content key nothing
        // to seal it with. The empty result stops the test at its ASSERT.
        if (filekey.isEmpty() || key.isEmpty()) return {};
        // Writes to the object store directly in place of the client's HTTP upload. The order is
        // fixed: the content key comes from the presign, and the object must be there before the
        // commit names it.
        objects.putObject(filekey, CryptoUtil::sealDataSync(picture, key, 1));
        Json commit = scope;
        commit["filekey"] = toStd(filekey);
        commit["contenttype"] = "image/png";
        if (call(QStringLiteral("/file/commit"), commit, kStaff).value("key", std::string()) != "system.success") return {};
        return filekey;
    }
    // The first entry saved with key as its cover.
    QString coverWith(const QString& key) {
        PeerSession s;
        s.sn = kStaff;
        const QString id = shop.catalog.entries().first().catalogid;
        Json got = library.answer(QStringLiteral("/admin/shop/catalog/get"), Json{{"catalogid", toStd(id)}}, s).map;
        Json doc = got["value"]["doc"];
        // Inserting at the front makes the key the cover and moves the older media down by one:
        // the picture that was at 0 is then at 1, where the serving test looks for it.
        doc["media"].insert(doc["media"].begin(), Json{{"k", toStd(key)}, {"t", "1"}});
        const Json body{{"catalogid", toStd(id)}, {"version", got["value"]["version"]}, {"lang", "en"}, {"doc", doc}};
        const Json saved = library.answer(QStringLiteral("/admin/shop/catalog/save"), body, s).map;
        // Returns the entry's id and not the key, since signing and using the entry both need it;
        // a refused save gives an empty string.
        return saved.value("key", std::string()) == "system.success" ? id : QString();
    }
    QByteArray get(const QString& url) {
        if (url.isEmpty()) return {};
        // The caller of QNetworkAccessManager::get owns the reply, hence the unique_ptr. The reply
        // finishes only while events are processed, so the wait spins, for 15 seconds at most.
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(url))));
        EXPECT_TRUE(test::spinUntil([&] { return reply->isFinished(); }, 15000));
        // A failed request becomes empty bytes, which cannot equal a real picture, so the
        // comparison in the test fails as well.
        return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    }
    // The URL the merchants' catalogue signs for key under the entry, as sn; empty when left out.
    QString catalogUrl(const QString& catalogid, const QString& key, const QString& sn) {
        const Json v = call(QStringLiteral("/shop/catalog/sign"),
                            Json{{"merchantid", "1001"}, {"catalogid", toStd(catalogid)}, {"keys", Json::array({toStd(key)})}}, sn)
                           .value("value", Json());
        // Looks the item up by its key and not by its position, since a key that may not be signed
        // is left out of the list.
        for (const Json& it : v.value("items", Json::array()))
            if (jsonText(it.value("key", Json())) == key) return jsonText(it.value("url", Json()));
        return {};
    }
};

// Encodes a plain 40 by 30 picture in memory. The tests compare these exact bytes, so no image
// file is needed on disk.
QByteArray png(Qt::GlobalColor colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return out;
}

TEST(ShopLibraryUploadsPeerTest, ASavedUploadIsServedAsUploadedWhereverItsKeyIsSigned) {
    Market m;
    const QByteArray picture = png(Qt::darkMagenta);
    const QString key = m.uploadSealed(picture);
    ASSERT_FALSE(key.isEmpty());
    // Proves that the sealing took place. Without this check, a server that handed out the stored
    // bytes untouched could still pass the comparisons below.
    ASSERT_NE(m.objects.object(key), picture) << "the file area holds it sealed";
    const QString id = m.coverWith(key);
    ASSERT_FALSE(id.isEmpty());

    PeerSession staff;
    staff.sn = kStaff;
    const Json adminSigned =
        m.library.answer(QStringLiteral("/admin/shop/catalog/sign"), Json{{"catalogid", toStd(id)}, {"keys", Json::array({toStd(key)})}}, staff)
            .map["value"]["items"];
    ASSERT_EQ(adminSigned.size(), 1u);
    // The draft is made after the cover was saved, and ver is read from the entry at this moment,
    // so the request names the entry as it now stands.
    const Json used = m.call(QStringLiteral("/shop/catalog/use"),
                             Json{{"merchantid", "1001"},
                                  {"items", Json::array({Json{{"catalogid", toStd(id)}, {"ver", m.shop.catalog.entry(id)->ver}}})}},
                             m.owner);
    const QString productid = jsonText(used["value"]["items"][0].value("productid", Json()));
    ASSERT_NE(productid, QStringLiteral("0")) << used.dump();
    // Signs the draft's copy of the key under the new product's id. An answer lacking these
    // members indexes to null, whose size is 0, and the ASSERT below stops the test.
    const Json productSigned =
        m.call(QStringLiteral("/shop/media/sign"),
               Json{{"draft", true},
                    {"items", Json::array({Json{{"merchantid", "1001"}, {"productid", toStd(productid)}, {"keys", Json::array({toStd(key)})}}})}},
               m.owner)["value"]["items"][0]["urls"];
    ASSERT_EQ(productSigned.size(), 1u);

    const struct {
        const char* where;
        QString url;
    } addresses[] = {
        {"the library's staff signature", jsonText(adminSigned[0].value("url", Json()))},
        {"the store owner's shared catalogue", m.catalogUrl(id, key, m.owner)},
        {"the draft product made from the entry", jsonText(productSigned[0].value("url", Json()))},
    };
    // Each address is fetched with a plain GET and no content key, so equal bytes mean that the
    // server itself opened the sealed object.
    for (const auto& a : addresses) {
        ASSERT_FALSE(a.url.isEmpty()) << a.where;
        EXPECT_EQ(m.get(a.url), picture) << a.where;
    }
    // A key the server never took in is still drawn.
    const QString drawn = m.shop.catalog.entry(id)->pictures.value(1);
    // The picture now at 1 was the cover before the save. It must exist, or the last line would
    // compare two empty results.
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(m.get(m.catalogUrl(id, drawn, m.owner)), ShopMediaPeer::draw(drawn));
}

TEST(ShopLibraryUploadsPeerTest, TheMerchantsCatalogueSignsOnlyTheNamedListedEntrysKeysForTheStoresPeople) {
    Market m;
    const QList<CatalogPeer::Entry>& entries = m.shop.catalog.entries();
    const QString id = entries.at(0).catalogid, other = entries.at(1).catalogid;
    const QString own = entries.at(0).pictures.value(0), foreign = entries.at(1).pictures.value(0);
    // The later rows each change one thing in the first: the key, then the caller, then no caller
    // at all. A refusal can therefore be put down to that one change.
    const struct {
        const char* why;
        QString catalogid, key, sn;
        bool signedFor;
    } cases[] = {
        {"the entry's own cover, for the owner", id, own, m.owner, true},
        {"another entry's cover under this entry", id, foreign, m.owner, false},
        {"the cover, for someone outside the store", id, own, QStringLiteral("100000000000000099"), false},
        {"the cover, for a guest", id, own, QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!m.catalogUrl(c.catalogid, c.key, c.sn).isEmpty(), c.signedFor) << c.why;
    // Done last because it changes the live entry. The key belongs to this entry and the owner
    // asks, so what is left to refuse is that the entry is no longer listed.
    m.shop.catalog.entry(other)->listed = false;
    EXPECT_TRUE(m.catalogUrl(other, foreign, m.owner).isEmpty()) << "an entry off the catalogue";
}

}  // namespace zk::peer::shop_library_uploads_peer_test
