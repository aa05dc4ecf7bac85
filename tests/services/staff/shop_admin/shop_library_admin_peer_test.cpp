// The library client as start-up makes it, through the real transport to the
// library's test server over the demo market's catalogue and clone jobs: what
// staff save and order is what the merchants' catalogue then shows, signing
// answers only the named entry's keys, and an account that is no staff is
// refused everything.
#include "services/staff/shop_admin/shop_library_client.h"

#include "core/net/net_test_doubles.h"
#include "models/staff/shop_admin/shop_catalog_doc.h"
#include "peer/admin_peer.h"
#include "peer/shop_library_admin_peer.h"
#include "peer/shop_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/staff/shop_admin/shop_catalog_specs.h"
#include "services/staff/shop_admin/shop_library_rules.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_library_admin_peer_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

// Joins the client to the test server: api calls through sysadmin and the fixture's provider, the
// transport hands the sealed request to a handler set up here, and server answers from the same
// catalogue and clone jobs that the tests inspect directly through shop. A check can therefore
// compare what staff were told with what is really stored.
class ShopLibraryAdminPeerTest : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before anything is built on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        // The paths the server answers in these tests. An api method that calls another path needs
        // it added here first.
        for (const char* p : {"/admin/shop/catalog/list", "/admin/shop/catalog/get", "/admin/shop/catalog/save",
                              "/admin/shop/catalog/state", "/admin/shop/catalog/sort", "/admin/shop/catalog/sign",
                              "/admin/shop/clone/list", "/admin/shop/clone/get", "/admin/shop/clone/cancel",
                              "/admin/shop/clone/retry", "/admin/shop/industry/list", "/admin/shop/industry/sort"}) {
            const QString path = QString::fromLatin1(p);
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                // The body arrives sealed under the fake session's key, so it is opened before
                // parsing, and the reply is sealed again for the client to open.
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                peer::PeerSession s;
                // Read at each request through the captured this, not copied in SetUp, so a test
                // can change caller later and have its next calls come from that account.
                s.sn = caller;
                return sealedJsonReply(server.answer(path, body, s).map);
            });
        }
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        api = std::make_unique<ShopLibraryAdminApi>(shopLibraryAdminApiOver(sysadmin.get(), nullptr));
    }
    // Users go before what they use: api was built over the raw sysadmin pointer, and sysadmin
    // over the base fixture's provider.
    void TearDown() override {
        api.reset();
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // What a merchant's catalogue search of the category answers, in order.
    QStringList merchantsSee(const Json& query) {
        QStringList ids;
        for (const peer::CatalogPeer::Entry* e : shop.catalog.find(query)) ids << e->catalogid;
        return ids;
    }
    // Follows the cursor from page to page until it comes back empty. The limit of 200 pages keeps
    // a cursor that never ends from hanging the test; the ids gathered so far are then returned
    // and fail the caller's comparison.
    QStringList allOf(const AdminCatalogFilter& filter) {
        QStringList ids;
        QString after;
        for (int pages = 0; pages < 200; ++pages) {
            const AdminLibPage<AdminCatalogRow> page = await(api->catalogList(filter, after));
            for (const AdminCatalogRow& r : page.items) ids << r.item.catalogid;
            after = page.next;
            if (after.isEmpty()) break;
        }
        return ids;
    }

    QString caller = kStaff;
    peer::ShopPeer shop;
    peer::AdminPeer staff;
    // Takes pointers to staff and to parts of shop, so both must stay declared above it: members
    // are built in this order and destroyed in reverse.
    peer::ShopLibraryAdminPeer server{&staff, nullptr, &shop.catalog, &shop.clones, &shop.media};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::unique_ptr<ShopLibraryAdminApi> api;
};

TEST_F(ShopLibraryAdminPeerTest, PagesFiltersAndBarcodesAndACategoryOrderMerchantsThenFollow) {
    const QList<peer::CatalogPeer::Entry>& entries = shop.catalog.entries();
    // More than one page is needed, or there would be no next cursor to follow.
    ASSERT_GT(entries.size(), ShopLibraryAdminApi::kPageSize);
    const AdminLibPage<AdminCatalogRow> first = await(api->catalogList({}, QString()));
    EXPECT_EQ(first.items.size(), ShopLibraryAdminApi::kPageSize);
    ASSERT_FALSE(first.next.isEmpty());
    EXPECT_EQ(allOf({}).size(), entries.size());

    const peer::CatalogPeer::Entry& probe = entries.at(7);
    // The demo barcode must pass as one under the search rule; otherwise it would land in keyword
    // and the lookup below would test something else.
    const ShopLibSearch byCode = shopLibSearchOf(probe.skus.first().barcode);
    ASSERT_FALSE(byCode.barcode.isEmpty());
    const auto found = await(api->catalogList({}, QString(), byCode.keyword, byCode.barcode));
    ASSERT_EQ(found.items.size(), 1);
    EXPECT_EQ(found.items[0].item.catalogid, probe.catalogid);

    const QString category = probe.category;
    // An empty optional leaves its field as it was, so the category is the sole filter set.
    QStringList ids = allOf(AdminCatalogFilter{}.copy(std::nullopt, std::nullopt, std::nullopt, category));
    // With fewer than two entries, reversing would change nothing and the sort could not be seen.
    ASSERT_GE(ids.size(), 2);
    for (const AdminCatalogRow& r : await(api->catalogList(AdminCatalogFilter{0, 1, 0, QString()}, QString())).items)
        EXPECT_EQ(r.item.tier, 1);

    std::reverse(ids.begin(), ids.end());
    EXPECT_TRUE(await(api->catalogSort(category, ids)));
    EXPECT_EQ(allOf(AdminCatalogFilter{}.copy(std::nullopt, std::nullopt, std::nullopt, category)), ids);
    // Merchants do not find entries that are not listed, so their answer may be shorter than the
    // staff's. The first place is compared, not the whole list.
    const QStringList seen = merchantsSee(Json{{"category", toStd(category)}});
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), ids.first());
}

// Follows one entry through its states: 1 when saved, 2 when listed and 3 when unlisted. Each
// state change sends the version from the latest load, because an outdated one is refused, as the
// last step shows.
TEST_F(ShopLibraryAdminPeerTest, ANewEntrySavedListedUnlistedAndPromotedIsWhatMerchantsFind) {
    Json doc = shopCatalogEmptyDoc();
    doc["title"] = Json{{"en", "Lychee tea"}};
    doc["category"] = "11";
    doc["media"].push_back(Json{{"k", "lib/lychee.png"}, {"t", 1}, {"th", ""}, {"w", 800}, {"h", 800}});
    // The same counter serves fromDoc and every make call, so the references for the new dimension
    // and its values come from one source.
    ShopLocalNumbers numbers;
    ShopCatalogSpecs specs = ShopCatalogSpecs::fromDoc(doc, numbers);
    ShopSpecDim size = ShopSpecDim::make(numbers);
    for (const char* name : {"S", "L"}) {
        ShopSpecValue v = ShopSpecValue::make(numbers);
        v.name = ShopLabels(QMap<QString, QString>{{QStringLiteral("en"), QString::fromLatin1(name)}});
        size.values.append(v);
    }
    specs.dims = {size};
    // Drops whatever rows fromDoc made, so that just the two below are written; the check for two
    // skus further down relies on it.
    specs.skus.clear();
    for (const ShopSpecValue& v : size.values) {
        ShopSku sku;
        sku.spec.insert(size.ref(), v.ref());
        // The row's own position completes the barcode, 955612340 for S and 955612341 for L. The
        // price below also looks at the rows so far, so the append has to stay last: S gets 900
        // and L gets 1200.
        sku.barcode = QStringLiteral("95561234%1").arg(specs.skus.size());
        specs.refs.insert(sku.key(), {{QStringLiteral("MYR"), specs.skus.isEmpty() ? QStringLiteral("900") : QStringLiteral("1200")}});
        specs.skus.append(sku);
    }
    const auto [skus, dims] = specs.write({});
    doc["skus"] = skus;
    doc["specs"] = dims;

    // The empty id makes this a new entry; the id it was given is read from the outcome.
    const WriteOutcome<Json> saved = await(api->catalogSave(QString(), doc, QStringLiteral("en"), Json::object(), QString()));
    ASSERT_TRUE(saved.isDone());
    const QString id = shopIdText(saved.value()["catalogid"]);
    ASSERT_FALSE(id.isEmpty());
    AdminCatalogDetail entry = await(api->catalogGet(id));
    EXPECT_EQ(entry.state(), 1);
    EXPECT_FALSE(merchantsSee(Json{{"keyword", "lychee"}}).contains(id));
    // The loaded document comes signed for display; written back, only those keys go.
    EXPECT_TRUE(entry.doc()["media"][0].contains("url"));
    EXPECT_EQ(shopCatalogDocWrite(entry.doc())["skus"], shopCatalogDocWrite(doc)["skus"]);

    ASSERT_TRUE(await(api->catalogState(id, entry.version(), QStringLiteral("list"))).isDone());
    entry = await(api->catalogGet(id));
    EXPECT_EQ(entry.state(), 2);
    // The exact list also shows that nothing else in the demo catalogue matches "lychee".
    EXPECT_EQ(merchantsSee(Json{{"keyword", "lychee"}}), QStringList{id});
    const peer::CatalogPeer::Entry* seen = shop.catalog.entry(id);
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->skus.size(), 2);
    EXPECT_EQ(seen->skus[1].refPrice, "1200");
    EXPECT_EQ(seen->skus[1].label, "L");

    ASSERT_TRUE(await(api->catalogState(id, entry.version(), QStringLiteral("promote"))).isDone());
    EXPECT_EQ(shop.catalog.entry(id)->tier, 1);
    entry = await(api->catalogGet(id));
    // The final true asks for a takedown, which is checked on the server's own record below, while
    // the reason comes back with the entry.
    ASSERT_TRUE(await(api->catalogState(id, entry.version(), QStringLiteral("unlist"), QStringLiteral("dup"), true)).isDone());
    EXPECT_TRUE(merchantsSee(Json{{"keyword", "lychee"}}).isEmpty());
    entry = await(api->catalogGet(id));
    EXPECT_EQ(entry.state(), 3);
    EXPECT_EQ(entry.reason(), "dup");
    EXPECT_TRUE(server.staffed(id)->takedown);

    // Another staff member saved meanwhile: the old version is refused and nothing changes.
    server.anotherStaffSavesFirst(id);
    const WriteOutcome<Json> stale = await(api->catalogState(id, entry.version(), QStringLiteral("list")));
    ASSERT_TRUE(stale.isRefused());
    // A refusal is an outcome and not an exception here, and its key tells a version conflict from
    // other refusals.
    EXPECT_EQ(stale.failure().key(), "shop.conflict");
    EXPECT_EQ(await(api->catalogGet(id)).state(), 3);
}

TEST_F(ShopLibraryAdminPeerTest, SigningAnswersOnlyTheNamedEntrysKeys) {
    const QList<peer::CatalogPeer::Entry>& entries = shop.catalog.entries();
    const peer::CatalogPeer::Entry* own = nullptr;
    const peer::CatalogPeer::Entry* other = nullptr;
    for (const peer::CatalogPeer::Entry& e : entries) {
        // Entries without pictures are passed over, as first() needs a list that is not empty. The
        // first entry with a picture becomes own and the second other.
        if (e.pictures.isEmpty()) continue;
        (own ? other : own) = &e;
        if (other) break;
    }
    ASSERT_TRUE(own && other);
    // Both keys are sent under own's id. The foreign one does not fail the call: it is left out of
    // the answer and noted in refusedKeys. This needs the two first pictures to differ.
    const ShopLibraryAdminApi::Signed got =
        await(api->catalogSign(own->catalogid, {own->pictures.first(), other->pictures.first()}));
    EXPECT_EQ(got.keys(), QList<QString>{own->pictures.first()});
    EXPECT_FALSE(got.value(own->pictures.first()).first.isEmpty());
    EXPECT_EQ(server.refusedKeys, QStringList{other->pictures.first()});
}

// Uses one job that runs (state 2) and one that has stopped (state 5), since retry is accepted for
// the stopped one and cancel for the running one. A cancelled job ends in state 6.
TEST_F(ShopLibraryAdminPeerTest, JobsCancelledAndRetriedOnlyWhereTheirStateAllows) {
    const Json body{{"idem", "0123456789abcdef0123456789abcdef"},
                    {"source", Json{{"kind", 1}, {"merchantid", "1001"}}},
                    {"target", Json{{"mode", 2}, {"merchantid", "1002"}}},
                    {"parts", Json{{"products", false}}}};
    const QString running = shop.clones.startFor(shop.merchant.ownerSn, body);
    // Set after the first job has started and before the second, so that the second is the one
    // that stops.
    shop.clones.stopNext = peer::ClonePeer::StopAt{peer::ClonePeer::steps().at(1), 5};
    Json second = body;
    // The sole difference from the first body, and enough for a job of its own: the checks below
    // find the two in different states.
    second["idem"] = "fedcba9876543210fedcba9876543210";
    const QString failing = shop.clones.startFor(shop.merchant.ownerSn, second);
    ASSERT_FALSE(running.isEmpty());
    ASSERT_FALSE(failing.isEmpty());
    // Bounded, so that a job that never stops fails the next check instead of looping forever.
    for (int i = 0; i < 64 && shop.clones.job(failing)->state != 5; ++i) shop.clones.tick();
    ASSERT_EQ(shop.clones.job(failing)->state, 5);

    const AdminLibPage<AdminCloneJob> stopped = await(api->cloneList(AdminCloneFilter{5, {}, {}, false}, QString()));
    ASSERT_EQ(stopped.items.size(), 1);
    EXPECT_EQ(stopped.items[0].job.jobid, failing);
    EXPECT_EQ(stopped.items[0].userSn, shop.merchant.ownerSn);
    EXPECT_TRUE(stopped.items[0].canRetry());

    EXPECT_TRUE(await(api->cloneRetry(failing)).isDone());
    EXPECT_EQ(await(api->cloneGet(failing)).job.state, 2);
    EXPECT_TRUE(await(api->cloneRetry(failing)).isRefused());  // running now: the server refuses
    // The ticks above must not have carried this job past state 2, or the cancel below would be
    // refused for the wrong reason.
    ASSERT_EQ(shop.clones.job(running)->state, 2);
    EXPECT_TRUE(await(api->cloneCancel(running)).isDone());
    EXPECT_EQ(shop.clones.job(running)->state, 6);
    EXPECT_TRUE(await(api->cloneCancel(running)).isRefused());  // cancelled: refused
}

// A refusal takes three forms: the lists and signing throw, the sort returns false, and a state
// change gives a refused outcome. The checks after them look at the server and the catalogue, to
// show that nothing was signed, written, unlisted or reordered.
TEST_F(ShopLibraryAdminPeerTest, AnAccountThatIsNoStaffIsRefusedAndSignsNothing) {
    caller = QStringLiteral("100000000000000077");
    const peer::CatalogPeer::Entry& e = shop.catalog.entries().first();
    EXPECT_THROW(await(api->catalogList({}, QString())), ShopAdminError);
    EXPECT_THROW(await(api->catalogSign(e.catalogid, e.pictures)), ShopAdminError);
    EXPECT_THROW(await(api->cloneList({}, QString())), ShopAdminError);
    EXPECT_FALSE(await(api->catalogSort(e.category, {e.catalogid})));
    EXPECT_TRUE(await(api->catalogState(e.catalogid, QStringLiteral("1"), QStringLiteral("unlist"))).isRefused());
    EXPECT_TRUE(server.signedKeys.isEmpty());
    EXPECT_EQ(server.writes("/admin/shop/catalog/state"), 0);
    EXPECT_TRUE(shop.catalog.entry(e.catalogid)->listed);
    EXPECT_TRUE(shop.catalog.categoryOrder.isEmpty());
}

}  // namespace shop_library_admin_peer_test_detail

}  // namespace zk::test
