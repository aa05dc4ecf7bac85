// The catalogue entry editor against the library's test server over the demo
// market: a loaded entry edited and saved is what merchants then find, a new
// entry is refused without a category and then stored and reloaded, a
// conflict rereads the stored entry and drops the edits, every state
// operation with its questions, the unsaved-changes question before a state
// change and on leaving, the audit close only after the entry is unlisted,
// an account that is no staff gets the load failure and sends nothing, and a
// create whose answer went astray is looked up before it goes again.
#include "features/staff/shop_library_editor/shop_catalog_edit_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/net/not_known.h"
#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/shop_library_admin_peer.h"
#include "peer/shop_peer.h"
#include "support/block_fakes.h"
#include "support/test_util.h"
#include "widgets/translate_handle.h"
#include "widgets/translate_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_catalog_edit_controller_test_detail {

// Registered as staff in SetUp() and used as the caller unless a test changes `caller`. The server
// therefore refuses a request as soon as another id is put there.
const QString kStaff = QStringLiteral("100000000000000021");

// Machine translations of every catalogue entry: its title in English.
class FakeTranslate : public TranslateService {
public:
    // Records each call as kind and id, so a test can check exactly what was asked for. The answer
    // is the same for every entry and comes without suspending.
    QCoro::Task<std::optional<QMap<QString, QString>>> fetch(int kind, QString id) override {
        fetched << QString::number(kind) + QLatin1Char(':') + id;
        co_return QMap<QString, QString>{{QStringLiteral("title"), QStringLiteral("Durian tub")}};
    }
    // Nothing is remembered between editors. The title test relies on the source title showing
    // until toggle() is called.
    QCoro::Task<bool> remembered(int, QString) override { co_return false; }
    QCoro::Task<> remember(int, QString) override { co_return; }
    QCoro::Task<> forget(int, QString) override { co_return; }
    QStringList fetched;
};

// Wires the controller to in-memory peers. The API's two callbacks both end in reply(), which
// hands the request to `server`, and `server` works on the same catalogue that `shop` lets
// merchants search. A test can thus act through the editor and check the result from the
// merchant's side. Questions and their answers go through plain fields that the test sets and
// reads.
class ShopCatalogEditTest : public ::testing::Test {
protected:
    // Reads and writes get separate callbacks, because only a write ends in a WriteOutcome, which
    // can say that its result is not known. Both read the fixture's fields at the time of the
    // call, so a test can change `caller`, `lose` or `listFails` between two requests.
    void SetUp() override {
        staff.setStaff(kStaff, {});
        // Only the catalogue list can be made to fail here. Loading an entry still works while
        // `listFails` is set, so the look-up before a repeated create fails on its own.
        ShopLibraryAdminApi::Post post = [this](QString path, Json body, bool) -> QCoro::Task<Result> {
            if (listFails && path == QLatin1String("/admin/shop/catalog/list"))
                co_return Result::fromError(QStringLiteral("unable to connect"));
            co_return reply(path, body);
        };
        // A failure ends as the step-up ends it: not known when no answer of the server came.
        const auto failed = [](const Result& r) {
            return outcomeNotKnown(r) ? WriteOutcome<Json>::unknown(r) : WriteOutcome<Json>::refused(r);
        };
        ShopLibraryAdminApi::StepUp step = [this, failed](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            if (path == QLatin1String("/admin/shop/catalog/save") && lose != Lose::none) {
                // The loss is used up by the first save it meets. With `lose` back at none, the
                // next press reaches the server in the normal way without the test having to reset
                // anything.
                const Lose how = std::exchange(lose, Lose::none);
                std::optional<Json> made;
                // For Lose::before the server is never called, so it neither stores an entry nor
                // records a body. In the two other cases the entry really exists by the time the
                // answer is spoiled.
                if (how != Lose::before) made = reply(path, body).value();
                if (how == Lose::noId) {
                    Json v = made.value_or(Json::object());
                    // The write still counts as done, but the answer no longer says which entry
                    // was made. The editor has to treat this like a lost answer, since it has no
                    // id to reload.
                    v.erase("catalogid");
                    co_return WriteOutcome<Json>::done(v);
                }
                co_return failed(Result::fromError(QStringLiteral("unable to connect")));
            }
            const Result r = reply(path, body);
            if (!r.isSuccess()) co_return failed(r);
            // An answer without a body becomes an empty object, so the outcome carries JSON in
            // either case.
            co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
        };
        api = std::make_shared<ShopLibraryAdminApi>(post, step);
    }

    // Builds a new session for each request from the current `caller`. Changing that field
    // switches the account for every later request, including those of an editor that is already
    // open.
    Result reply(const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = caller;
        return Result::fromMap(server.answer(path, body, s).map);
    }

    // An editor over the peer whose questions answer from the fields below and count themselves.
    std::unique_ptr<ShopCatalogEditController> editor(QString catalogid, bool readOnly = false,
                                                      ShopLibraryAuditClose audit = {}) {
        // The question callbacks capture the fixture and not its values, so dirtyAnswer,
        // confirmAnswer and leaveAnswer may be changed while the editor is open. The values
        // assigned directly, such as the translator pointer, are taken now and must be set before
        // editor() is called.
        ShopCatalogEditDeps d;
        d.catalogid = std::move(catalogid);
        d.api = api;
        d.readOnly = readOnly;
        d.audit = std::move(audit);
        d.askDirty = [this]() -> QCoro::Task<std::optional<ShopLibDirty>> {
            // Counted before answering, so a cancelled question counts too.
            ++dirtyAsked;
            co_return dirtyAnswer;
        };
        d.confirm = [this](ShopCatQuestion q) -> QCoro::Task<bool> {
            questions << q.title;
            co_return confirmAnswer;
        };
        d.confirmLeave = [this]() -> QCoro::Task<bool> {
            ++leaveAsked;
            co_return leaveAnswer;
        };
        // Keeps both that the editor closed and what it reported: `closed` stays empty until then,
        // and afterwards holds whether something was written.
        d.done = [this](bool wrote) { closed = wrote; };
        d.mediaServices = AppBlockServices{&uploads, &platform, nullptr};
        d.translate = translator;
        d.uiLang = [this] { return uiLang; };
        d.needsTranslation = [this](const QString& lang) {
            asked << lang;
            return needs;
        };
        auto c = std::make_unique<ShopCatalogEditController>(std::move(d));
        // The tests check loaded() right after editor() returns. That works because the fake
        // answers come back without suspending, so the load is over by the end of onInit(). A fake
        // that waited here would need the tests to wait as well.
        c->onInit();
        return c;
    }

    // Picks a listed tier 2 entry, because from there promote, unlist and delete are all on offer.
    // With no match it falls back to the first entry, so the market must hold at least one. It
    // searches anew on each call, and a test that changes the entry should keep the id from its
    // first call.
    const peer::CatalogPeer::Entry& listedEntry() {
        for (const peer::CatalogPeer::Entry& e : shop.catalog.entries())
            if (e.listed && e.tier == 2 && !e.category.isEmpty()) return e;
        return shop.catalog.entries().first();
    }
    // Searches the shared catalogue directly and not through the admin API, so it shows what a
    // merchant's search would find after a staff write.
    QStringList merchantsFind(const QString& keyword) {
        QStringList ids;
        for (const peer::CatalogPeer::Entry* e : shop.catalog.find(Json{{"keyword", toStd(keyword)}})) ids << e->catalogid;
        return ids;
    }
    // Gives -1 when the server has no staff record for the id. No state in the rules table below
    // has that value, so a missing record cannot pass for a real state.
    qint64 stateOf(const QString& id) { return server.staffed(id) ? server.staffed(id)->state : -1; }

    // How the next catalogue save's answer goes astray: lost before or after the server made it, or without an id.
    enum class Lose { none, before, after, noId };
    Lose lose = Lose::none;
    bool listFails = false;
    QString caller = kStaff;
    peer::ShopPeer shop;
    peer::AdminPeer staff;
    // Holds pointers to `staff` and to parts of `shop`, so it must stay declared after both:
    // members are built in declaration order and destroyed in reverse.
    peer::ShopLibraryAdminPeer server{&staff, nullptr, &shop.catalog, &shop.clones, &shop.media};
    std::shared_ptr<ShopLibraryAdminApi> api;
    // Empty means the question was cancelled, which is also the default. A test that expects an
    // operation to go on past unsaved edits must set an answer first.
    std::optional<ShopLibDirty> dirtyAnswer;
    bool confirmAnswer = true, leaveAnswer = true;
    int dirtyAsked = 0, leaveAsked = 0;
    QStringList questions;
    std::optional<bool> closed;
    FakeBlockUploads uploads;
    FakeBlockPlatform platform;
    FakeTranslate translations;
    // Null stands for an app without a translation service, which is what most tests run with.
    TranslateService* translator = nullptr;
    QString uiLang = QStringLiteral("en");
    bool needs = true;
    QStringList asked;  // the source languages asked about
};

// True once no picture is still uploading. A failed upload counts as settled, so callers that need
// success must also check the block's state. With no pictures at all it is true at once.
bool settled(const ShopCatalogEditController& c) {
    for (const AppEditBlockPtr& b : c.media().blocks().get())
        if (b->state().get() == AppMediaState::uploading) return false;
    return true;
}

TEST(ShopCatalogEditRules, StateOperationsByStateAndTier) {
    struct Case {
        qint64 state, tier;
        bool inReview, list, promote, demote, unlist, remove;
    };
    // Tier only chooses between promote and demote, and only in some states. In state 2, tier 2
    // offers promote and tier 1 offers demote, while unlist and remove stay on offer in both.
    // State 4 leaves just remove, and state 0 leaves nothing.
    const Case cases[] = {
        {2, 2, false, false, true, false, true, true},   {2, 1, false, false, false, true, true, true},
        {4, 2, true, false, false, false, false, true},  {1, 2, false, true, false, false, false, true},
        {3, 1, false, true, false, true, false, true},   {5, 2, false, true, false, false, false, true},
        {0, 1, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const ShopCatStateOps ops = ShopCatStateOps::of(c.state, c.tier);
        SCOPED_TRACE(testing::Message() << "state " << c.state << " tier " << c.tier);
        EXPECT_EQ(ops.inReview, c.inReview);
        EXPECT_EQ(ops.list, c.list);
        EXPECT_EQ(ops.promote, c.promote);
        EXPECT_EQ(ops.demote, c.demote);
        EXPECT_EQ(ops.unlist, c.unlist);
        EXPECT_EQ(ops.remove, c.remove);
        // Take-down has no column in the table because it depends on the state alone: it is on
        // offer everywhere except in state 0.
        EXPECT_EQ(ops.takedown, c.state != 0);
    }
    // Runs over the full list of reasons, so a newly added reason is expected not to take the
    // entry down unless it is also named here.
    for (const QString& r : shopCatUnlistReasons())
        EXPECT_EQ(shopCatReasonTakesDown(r), r == "prohibited" || r == "ip" || r == "counterfeit" || r == "fraud") << r.toStdString();
}

TEST(ShopCatalogEditRules, ReferenceRowsAddCheckAndConvert) {
    // Stored amounts are whole minor units as text, while the rows hold what is typed. "1250"
    // therefore becomes "12.50" here, and "3.5" goes back as "350" further down.
    ShopCatRefRows rows = ShopCatRefRows::fromStored({{QStringLiteral("MYR"), QStringLiteral("1250")}});
    EXPECT_EQ(rows.rows().first().second, "12.50");
    rows.add();  // MYR is taken: the new row has no currency
    EXPECT_EQ(rows.rows().at(1).first, "");
    EXPECT_EQ(rows.error(), std::optional<QString>("shoplib_ref_err_currency"));
    rows.setCurrency(1, QStringLiteral("MYR"));
    rows.setAmount(1, QStringLiteral("3"));
    EXPECT_EQ(rows.error(), std::optional<QString>("shoplib_ref_err_currency"));  // the same currency twice
    rows.setCurrency(1, QStringLiteral("SGD"));
    // A number followed by other characters must be refused whole. Reading only the leading "3.5"
    // would store a price nobody typed.
    rows.setAmount(1, QStringLiteral("3.5x"));
    EXPECT_EQ(rows.error(), std::optional<QString>("shoplib_ref_err_amount"));
    rows.setAmount(1, QStringLiteral("3.5"));
    EXPECT_EQ(rows.error(), std::nullopt);
    EXPECT_EQ(rows.minorUnits(), (ShopRefPrices{{"MYR", "1250"}, {"SGD", "350"}}));
    EXPECT_EQ(shopCatRefLine(rows.minorUnits()), QStringLiteral("MYR 12.50 \u00b7 SGD 3.50"));
    // Rows are addressed by position, so after the removal the SGD row moves up to index 0 and
    // becomes the first currency.
    rows.remove(0);
    EXPECT_EQ(rows.firstCurrency(), "SGD");
}

TEST_F(ShopCatalogEditTest, AnEditedEntrySavedWithItsVersionIsWhatMerchantsFind) {
    const peer::CatalogPeer::Entry& e = listedEntry();
    const QString id = e.catalogid;
    auto c = editor(id);
    ASSERT_TRUE(c->loaded());
    ASSERT_FALSE(c->dirty());
    // Taken before the save because the reload replaces it. The value is needed twice: as the
    // version the save must send, and as the one the editor must no longer hold afterwards.
    const QString before = c->version();
    EXPECT_EQ(c->titleText(c->lang()), toQString(e.title.value(toStd(c->lang()), std::string())));
    c->setLang(QStringLiteral("en"));
    // The blanks at both ends must be gone from the saved document, and from the field after the
    // reload.
    c->setTitleText(QStringLiteral("en"), QStringLiteral("  Pandan kaya jar  "));
    c->setForm(QStringLiteral("3"));
    c->setForm(QStringLiteral("x"));  // no such code: kept
    EXPECT_TRUE(c->dirty());
    await(c->save());

    // value() returns a copy that the reference keeps alive. It shows the requests up to this
    // point, and later saves do not appear in it.
    const QList<Json>& saves = server.bodies.value(QStringLiteral("/admin/shop/catalog/save"));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0]["version"], toStd(before));
    EXPECT_EQ(saves[0]["doc"]["title"]["en"], "Pandan kaya jar");
    EXPECT_EQ(saves[0]["doc"]["form"], "3");
    EXPECT_FALSE(saves[0]["doc"].dump().find("\"url\"") != std::string::npos);  // signed URLs stay home
    // The two flags part ways after a save: dirty() is cleared because nothing is left to store,
    // while changed() stays set because this editor has written something.
    EXPECT_TRUE(c->changed());
    EXPECT_FALSE(c->dirty());
    EXPECT_NE(c->version(), before);  // reloaded with the stored version
    EXPECT_EQ(c->titleText(QStringLiteral("en")), "Pandan kaya jar");
    // The keyword is in lower case and the stored title is not, so the match also depends on the
    // search ignoring case.
    EXPECT_TRUE(merchantsFind(QStringLiteral("pandan kaya")).contains(id));
}

TEST_F(ShopCatalogEditTest, ANewEntryNeedsTitleAndCategoryThenIsStoredAndReloaded) {
    auto c = editor(QString());
    ASSERT_TRUE(c->loaded());
    EXPECT_FALSE(c->detail().has_value());
    EXPECT_EQ(c->pageTitle(), zk::tr(QStringLiteral("shoplib_catalog_new")));
    c->setLang(QStringLiteral("en"));
    // The title is given in zh while the main language is still en. A title in another language
    // must not satisfy the check, so the first save stops at the name, and only after the switch
    // to zh does the next one get as far as the category.
    c->setTitleText(QStringLiteral("zh"), QStringLiteral("荔枝茶"));
    await(c->save());
    EXPECT_EQ(c->formError(), zk::tr(QStringLiteral("shopm_err_name_required")));  // the main language's is missing
    c->setLang(QStringLiteral("zh"));
    await(c->save());
    EXPECT_EQ(c->formError(), zk::tr(QStringLiteral("shoplib_err_category")));
    c->setCategory(QStringLiteral("11"));
    EXPECT_EQ(c->formError(), std::nullopt) << "the chosen category answers the check";
    // No currency is chosen by hand: with no other row present the new one starts as MYR. The
    // amount "9" must then be sent as 900 minor units.
    c->addRef();
    c->setRefAmount(0, QStringLiteral("9"));
    c->setBarcodeText(QStringLiteral(" 9556001234567 "));
    await(c->save());
    EXPECT_EQ(c->formError(), std::nullopt);
    // One body in all: the two saves refused above were stopped in the editor and never reached
    // the server.
    ASSERT_EQ(server.bodies.value(QStringLiteral("/admin/shop/catalog/save")).size(), 1);
    const Json sent = server.bodies.value(QStringLiteral("/admin/shop/catalog/save")).first();
    EXPECT_EQ(sent["ref_price"], (Json{{"MYR", "900"}}));
    EXPECT_EQ(sent["doc"]["skus"][0]["barcode"], "9556001234567");
    ASSERT_FALSE(c->isNew());
    ASSERT_TRUE(c->detail().has_value());
    // State 1 is one of those that offer "list" in the rules table, so a newly stored entry is not
    // yet a listed one.
    EXPECT_EQ(c->detail()->state(), 1);
    EXPECT_TRUE(c->changed());
    // The single SKU's stored prices come back as the entry's rows.
    EXPECT_EQ(c->refs().rows(), (ShopRefPrices{{"MYR", "9.00"}}));
}

// A create whose answer went astray is looked up before the next press sends it again, and the
// notice says which it was; a look-up that fails sends nothing.
TEST_F(ShopCatalogEditTest, ACreateWhoseAnswerWentAstrayIsLookedUpBeforeItGoesAgain) {
    struct Case {
        const char* name;
        Lose lose;
        bool listFails;   // the look-up before the second press fails
        bool editAfter;   // the title is changed before the second press
        int saves;        // the saves that reached the server over both presses
        int made;         // the entries with the title afterwards
        const char* notice;
    };
    // In "made, edited since" the first press makes the entry, and the second finds it and saves
    // the new title over it: two saves, one entry. In "never made" the first press does not reach
    // the server, so the single save counted is the second press. When the look-up fails, the only
    // save is the first press.
    for (const Case& k : {Case{"made, answer lost", Lose::after, false, false, 1, 1, "shop_create_found"},
                          Case{"made, no id", Lose::noId, false, false, 1, 1, "shop_create_found"},
                          Case{"made, edited since", Lose::after, false, true, 2, 1, "shop_create_found"},
                          Case{"never made", Lose::before, false, false, 1, 1, "shop_create_absent"},
                          Case{"look-up fails", Lose::after, true, false, 1, 1, "shop_create_unknown"}}) {
        SCOPED_TRACE(k.name);
        // Each case its own title, so it finds only its own entry.
        const QString title = QStringLiteral("Durian box ") + QString::fromLatin1(k.name);
        const QString edited = QStringLiteral("Big durian box ") + QString::fromLatin1(k.name);
        auto c = editor(QString());
        c->setLang(QStringLiteral("zh"));
        c->setTitleText(QStringLiteral("zh"), title);
        c->setCategory(QStringLiteral("11"));
        const auto saves = [&] { return int(server.bodies.value(QStringLiteral("/admin/shop/catalog/save")).size()); };
        // The server keeps its recorded bodies across the cases, so only the difference from this
        // count belongs to the current one.
        const int before = saves();
        lose = k.lose;
        await(c->save());
        // Without a known id the editor has to stay a new entry, even where the server did store
        // one. Otherwise the next press would have nothing it could load or update.
        EXPECT_TRUE(c->isNew());

        // Set only now, so that the first press is untouched, and cleared straight after the
        // second, because the catalogue listing below goes through the same API.
        listFails = k.listFails;
        if (k.editAfter) c->setTitleText(QStringLiteral("zh"), edited);
        await(c->save());
        listFails = false;
        EXPECT_EQ(saves() - before, k.saves);
        EXPECT_EQ(c->formError(), zk::tr(QString::fromLatin1(k.notice)));
        // A set of ids, so an entry that matches both searches counts once, while a second entry
        // made by mistake has its own id and raises the count to two.
        QSet<QString> made;
        for (const QString& t : {title, edited}) {
            const AdminLibPage<AdminCatalogRow> page = await(api->catalogList(AdminCatalogFilter{}, QString(), t, QString()));
            for (const AdminCatalogRow& r : page.items) made.insert(r.item.catalogid);
        }
        EXPECT_EQ(int(made.size()), k.made);
        EXPECT_EQ(c->isNew(), k.listFails);
        if (!k.listFails) EXPECT_EQ(c->titleText(QStringLiteral("zh")), k.editAfter ? edited : title);
        if (!k.listFails) EXPECT_FALSE(c->dirty());
    }
}

TEST_F(ShopCatalogEditTest, PicturesUploadAsTheMerchantsDoAndASaveWaitsUntilEveryOneIsStored) {
    const peer::CatalogPeer::Entry& e = listedEntry();
    // Two stored pictures are needed: one to remove, and one to show that the rest keep their
    // place.
    ASSERT_GE(e.pictures.size(), 2);
    const QString id = e.catalogid;
    auto c = editor(id);
    ASSERT_EQ(c->media().blocks().get().size(), e.pictures.size());
    const QString removed = c->media().blocks().get().first()->key;
    const QString kept = c->media().blocks().get().at(1)->key;

    // One picture held in its upload: the save is refused and nothing is sent.
    uploads.gate.held = true;
    platform.picks = {{QByteArray("jpeg-a")}};
    await(c->media().addImages());
    EXPECT_TRUE(c->dirty());
    await(c->save());
    EXPECT_EQ(c->formError(), zk::tr(QStringLiteral("shoplib_err_media_busy")));
    uploads.gate.open();
    ASSERT_TRUE(spinUntil([&] { return settled(*c); }));

    // A second one fails: still refused, until its retry goes through.
    uploads.failNames = {QStringLiteral("image.jpg")};
    platform.picks = {{QByteArray("jpeg-b")}};
    await(c->media().addImages());
    ASSERT_TRUE(spinUntil([&] { return settled(*c); }));
    // New pictures are added at the end, so the last block is the one whose upload was just made
    // to fail.
    const AppEditBlockPtr failed = c->media().blocks().get().last();
    ASSERT_EQ(failed->state().get(), AppMediaState::failed);
    await(c->save());
    EXPECT_EQ(c->formError(), zk::tr(QStringLiteral("shoplib_err_media_busy")));
    // Checked after both refusals: neither the running nor the failed upload let a save out to the
    // server.
    EXPECT_TRUE(server.bodies.value(QStringLiteral("/admin/shop/catalog/save")).isEmpty());
    uploads.failNames.clear();
    failed->retry();
    ASSERT_TRUE(spinUntil([&] { return settled(*c); }));
    ASSERT_EQ(failed->state().get(), AppMediaState::done);

    // Pictures picked past the nine the entry may hold are dropped.
    platform.picks = {QList<QByteArray>(12, QByteArray("jpeg-c"))};
    await(c->media().addImages());
    ASSERT_TRUE(spinUntil([&] { return settled(*c); }));
    EXPECT_EQ(c->media().imageCount(), ShopCatalogEditController::kMaxImages);
    // Removed only after the entry is full, which leaves eight pictures for the save and takes out
    // one that was already stored.
    const AppEditBlockPtr first = c->media().blocks().get().first();
    c->media().remove(first);

    // Covers every upload made so far, the failed one and its retry included, so a retry may not
    // fall back to another sort or scope.
    for (const FakeBlockUploads::Call& call : uploads.calls) {
        EXPECT_EQ(call.sort, "shop_priv");
        EXPECT_TRUE(call.scoped);
        EXPECT_EQ(call.scope, (QMap<QString, QString>{{QStringLiteral("merchantid"), QStringLiteral("0")}}));
    }
    await(c->save());
    EXPECT_EQ(c->formError(), std::nullopt);
    const QList<Json>& saves = server.bodies.value(QStringLiteral("/admin/shop/catalog/save"));
    ASSERT_EQ(saves.size(), 1);
    const Json& media = saves[0]["doc"]["media"];
    ASSERT_EQ(int(media.size()), ShopCatalogEditController::kMaxImages - 1);
    EXPECT_EQ(media[0]["k"], toStd(kept));  // the stored ones in place, less the removed one
    // One stored picture was removed, so the others fill the indexes up to size - 2 and the first
    // added one follows. With three stored pictures, two remain at 0 and 1 and the new one is at
    // 2.
    const Json& added = media[int(e.pictures.size()) - 1];
    EXPECT_EQ(added["t"], "1");
    EXPECT_EQ(added["w"], "800");
    EXPECT_TRUE(QString::fromStdString(added["k"].get<std::string>()).startsWith(QLatin1String("key-image.jpg")));
    EXPECT_TRUE(QString::fromStdString(added["th"].get<std::string>()).startsWith(QLatin1String("key-thumb.jpg")));
    // Looks through the whole document, so the removed key may not be left behind outside the
    // media list either.
    EXPECT_EQ(saves[0]["doc"].dump().find(toStd(removed)), std::string::npos);

    // Reloaded: every picture is a stored one, shown from the entry's signed item.
    ASSERT_EQ(int(c->media().blocks().get().size()), ShopCatalogEditController::kMaxImages - 1);
    const QString addedKey = QString::fromStdString(added["k"].get<std::string>());
    ASSERT_TRUE(c->storedMedia(addedKey).has_value());
    EXPECT_FALSE(c->storedMedia(addedKey)->url.isEmpty());
    EXPECT_FALSE(c->dirty());
}

TEST_F(ShopCatalogEditTest, TheTitleIsOfferedTranslatedOnlyWhereTheAppsLanguageLacksIt) {
    struct Case {
        const char* why;
        QString ui;
        Json title;
        bool needs, service, offered;
    };
    const Json zhOnly{{"zh", "榴莲桶"}};
    const Case cases[] = {
        {"the app's language has no title", QStringLiteral("en"), zhOnly, true, true, true},
        {"the title has the app's language", QStringLiteral("EN"), Json{{"zh", "榴莲桶"}, {"en", "Durian"}}, true, true, false},
        {"the source language needs no translating", QStringLiteral("en"), zhOnly, false, true, false},
        {"no translation service", QStringLiteral("en"), zhOnly, true, false, false},
        {"no locale reads as zh", QString(), zhOnly, true, true, false},
        {"no locale reads as zh, an English title", QString(), Json{{"en", "Durian"}}, true, true, true},
    };
    const QString id = listedEntry().catalogid;
    for (const Case& k : cases) {
        shop.catalog.entry(id)->title = k.title;
        // Swapping the contents keeps `server` at the same address, so the API callbacks made in
        // SetUp() reach the new peer without being built again.
        peer::ShopLibraryAdminPeer fresh{&staff, nullptr, &shop.catalog, &shop.clones, &shop.media};
        std::swap(server, fresh);  // the entry's document is made again from the entry
        uiLang = k.ui;
        needs = k.needs;
        translator = k.service ? &translations : nullptr;
        auto c = editor(id);
        ASSERT_TRUE(c->loaded()) << k.why;
        EXPECT_EQ(c->translation() != nullptr, k.offered) << k.why;
    }
    EXPECT_TRUE(editor(QString())->translation() == nullptr) << "a new entry has nothing to translate";

    shop.catalog.entry(id)->title = zhOnly;
    peer::ShopLibraryAdminPeer fresh{&staff, nullptr, &shop.catalog, &shop.clones, &shop.media};
    std::swap(server, fresh);
    uiLang = QStringLiteral("en");
    needs = true;
    translator = &translations;
    // The cases above have also filled this list, and the check below wants only the question this
    // one editor asks.
    asked.clear();
    auto c = editor(id);
    ASSERT_NE(c->translation(), nullptr);
    EXPECT_EQ(asked, QStringList{QStringLiteral("zh")});
    EXPECT_EQ(c->translatedTitle(), QStringLiteral("榴莲桶"));
    // The count is read before the toggle, because only its growth tells the page to draw again.
    // The title alone could change without the page noticing.
    int drawn = c->changes().get();
    await(c->translation()->toggle());
    EXPECT_EQ(translations.fetched, QStringList{QStringLiteral("21:") + id});
    EXPECT_EQ(c->translatedTitle(), QStringLiteral("Durian tub"));
    EXPECT_GT(c->changes().get(), drawn) << "the page draws the translation";
    EXPECT_FALSE(c->dirty()) << "a translation is no edit";
    // Reloaded after a save: the same offer, not a second one.
    TranslateHandle* offer = c->translation();
    c->setTitleText(QStringLiteral("zh"), QStringLiteral("榴莲桶 大"));
    await(c->save());
    EXPECT_EQ(c->translation(), offer);
}

TEST_F(ShopCatalogEditTest, AConflictRereadsTheStoredEntryAndDropsTheEdits) {
    const QString id = listedEntry().catalogid;
    auto c = editor(id);
    const QString stored = c->titleText(c->lang());
    // Makes the stored version newer than the one the editor loaded, so the save that follows is
    // answered with a conflict.
    server.anotherStaffSavesFirst(id);
    c->setTitleText(c->lang(), QStringLiteral("Lost edit"));
    await(c->save());
    // One read when the editor opened and one after the conflict.
    EXPECT_EQ(server.bodies.value(QStringLiteral("/admin/shop/catalog/get")).size(), 2);
    EXPECT_EQ(c->titleText(c->lang()), stored);
    EXPECT_FALSE(c->dirty());
    // Nothing of this editor's was stored, so it must not report a change to its caller, although
    // the entry on the server did change.
    EXPECT_FALSE(c->changed());
    EXPECT_FALSE(c->busy());
}

TEST_F(ShopCatalogEditTest, EveryStateOperationWithItsQuestions) {
    const QString id = listedEntry().catalogid;
    auto c = editor(id);
    ASSERT_EQ(c->detail()->state(), 2);
    await(c->runState(QStringLiteral("unlist")));  // no reason yet: nothing goes
    EXPECT_EQ(server.writes(QStringLiteral("/admin/shop/catalog/state")), 0);

    // Tier 1 is the higher one: promote takes the entry from 2 to 1, and the reloaded operations
    // then offer demote in its place.
    await(c->runState(QStringLiteral("promote")));
    EXPECT_EQ(shop.catalog.entry(id)->tier, 1);
    EXPECT_TRUE(c->stateOps().demote);
    await(c->runState(QStringLiteral("demote")));
    EXPECT_EQ(shop.catalog.entry(id)->tier, 2);

    // "dup" leaves take-down off and asks nothing.
    c->setReason(QStringLiteral("dup"));
    EXPECT_FALSE(c->takedown());
    // Choosing this reason turns take-down on by itself, and it is the take-down that brings up
    // the question before unlisting.
    c->setReason(QStringLiteral("ip"));
    ASSERT_TRUE(c->takedown());
    confirmAnswer = false;
    await(c->runState(QStringLiteral("unlist")));
    // The list holds this one title and nothing more, which also shows that promote and demote
    // asked no question.
    EXPECT_EQ(questions, QStringList{zk::tr(QStringLiteral("shoplib_takedown_title"))});
    EXPECT_EQ(stateOf(id), 2);  // refused: nothing sent
    confirmAnswer = true;
    await(c->runState(QStringLiteral("unlist")));
    EXPECT_EQ(stateOf(id), 3);
    EXPECT_TRUE(server.staffed(id)->takedown);
    EXPECT_FALSE(merchantsFind(toQString(listedEntry().title.value("en", std::string()))).contains(id));
    EXPECT_EQ(c->detail()->state(), 3);  // reloaded
    ASSERT_TRUE(c->stateOps().list);

    await(c->runState(QStringLiteral("list")));
    EXPECT_EQ(stateOf(id), 2);
    // After the other operations the editor stays open on the reloaded entry. Deleting is what
    // closes it, since no entry is left to show.
    EXPECT_FALSE(closed.has_value());
    await(c->runState(QStringLiteral("delete")));
    EXPECT_EQ(questions.last(), zk::tr(QStringLiteral("shoplib_delete_title")));
    EXPECT_TRUE(server.staffed(id)->deleted);
    EXPECT_EQ(closed, std::optional<bool>(true));
}

TEST_F(ShopCatalogEditTest, UnsavedEditsAskBeforeAStateChangeAndOnLeaving) {
    const QString id = listedEntry().catalogid;
    auto c = editor(id);
    c->setTitleText(c->lang(), QString());  // an edit that cannot be saved
    dirtyAnswer = std::nullopt;  // cancel
    await(c->runState(QStringLiteral("delete")));
    EXPECT_EQ(dirtyAsked, 1);
    EXPECT_TRUE(questions.isEmpty());
    dirtyAnswer = ShopLibDirty::save;  // the save stops at the form error
    await(c->runState(QStringLiteral("delete")));
    EXPECT_EQ(c->formError(), zk::tr(QStringLiteral("shopm_err_name_required")));
    EXPECT_TRUE(questions.isEmpty());
    // The failed save ends the whole operation: the deletion may not go ahead over edits the user
    // asked to keep.
    EXPECT_EQ(server.writes(QStringLiteral("/admin/shop/catalog/save")) + server.writes(QStringLiteral("/admin/shop/catalog/state")), 0);
    // The record may be missing altogether, as nothing has been written for this entry yet.
    EXPECT_FALSE(server.staffed(id) && server.staffed(id)->deleted);

    leaveAnswer = false;
    await(c->leave());
    EXPECT_EQ(leaveAsked, 1);
    EXPECT_FALSE(closed.has_value());
    leaveAnswer = true;
    await(c->leave());
    // Closes with false, because edits were made but none of them reached the server.
    EXPECT_EQ(closed, std::optional<bool>(false));

    // Discard goes on: the question before "delete", then the deletion.
    dirtyAnswer = ShopLibDirty::discard;
    await(c->runState(QStringLiteral("delete")));
    // One for each attempt at deleting: cancelled, stopped at the failed save, and now discarded.
    EXPECT_EQ(dirtyAsked, 3);
    EXPECT_EQ(questions, QStringList{zk::tr(QStringLiteral("shoplib_delete_title"))});
    EXPECT_TRUE(server.staffed(id)->deleted);
}

TEST_F(ShopCatalogEditTest, ReadOnlyTakesNoEditAndLeavesWithoutAsking) {
    const QString id = listedEntry().catalogid;
    auto c = editor(id, true);
    const QString stored = c->titleText(c->lang());
    const int rows = c->refs().size();
    // The setters themselves must ignore input in a read-only editor. It is not enough for save()
    // to refuse, since dirty() would then bring up the question on leaving.
    c->setTitleText(c->lang(), QStringLiteral("typed"));
    c->addRef();
    c->setCategory(QStringLiteral("99"));
    EXPECT_FALSE(c->dirty());
    EXPECT_EQ(c->titleText(c->lang()), stored);
    EXPECT_EQ(c->refs().size(), rows);
    await(c->save());
    EXPECT_EQ(server.writes(QStringLiteral("/admin/shop/catalog/save")), 0);
    await(c->leave());
    EXPECT_EQ(leaveAsked, 0);
    EXPECT_EQ(closed, std::optional<bool>(false));
}

TEST_F(ShopCatalogEditTest, TheAuditUnlistRecordsOnlyOnceTheReloadedEntryIsUnlisted) {
    const QString id = listedEntry().catalogid;
    QList<int> recorded;
    ShopLibraryAuditClose audit = [&recorded](int result) -> QCoro::Task<bool> {
        recorded << result;
        co_return true;
    };
    auto c = editor(id, false, audit);
    ASSERT_TRUE(c->auditShown());
    c->setReason(QStringLiteral("dup"));
    server.anotherStaffSavesFirst(id);  // the unlisting is refused
    await(c->auditUnlist());
    // The audit may be closed only on what the reread entry shows. Here the entry is still listed
    // after the refusal, so the callback must not run.
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_FALSE(c->auditDone());
    // The reason is picked again before the second try, as an unlisting without one sends nothing.
    c->setReason(QStringLiteral("dup"));
    await(c->auditUnlist());
    EXPECT_EQ(stateOf(id), 3);
    EXPECT_EQ(recorded, QList<int>{3});
    EXPECT_TRUE(c->auditDone());
    EXPECT_TRUE(c->changed());
}

TEST_F(ShopCatalogEditTest, AnAccountThatIsNoStaffGetsTheLoadFailureAndSendsNoWrite) {
    // Must be set before editor() is called, since the entry is already requested while the editor
    // is being made.
    caller = QStringLiteral("100000000000000077");
    const QString id = listedEntry().catalogid;
    auto c = editor(id);
    EXPECT_FALSE(c->loaded());
    EXPECT_FALSE(c->loadErrorText().isEmpty());
    // With no entry loaded, neither saving nor deleting has a document or version to work from, so
    // both must end without a write.
    await(c->save());
    await(c->runState(QStringLiteral("delete")));
    EXPECT_EQ(server.writes(QStringLiteral("/admin/shop/catalog/save")) + server.writes(QStringLiteral("/admin/shop/catalog/state")), 0);
    EXPECT_TRUE(shop.catalog.entry(id)->listed);
}

TEST_F(ShopCatalogEditTest, ATemplateThatArrivesAfterAnotherPickIsDropped) {
    const QString id = listedEntry().catalogid;
    // One signal for each category, so the test decides in which order the templates arrive. The
    // guarded pointers turn null once a signal is deleted.
    QHash<QString, QPointer<FlightSignal>> gates;
    int arrived = 0;
    ShopCatalogEditDeps d;
    d.catalogid = id;
    d.api = api;
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine's
    // frame, and `arrived` is used after the wait. The lambda must therefore outlive every load
    // still pending.
    d.loadTemplate = keepCaptures([&gates, &arrived](QString category) -> QCoro::Task<std::optional<ShopTemplate>> {
        auto* gate = new FlightSignal;
        gates.insert(category, gate);
        co_await qCoro(gate, &FlightSignal::done);
        // Deleted later and not at once, because the coroutine may be resumed from inside this
        // very signal's emission.
        gate->deleteLater();
        ++arrived;
        ShopTemplate t;
        t.templateid = QStringLiteral("7") + category;
        ShopField f;
        f.key = QStringLiteral("brand_") + category;
        f.type = QStringLiteral("text");
        // A second field of type "image" next to the text one, to show that attrFields() leaves it
        // out.
        ShopField hidden = f;
        hidden.key = QStringLiteral("pic");
        hidden.type = QStringLiteral("image");
        t.fields = {f, hidden};
        co_return t;
    });
    ShopCatalogEditController c(std::move(d));
    c.onInit();
    ASSERT_TRUE(c.loaded());
    c.setCategory(QStringLiteral("21"));
    // Choosing a category resets the template id right away, so the document never pairs the new
    // category with the old template while the load is running.
    EXPECT_EQ(c.doc()["tplid"], "0");
    c.setCategory(QStringLiteral("22"));
    ASSERT_TRUE(gates.value(QStringLiteral("21")) && gates.value(QStringLiteral("22"))) << gates.keys().join(',').toStdString();
    // The later pick is answered first and the earlier one after it. A controller that simply took
    // the last arrival would end up with template "721".
    Q_EMIT gates.value(QStringLiteral("22"))->done();
    ASSERT_TRUE(spinUntil([&c] { return c.tpl().has_value(); }));
    Q_EMIT gates.value(QStringLiteral("21"))->done();
    // The count goes up just before the loader returns, so the events are processed once more to
    // give the controller its chance to take the late template before the checks.
    ASSERT_TRUE(spinUntil([&arrived] { return arrived == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(c.tpl()->templateid, "722");
    EXPECT_EQ(c.doc()["tplid"], "722");
    ASSERT_EQ(c.attrFields().size(), 1);  // the picture field is never shown
    EXPECT_EQ(c.attrFields().first().key, "brand_22");
}

}  // namespace shop_catalog_edit_controller_test_detail

}  // namespace zk::test
