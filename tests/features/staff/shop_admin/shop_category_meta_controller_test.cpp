/*
 * Tests the page that edits one category's metadata, its country bans, its icon and its place as
 * scope root, against a peer answering in the same process. The fixture reads the category list
 * first, hands one category's part of it to the controller and records each question, toast,
 * upload and close. Metadata, bans and scope are written by separate requests, so many tests check
 * which of them were sent, which edits remain after a refusal and whether the page closed. Tests
 * that need real typing, scrolling or labels put the view on top of the same controller.
 */
#include "features/staff/shop_admin/shop_category_meta_controller.h"
#include "features/staff/shop_admin/ui/shop_category_meta_view.h"

#include "peer/admin_peer.h"
#include "peer/shop_admin_peer.h"
#include "support/test_util.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_category_meta_controller_test {

const QString kStaff = QStringLiteral("100000000000000021");

// The catalogue server answered in process, as the staff member.
struct Server {
    // Declared before admin, which is built with a pointer to it.
    peer::AdminPeer staff;
    peer::ShopAdminPeer admin{&staff};
    bool failReads = false;
    Server() {
        staff.setStaff(kStaff, {});
        admin.seedDemo();
    }
    Result call(const QString& path, const Json& body) {
        // Paths ending in "save" still reach the peer, so a test can make the count before a save
        // fail while the save itself would work.
        if (failReads && !path.endsWith(QLatin1String("save")))
            return Result::fromMap(Json{{"state", -1}, {"key", "system.busy"}, {"message", "busy"}});
        peer::PeerSession s;
        s.sn = kStaff;
        return Result::fromMap(admin.answer(path, body, s).map);
    }
};

// Arguments are held by value so that they live in the coroutine's own frame, and the shared
// pointer keeps the server alive with them.
QCoro::Task<Result> post(std::shared_ptr<Server> s, QString path, Json body) { co_return s->call(path, body); }


// A successful answer without a value becomes an empty object, so the caller gets an object either
// way.
QCoro::Task<WriteOutcome<Json>> writeOutcome(std::shared_ptr<Server> s, QString path, Json body) {
    const Result r = s->call(path, body);
    if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
    co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
}

struct Fixture {
    std::shared_ptr<Server> server = std::make_shared<Server>();
    std::shared_ptr<ShopAdminApi> api;
    std::unique_ptr<ShopCategoryMetaController> page;
    QList<ShopMetaQuestion> asked;
    bool answer = true;
    QStringList toasts;
    std::optional<bool> closed;
    QStringList picks;
    std::optional<ShopImageFile> picked;
    bool uploadFails = false;
    QStringList uploaded;

    // The stored hook changes only the metadata handed to the page. A test that needs the peer to
    // hold the same change must make it there too.
    explicit Fixture(const QString& id, std::function<void(ShopMeta&)> stored = {}) {
        ShopAdminApi::Ops ops;
        auto s = server;
        ops.post = [s](QString path, Json body, bool) { return post(s, std::move(path), std::move(body)); };
        ops.write = [s](QString path, Json body) { return writeOutcome(s, std::move(path), std::move(body)); };
        ops.pickIcon = [this]() -> QCoro::Task<std::optional<ShopImageFile>> { co_return picked; };
        ops.uploadIcon = [this](ShopImageFile file) -> QCoro::Task<std::optional<QString>> {
            // Noted before the failure check, so uploaded counts attempts and not successes.
            uploaded.append(file.name);
            if (uploadFails) co_return std::nullopt;
            co_return std::optional<QString>(QStringLiteral("k/") + file.name);
        };
        api = std::make_shared<ShopAdminApi>(std::move(ops));
        // The controller gets its metadata and bans ready-made, so the list has to be read before
        // the page is built.
        const ShopMetaList list = test::await(api->metaList());
        ShopCategoryMetaDeps deps;
        // The categories form a tree; flattening it lets a nested id be found as easily as a top
        // one. An id that is not there leaves deps.node at its default.
        for (const ShopAdminNode& n : ShopAdminNode::flatten(server->admin.dictDetail()))
            if (n.id == id) deps.node = n;
        deps.meta = list.metaOf(id);
        // Must run before the page is built, so that the change counts as the stored state and not
        // as an edit.
        if (stored) stored(deps.meta);
        deps.bans = list.bansOf(id);
        deps.api = api;
        deps.ask = [this](ShopMetaQuestion q) -> QCoro::Task<bool> {
            // Recorded before answering, so a declined question is counted as well.
            asked.append(q);
            co_return answer;
        };
        deps.toast = [this](QString text, MessageType) { toasts << text; };
        deps.pickCountry = [this]() -> QCoro::Task<std::optional<QString>> {
            if (picks.isEmpty()) co_return std::nullopt;
            co_return std::optional<QString>(picks.takeFirst());
        };
        deps.done = [this](bool wrote) { closed = wrote; };
        page = std::make_unique<ShopCategoryMetaController>(std::move(deps));
        page->onInit();
    }
    // Counts the requests that reached the peer, including those it refused.
    int writes(const char* path) const { return server->admin.writes(QString::fromLatin1(path)); }
};

TEST(ShopCategoryMeta, AStatusChangeAsksWithTheOnSaleCountAndAFailedCountCancels) {
    Fixture f(QStringLiteral("4"));
    // Moving to status 1 needs a confirmation, and declining it must send nothing and release the
    // saving flag so that save can be pressed again.
    f.page->setStatus(1);
    f.answer = false;
    test::await(f.page->save());
    ASSERT_EQ(f.asked.size(), 1);
    EXPECT_EQ(f.asked[0].title, "shop_cat_status_confirm_1");
    EXPECT_EQ(f.writes("/admin/shop/category/meta/save"), 0);
    EXPECT_FALSE(f.page->saving());

    // The count is a read, so it now fails: the save stops before the question, and the server's
    // message is shown as a toast.
    f.server->failReads = true;
    f.answer = true;
    test::await(f.page->save());
    EXPECT_EQ(f.asked.size(), 1);  // no question without a count
    EXPECT_EQ(f.toasts, QStringList{"busy"});
    EXPECT_EQ(f.writes("/admin/shop/category/meta/save"), 0);

    f.server->failReads = false;
    test::await(f.page->save());
    EXPECT_EQ(f.asked.size(), 2);
    // The count is asked for this category alone.
    EXPECT_EQ(f.server->admin.bodies.value("/admin/shop/category/meta/impact").last().dump(), R"({"dictitem":"4"})");
    EXPECT_EQ(f.server->admin.bodies.value("/admin/shop/category/meta/save").last()["status"], 1);
    EXPECT_EQ(f.closed, true);

    // Back to 0: no question and no count.
    Fixture g(QStringLiteral("1"));
    g.page->setStatus(0);
    test::await(g.page->save());
    EXPECT_TRUE(g.asked.isEmpty());
    // The peer saw no request for a count, which also shows that the question was not just skipped
    // after counting.
    EXPECT_TRUE(g.server->admin.bodies.value("/admin/shop/category/meta/impact").isEmpty());
    EXPECT_EQ(g.writes("/admin/shop/category/meta/save"), 1);
}

TEST(ShopCategoryMeta, MetadataSavedAndBansRefusedLeavesOnlyTheBansDirty) {
    // Changes both halves of the page, since the save sends metadata first and bans second, and
    // only the second is refused.
    Fixture f(QStringLiteral("13"));
    f.page->setAgeText(QStringLiteral("21"));
    f.page->removeCountry(1, QStringLiteral("MY"));
    EXPECT_TRUE(f.page->metaDirty() && f.page->bansDirty());
    f.server->admin.refuseNext(QStringLiteral("/admin/shop/category/ban/save"), QStringLiteral("shop.category_not_found"));
    test::await(f.page->save());
    EXPECT_FALSE(f.page->metaDirty());
    EXPECT_TRUE(f.page->bansDirty());
    EXPECT_EQ(f.page->serverError(), "shop_err_category_not_found");
    EXPECT_FALSE(f.closed);
    // The accepted half becomes the new original with the server's new version, so the next save
    // does not send it again.
    EXPECT_EQ(f.page->orig().version, "3");

    test::await(f.page->save());
    EXPECT_EQ(f.writes("/admin/shop/category/meta/save"), 1);  // the bans alone
    // The refused attempt and the repeat make two.
    EXPECT_EQ(f.writes("/admin/shop/category/ban/save"), 2);
    // The whole remaining list is sent, not the difference: with MY on side 1 removed, SG on side
    // 2 is what is left.
    EXPECT_EQ(f.server->admin.bodies.value("/admin/shop/category/ban/save").last().dump(),
              R"({"dictitem":"13","bans":[{"country":"SG","side":2}]})");
    EXPECT_EQ(f.closed, true);
}

TEST(ShopCategoryMeta, AColleaguesBansAreNeverOverwrittenUnseen) {
    Fixture f(QStringLiteral("13"));
    f.page->removeCountry(2, QStringLiteral("SG"));
    // Put straight into the peer, behind the page's back. A ban save carries no version, so the
    // page has to notice the difference itself before it writes, which is why the write count
    // stays at zero.
    f.server->admin.bans.insert(QStringLiteral("13"), Json::parse(R"([{"country":"MY","side":1},{"country":"TH","side":1}])"));
    f.answer = false;
    test::await(f.page->save());
    EXPECT_EQ(f.writes("/admin/shop/category/ban/save"), 0);
    ASSERT_EQ(f.asked.size(), 1);
    EXPECT_EQ(f.asked[0].title, "shop_conflict_title");
    EXPECT_EQ(f.page->serverError(), "shop_err_conflict");
    EXPECT_TRUE(f.page->bansDirty());  // the edits stay until a reread is asked for

    // Agreeing rereads and does not overwrite: the page's own edit is dropped and still nothing is
    // written.
    f.answer = true;
    test::await(f.page->save());
    EXPECT_EQ(f.writes("/admin/shop/category/ban/save"), 0);
    EXPECT_FALSE(f.page->dirty());  // reread: the colleague's bans are shown
    EXPECT_EQ(f.page->countries(1), (QStringList{"MY", "TH"}));
}

TEST(ShopCategoryMeta, WhatCountsAsAChange) {
    Fixture f(QStringLiteral("13"));
    EXPECT_FALSE(f.page->dirty());
    f.page->setAgeText(QStringLiteral("018"));
    EXPECT_TRUE(f.page->metaDirty());  // a text comparison
    // The text 018 differs from the stored 18 although both give the number 18, so the page counts
    // as changed while the value it would send is the same.
    EXPECT_EQ(f.page->edited().minAge, 18);
    f.page->setAgeText(QStringLiteral("18"));
    f.page->removeCountry(1, QStringLiteral("MY"));
    // MY was just removed: the first pick restores it and the second is a duplicate that must add
    // nothing.
    f.picks = {QStringLiteral("MY"), QStringLiteral("MY")};
    test::await(f.page->addCountry(1));
    test::await(f.page->addCountry(1));
    EXPECT_EQ(f.page->countries(1), QStringList{"MY"});
    EXPECT_FALSE(f.page->dirty());  // order does not count

}

TEST(ShopCategoryMeta, AFormCodeThePageDoesNotKnowIsKeptAsStored) {
    // A code the server stored but this page does not know.
    Fixture g(QStringLiteral("41"), [](ShopMeta& m) { m.forms << QStringLiteral("barter"); });
    // The fixture's hook reached only the page's copy, so the peer's copy gets the same code here
    // to keep the two equal.
    g.server->admin.metas[QStringLiteral("41")]["forms"].push_back("barter");
    EXPECT_EQ(g.page->otherForms(), QStringList{"barter"});
    EXPECT_FALSE(g.page->dirty());
    // Known forms come first and the unknown code last, so keeping it does not make the page
    // dirty.
    EXPECT_EQ(g.page->edited().forms, (QStringList{"physical", "slot", "barter"}));
    g.page->setForm(QStringLiteral("barter"), false);  // read-only
    EXPECT_TRUE(g.page->hasForm(QStringLiteral("barter")));
    g.page->setForm(QStringLiteral("virtual"), true);
    EXPECT_TRUE(g.page->metaDirty());
    test::await(g.page->save());
    ASSERT_EQ(g.server->admin.bodies.value("/admin/shop/category/meta/save").size(), 1);
    // The order is the page's own, not that of the clicks: virtual was chosen last but stands
    // between physical and slot.
    EXPECT_EQ(g.server->admin.bodies.value("/admin/shop/category/meta/save").last()["forms"].dump(),
              R"(["physical","virtual","slot","barter"])");
    EXPECT_EQ(g.server->admin.metas.value(QStringLiteral("41"))["forms"].dump(), R"(["physical","virtual","slot","barter"])");
}

TEST(ShopCategoryMeta, AnEmptyAgeShowsItsErrorAndSendsNothing) {
    Fixture f(QStringLiteral("12"));
    f.page->setAgeText(QString());
    // An empty age is already invalid here, but its error waits for a save attempt.
    EXPECT_FALSE(f.page->ageError());  // not before the first press
    test::await(f.page->save());
    EXPECT_EQ(f.page->ageError(), QStringLiteral("shop_err_min_age"));
    EXPECT_TRUE(f.server->admin.bodies.value("/admin/shop/category/meta/save").isEmpty());
}

// The minimum age stays as typed on the page: "200" is refused with its error, never cut to 20 and saved.
TEST(ShopCategoryMeta, ATypedAgeStaysAsTypedAndIsRefused) {
    for (const char* typed : {"200", "-1", "1,5", "18y"}) {
        Fixture f(QStringLiteral("12"));
        ShopCategoryMetaView view(f.page.get());
        auto* field = view.findChild<AppTextField*>(QStringLiteral("shop_meta_age_field"));
        ASSERT_TRUE(field && field->lineEdit());
        // Selected first so that the typed text replaces the stored age.
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(typed));
        // The controller must hold the same raw text as the field, since the save judges this
        // copy.
        EXPECT_EQ(f.page->ageText(), QString::fromLatin1(typed));
        test::await(f.page->save());
        EXPECT_EQ(f.page->ageError(), QStringLiteral("shop_err_min_age")) << typed;
        EXPECT_TRUE(f.server->admin.bodies.value("/admin/shop/category/meta/save").isEmpty()) << typed;
    }
}

// A save refused by the age check brings the age field and its error into view from the foot of the page.
TEST(ShopCategoryMeta, ARefusedAgeComesIntoViewWhenSavedFromBelow) {
    Fixture f(QStringLiteral("12"));
    ShopCategoryMetaView view(f.page.get());
    // Small enough that the form has to scroll; otherwise the age field and the save button could
    // be in view together and the test would prove nothing.
    view.resize(420, 360);
    view.show();
    auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("shop_meta_form"));
    ASSERT_NE(scroll, nullptr);
    // The scroll range is known only after layout has run, so wait for it before scrolling to the
    // button.
    ASSERT_TRUE(test::spinUntil([&] { return scroll->verticalScrollBar()->maximum() > 300; }));
    f.page->setAgeText(QStringLiteral("200"));
    auto* save = view.findChild<QPushButton*>(QStringLiteral("shop_meta_save"));
    ASSERT_TRUE(save && save->isEnabled());
    scroll->ensureWidgetVisible(save);
    // Being visible is not enough: isVisibleTo stays true for a label scrolled out of sight. The
    // label's rectangle is therefore mapped into the viewport and must lie wholly inside it.
    const auto errorInView = [&] {
        auto* field = view.findChild<AppTextField*>(QStringLiteral("shop_meta_age_field"));
        auto* error = field ? field->findChild<QLabel*>(QStringLiteral("app_text_field_error")) : nullptr;
        if (!error || !error->isVisibleTo(&view)) return false;
        const QRect shown(error->mapTo(scroll->viewport(), QPoint(0, 0)), error->size());
        return scroll->viewport()->rect().contains(shown);
    };
    // Confirms the starting point, without which the check after the click could pass with no
    // scrolling at all.
    ASSERT_FALSE(errorInView());
    QTest::mouseClick(save, Qt::LeftButton);
    // Exactly one refusal is expected from one click, and the scrolling may need further turns of
    // the event loop, so both are polled.
    ASSERT_TRUE(test::spinUntil([&] { return f.page->refusals() == 1 && errorInView(); }));
    EXPECT_EQ(f.page->ageError(), QStringLiteral("shop_err_min_age"));
    EXPECT_TRUE(f.server->admin.bodies.value("/admin/shop/category/meta/save").isEmpty());
}

// A banned country's row names it once with its code, as the country field does.
TEST(ShopCategoryMeta, ABannedCountryShowsItsCodeOnce) {
    Fixture f(QStringLiteral("13"));
    // Without MY banned on side 1 there would be no row to look for; side 1 is the one whose rows
    // are named shop_ban_store_.
    ASSERT_TRUE(f.page->countries(1).contains(QStringLiteral("MY")));
    ShopCategoryMetaView view(f.page.get());
    auto* row = view.findChild<QWidget*>(QStringLiteral("shop_ban_store_MY"));
    ASSERT_NE(row, nullptr);
    auto* label = row->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), countryFieldText(QStringLiteral("MY")));
    EXPECT_EQ(label->text().count(QStringLiteral("(MY)")), 1) << label->text().toStdString();
}

TEST(ShopCategoryMeta, TheScopeRootIsSetOnceAndAConflictRereadsOnlyTheScope) {
    Fixture f(QStringLiteral("4"));
    QList<ShopMallScope> told;
    // The page's scope facts as the list would hand them.
    f.page.reset();
    {
        // The fixture's page was built without scope facts, so a second one is made here with the
        // current scope and a callback that records each scope it reports.
        ShopCategoryMetaDeps deps;
        for (const ShopAdminNode& n : ShopAdminNode::flatten(f.server->admin.dictDetail()))
            if (n.id == "4") deps.node = n;
        deps.meta = test::await(f.api->metaList()).metaOf("4");
        deps.api = f.api;
        deps.scope.scope = test::await(f.api->mallScope());
        deps.scope.onScope = [&told](ShopMallScope s) { told.append(s); };
        deps.ask = [&f](ShopMetaQuestion q) -> QCoro::Task<bool> {
            f.asked.append(q);
            co_return bool(f.answer);
        };
        f.page = std::make_unique<ShopCategoryMetaController>(std::move(deps));
    }
    // An unsaved metadata edit that the scope write and its reread must leave alone.
    f.page->setAgeText(QStringLiteral("16"));
    f.server->admin.anotherStaffSavesFirst(QStringLiteral("/admin/shop/category/scope/save"));
    test::await(f.page->setRoot());
    // The first question confirms setting the root and the second reports the conflict. Both are
    // answered yes, so the scope is reread and told gets its one entry.
    ASSERT_EQ(f.asked.size(), 2);
    EXPECT_EQ(f.asked[0].title, "shop_scope_set_title");
    EXPECT_EQ(f.asked[1].title, "shop_conflict_title");
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(f.page->ageText(), "16");  // the metadata edits are untouched
    test::await(f.page->setRoot());
    EXPECT_TRUE(f.page->isRoot());
    EXPECT_EQ(f.server->admin.scopeRoot, "4");
    // The refused first attempt counts too, so the successful one is the second.
    EXPECT_EQ(f.writes("/admin/shop/category/scope/save"), 2);
    test::await(f.page->setRoot());  // already the root: nothing
    EXPECT_EQ(f.writes("/admin/shop/category/scope/save"), 2);
}

TEST(ShopCategoryMeta, AnIconIsUploadedAndSavedWithTheMetadata) {
    Fixture f(QStringLiteral("12"));
    // A failed upload keeps the icon as it was and says so.
    f.picked = ShopImageFile{QByteArray("png"), QStringLiteral("a.png")};
    f.uploadFails = true;
    test::await(f.page->pickImage());
    EXPECT_TRUE(f.page->image().isEmpty());
    EXPECT_EQ(f.toasts, QStringList{"shop_admin_image_failed"});
    // The flag must fall after a failure as well, or the page would remain in its uploading state.
    EXPECT_FALSE(f.page->uploading());
    // Cancelled: nothing is uploaded.
    f.picked.reset();
    test::await(f.page->pickImage());
    // The one entry comes from the failed attempt above; cancelling the picker added none.
    EXPECT_EQ(f.uploaded.size(), 1);
    f.picked = ShopImageFile{QByteArray("png"), QStringLiteral("a.png")};
    f.uploadFails = false;
    test::await(f.page->pickImage());
    // The page stores the key the upload returned, here k/ followed by the file name, and keeps
    // the picked bytes beside it.
    EXPECT_EQ(f.page->image(), "k/a.png");
    EXPECT_EQ(f.page->pickedBytes(), QByteArray("png"));
    EXPECT_TRUE(f.page->metaDirty());
    // The upload alone changes nothing in the category; the key reaches the peer's metadata with
    // this save.
    test::await(f.page->save());
    EXPECT_EQ(f.server->admin.metas.value("12").value("image", ""), "k/a.png");
    EXPECT_EQ(f.closed, true);
}

TEST(ShopCategoryMeta, TheDeniedCapabilitiesAreNamed) {
    Fixture f(QStringLiteral("13"));
    // The capability names load after the page opens, so the text is read only when that has
    // ended.
    ASSERT_TRUE(test::spinUntil([&] { return !f.page->capsLoading(); }, 5000));
    EXPECT_FALSE(f.page->capsError().has_value());
    // The test packs answer keys: the names stand in the parameter.
    EXPECT_EQ(f.page->denyText(), "shopadm_meta_deny_list");
    Fixture g(QStringLiteral("12"));
    EXPECT_EQ(g.page->denyText(), "shopadm_meta_deny_none");
}

TEST(ShopCategoryMeta, LeavingWhileChangedAsks) {
    Fixture f(QStringLiteral("12"));
    // Nothing has changed, so the page closes without a question and reports false, meaning that
    // nothing was written.
    test::await(f.page->leave());
    EXPECT_EQ(f.closed, false);
    EXPECT_TRUE(f.asked.isEmpty());
    // Cleared so that the next check sees whether leave closed the page again and not the earlier
    // result.
    f.closed.reset();
    f.page->setSensitive(true);
    f.answer = false;
    test::await(f.page->leave());
    // This asks whether closed is empty, so the page is still open; the comparison with false
    // further down asks for a page that did close without writing.
    EXPECT_FALSE(f.closed);
    f.answer = true;
    test::await(f.page->leave());
    EXPECT_EQ(f.closed, false);
    EXPECT_EQ(f.asked.last().title, "sys_discard_title");
}

}  // namespace shop_category_meta_controller_test
}  // namespace zk
