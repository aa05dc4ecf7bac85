// The location editor over scripted calls and its body: the name, place and
// phone checks (shown only once a save was tried; nothing sent while one
// fails), what the phone field sends, a personal store's place, who edits and
// who only sees a location with its staff rows, a conflict that keeps the
// user's values and takes the rest, and a conflict on a new location.
#include "features/shop/manage/shop_loc_edit_controller.h"
#include "features/shop/manage/ui/shop_loc_edit_view.h"

#include "support/test_util.h"
#include "widgets/user_name_controller.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <deque>

namespace zk::test {

namespace shop_loc_edit_test_detail {

// A success reply. The fixture scripts it by default, and a save answered with it closes the
// editor with true.
Result editOk() {
    return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}});
}

// The refusal that sends a save into its conflict path. Its message is empty, so the text the
// conflict test expects comes from the controller's own keys.
Result editConflict() {
    return Result::fromMap(Json{{"state", -1}, {"key", "shop.conflict"}, {"message", ""}});
}

// A Malaysian place with no region id. The place check accepts that only while no region tree is
// loaded; with one, the same place would report loc_region1_need. Passing false leaves both
// coordinates empty, which a kind 2 location may save but a personal store may not.
ShopPlace editPlace(bool coords = true) {
    ShopPlace p;
    p.country = QStringLiteral("MY");
    p.region1 = QStringLiteral("Selangor");
    p.address = QStringLiteral("2 Jalan Dua");
    if (coords) {
        p.lat = QStringLiteral("3.07");
        p.lon = QStringLiteral("101.5");
    }
    return p;
}

// A stored location with version "v1" and vis 1. Both differ from what a new location sends ("0"
// and 0), so a save body that carries them shows that they came from the stored copy.
ShopLocation editLoc(const char* id = "5") {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.kind = 2;
    l.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Night market")}});
    l.place = editPlace();
    l.version = QStringLiteral("v1");
    l.vis = 1;
    return l;
}

// The count is in repeats of the unit, not in bytes: 64 times "好" is 64 code points but 192 bytes
// of UTF-8, so the case that uses it would fail if the name limit were counted in bytes.
QString repeated(const QString& unit, int n) {
    QString out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

}  // namespace shop_loc_edit_test_detail

using namespace shop_loc_edit_test_detail;

// The callbacks built by make() capture this fixture and write into its lists. A controller made
// in a test body is a local there, so it is gone before the fixture is.
class ShopLocEditTest : public ::testing::Test {
protected:
    // Called without a standing, this gives an owner: an empty ShopMy has rel 0 and no
    // permissions, and is turned into rel 1. A ShopMy with a rel or with permissions passes
    // through unchanged, as the staff-only test needs.
    ShopManage store(qint64 kind = 2, ShopMy my = {}) const {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.kind = kind;
        s.lang = QStringLiteral("en");
        s.my = my;
        if (my.rel == 0 && my.permsByLocation.isEmpty()) s.my.rel = 1;
        return s;
    }
    // Builds a started controller. Passing no location means a new one is being made, and pages =
    // false leaves the four page callbacks unset, which must hide the rows that depend on them.
    std::unique_ptr<ShopLocEditController> make(ShopManage s, std::optional<ShopLocation> l, bool pages = true) {
        ShopLocEditDeps d;
        d.save = [this](Json body) -> QCoro::Task<Result> {
            bodies << body;
            // The reply is copied before the pop destroys the original. The last reply is never
            // popped, so it answers every later save: {conflict, ok} refuses the first save and
            // accepts all that follow. The queue must not be empty here.
            Result r = replies.front();
            if (replies.size() > 1) replies.pop_front();
            co_return r;
        };
        d.locations = [this](QString) -> QCoro::Task<QList<ShopLocation>> {
            // The stored list is read at call time, so a test may fill it after the controller was
            // made, as long as it does so before the save that conflicts.
            ++reads;
            co_return QList<ShopLocation>(stored);  // a copy: a member is not handed over
        };
        if (pages) {
            // The page callbacks finish without suspending, so whatever the controller does once a
            // page closes has already happened when the test's next line runs.
            d.openHours = [this](ShopManage, ShopLocation loc) -> QCoro::Task<> {
                opened << QStringLiteral("hours:") + loc.locationid;
                co_return;
            };
            d.openVisibility = [this](ShopManage, ShopLocation loc) -> QCoro::Task<> {
                opened << QStringLiteral("vis:") + loc.locationid;
                co_return;
            };
            d.openStaff = [this](ShopManage, QString id) -> QCoro::Task<> {
                opened << QStringLiteral("staff:") + id;
                co_return;
            };
            d.invite = [this](ShopManage, ShopLocation loc) -> QCoro::Task<> {
                opened << QStringLiteral("invite:") + loc.locationid;
                co_return;
            };
        }
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.region = QStringLiteral("MY");
        // The zone of the device, kept different from the "Asia/Singapore" that the conflict test
        // stores, so that the two can be told apart in a save body.
        d.deviceTz = QStringLiteral("Asia/Kuala_Lumpur");
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopLocEditController>(std::move(d), std::move(s), std::move(l));
        // Connected before start() so that no close can be missed. The controller is also the
        // context object, which ends the connection when it is destroyed.
        QObject::connect(c.get(), &ShopLocEditController::closeWith, c.get(),
                         [this](std::optional<bool> r) { closed << r; });
        c->start();
        return c;
    }
    // Types through the name field's own controller, the same object whose value the conflict test
    // reads back after a merge.
    static void type(ShopLocEditController& c, const QString& lang, const QString& text) {
        c.names().of(lang)->setText(text);
    }

    QList<Json> bodies;
    // Holds at least one reply at all times, since the save callback takes the front without
    // asking.
    std::deque<Result> replies{editOk()};
    QList<ShopLocation> stored;
    int reads = 0;
    QStringList opened, toasts;
    // One entry for each close. The optional keeps a close without an answer apart from a close
    // with false.
    QList<std::optional<bool>> closed;
};

// Each row breaks at most one rule. The store's language is "en", so a name given only in "zh" is
// still missing, while the length limit holds in every language: 65 letters in "zh" are refused
// although "Stall" is fine.
TEST_F(ShopLocEditTest, TheChecksShowFromTheFirstSaveAndHoldTheSaveBack) {
    struct Case {
        const char* name;
        QString en;
        QString zh;
        std::optional<ShopPlace> place;
        QString phone;
        const char* fault;  // "" saves
    };
    const Case cases[] = {
        {"64 code points", repeated(QStringLiteral("好"), 64), {}, editPlace(), {}, ""},
        {"65 in another language",
         QStringLiteral("Stall"),
         repeated(QStringLiteral("a"), 65),
         editPlace(),
         {},
         "shopm_err_name_long"},
        {"a tab", QStringLiteral("Night\tmarket"), {}, editPlace(), {}, "shopm_err_name_bad"},
        {"only in another language", {}, QStringLiteral("夜市"), editPlace(), {}, "shopm_err_name_required"},
        {"no place", QStringLiteral("Stall"), {}, std::nullopt, {}, "shopm_err_place"},
        {"a bad phone", QStringLiteral("Stall"), {}, editPlace(), QStringLiteral("12--34"), "phone_err_contact"},
        {"a good phone", QStringLiteral("Stall"), {}, editPlace(), QStringLiteral("12-345 6789"), ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The fixture is shared by all rows, so the bodies of the row before must go; otherwise
        // the empty check and the count of one would see them.
        bodies.clear();
        auto c = make(store(), std::nullopt);
        type(*c, QStringLiteral("en"), k.en);
        type(*c, QStringLiteral("zh"), k.zh);
        if (k.place) c->setPlace(*k.place);
        c->setKind(2);
        // Left untouched when the row has no number, so that the empty field is tested as the user
        // finds it.
        if (!k.phone.isEmpty()) c->phone().onUserNameChanged(k.phone);
        EXPECT_FALSE(c->state().get().tried);
        await(c->saveTask());
        EXPECT_TRUE(c->state().get().tried);
        // Takes the first fault in the order name, place, phone. A row that should save needs all
        // three to be empty for this to be nullopt.
        const std::optional<QString> shown = c->nameError()    ? c->nameError()
                                             : c->placeError() ? c->placeError()
                                                               : c->phoneError();
        if (*k.fault) {
            EXPECT_EQ(shown, QString::fromLatin1(k.fault));
            EXPECT_TRUE(bodies.isEmpty());
        } else {
            EXPECT_EQ(shown, std::nullopt);
            ASSERT_EQ(bodies.size(), 1);
            // The country code goes out only together with a number. An empty phone sends an empty
            // code, although the region would offer 60.
            EXPECT_EQ(bodies[0]["phone_cc"], k.phone.isEmpty() ? "" : "60");
            EXPECT_EQ(closed.last(), true);
        }
    }
}

// The stored number has no country code beside it. As long as the user leaves it alone it must go
// back exactly as it came, with its leading 0 and an empty code, instead of being given the
// region's 60.
TEST_F(ShopLocEditTest, APrefilledNumberThatWasNotSplitIsSavedAsItWas) {
    ShopLocation l = editLoc();
    l.phone = QStringLiteral("03-1234 5678");
    auto c = make(store(), l);
    EXPECT_TRUE(c->phone().legacyUntouched());
    await(c->saveTask());
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0]["phone"], "03-1234 5678");
    EXPECT_EQ(bodies[0]["phone_cc"], "");
    EXPECT_EQ(bodies[0]["vis"], 1) << "the page leaves the visibility as it was";
    EXPECT_EQ(bodies[0]["version"], "v1");
}

// A store of kind 1 makes its location kind 1 whatever setKind() was told, and starts a new one
// with blur 2.
TEST_F(ShopLocEditTest, APersonalStoresPlace) {
    auto c = make(store(1), std::nullopt);
    EXPECT_EQ(c->titleKey(), "shopm_place_add");
    EXPECT_EQ(c->state().get().blur, 2);
    type(*c, QStringLiteral("en"), QStringLiteral("Home"));
    c->setKind(2);
    c->setPlace(editPlace(false));
    await(c->saveTask());
    EXPECT_EQ(c->placeError(), "shopm_err_place_p") << "a personal place needs coordinates";
    c->setPlace(editPlace());
    await(c->saveTask());
    // One body after two saves: the first, without coordinates, sent nothing.
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0]["kind"], 1);
    EXPECT_EQ(bodies[0]["blur"], 2);
}

// The same location is opened under several standings and store kinds. What a user may not do must
// be refused by the controller itself, not just hidden by the page.
TEST_F(ShopLocEditTest, WhoEditsAndWhoOnlySeesTheStaffRows) {
    ShopMy staffOnly;
    staffOnly.rel = 2;
    // The staff permission holds at location "5", the id editLoc() gives by default. It shows the
    // staff and invite rows but allows no edit.
    staffOnly.permsByLocation = {{QStringLiteral("5"), {QStringLiteral("staff")}}};
    auto seen = make(store(2, staffOnly), editLoc());
    EXPECT_FALSE(seen->canEdit());
    EXPECT_FALSE(seen->canSave());
    EXPECT_FALSE(seen->showHours());
    EXPECT_FALSE(seen->showVisibility());
    EXPECT_TRUE(seen->showStaff());
    EXPECT_TRUE(seen->showInvite());
    // Calls the setter directly, past any disabled control; the state must stay as it was.
    seen->setVenue(true);
    EXPECT_FALSE(seen->state().get().venue);
    await(seen->saveTask());
    EXPECT_TRUE(bodies.isEmpty());
    seen->inviteStaff();
    EXPECT_EQ(opened, QStringList{"invite:5"});
    {
        // release() gives up the test's hold on the controller as it goes to the page, so seen is
        // null from here on and must not be used again.
        QWidget* page = shopLocEditPage(seen.release());
        EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("shop_loc_readonly")), nullptr);
        EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("shop_loc_staff")), nullptr);
        // Rows that do not apply are not built at all, whereas the save button and the name field
        // exist but are disabled.
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("shop_loc_hours")), nullptr);
        auto* save = page->findChild<QWidget*>(QStringLiteral("shop_loc_save"));
        ASSERT_NE(save, nullptr);
        EXPECT_FALSE(save->isEnabled());
        auto* name = page->findChild<QLineEdit*>(QStringLiteral("shop_loc_name_en"));
        ASSERT_NE(name, nullptr);
        EXPECT_FALSE(name->isEnabled());
        delete page;
    }

    opened.clear();
    auto owner = make(store(3), editLoc());
    owner->hours();
    owner->visibility();
    owner->staff();
    EXPECT_EQ(opened, (QStringList{"hours:5", "vis:5", "staff:5"}));
    // The count runs over the whole test: three pages make three reads, so neither starting the
    // controllers nor the invite sheet above read anything.
    EXPECT_EQ(reads, 3) << "the location is read again after each page";

    auto group = make(store(2), editLoc());
    EXPECT_FALSE(group->showVisibility()) << "a group's store has no visibility settings";
    auto personal = make(store(1), editLoc());
    EXPECT_TRUE(personal->showVisibility());
    EXPECT_FALSE(personal->showStaff()) << "a personal store has no staff row";
    EXPECT_TRUE(personal->showInvite());

    auto fresh = make(store(2), std::nullopt);
    EXPECT_FALSE(fresh->showHours() || fresh->showStaff() || fresh->showInvite()) << "a new location has no rows";
    auto unwired = make(store(2), editLoc(), false);
    // An owner may see staff and invite rows in a group's store, so here it is the unset callbacks
    // that hide them.
    EXPECT_FALSE(unwired->showVisibility() || unwired->showStaff() || unwired->showInvite());
}

// A three-way merge. The user opened v1 and changed the English name and the blur; the stored v2
// has gained a Malay name, a zone and a venue. The merged form takes both sets of changes, and the
// second save goes out under v2.
TEST_F(ShopLocEditTest, AConflictKeepsTheUsersValuesAndSavesOverTheStoredVersion) {
    ShopLocation theirs = editLoc();
    theirs.version = QStringLiteral("v2");
    theirs.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Night market")},
                              {QStringLiteral("ms"), QStringLiteral("Pasar malam")}});
    theirs.tz = QStringLiteral("Asia/Singapore");
    theirs.hasVenue = true;
    // This is what the controller reads back once the first save has been refused, so it must be
    // in place before that save.
    stored = {theirs};
    replies = {editConflict(), editOk()};
    auto c = make(store(), editLoc());
    type(*c, QStringLiteral("en"), QStringLiteral("Morning market"));
    c->setBlur(1);
    await(c->saveTask());
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_conflict_merged"))});
    EXPECT_EQ(c->names().of(QStringLiteral("en"))->value(), "Morning market");
    EXPECT_EQ(c->names().of(QStringLiteral("ms"))->value(), "Pasar malam");
    EXPECT_EQ(c->state().get().blur, 1);
    EXPECT_EQ(c->state().get().tz, "Asia/Singapore");
    EXPECT_TRUE(c->state().get().venue);
    // Nothing is typed between the two saves, so this body is purely the result of the merge.
    await(c->saveTask());
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[1]["version"], "v2");
    EXPECT_EQ(bodies[1]["name"]["en"], "Morning market");
    EXPECT_EQ(bodies[1]["tz"], "Asia/Singapore") << "another manager's zone is not written back";
    EXPECT_EQ(closed.last(), true);

    // A new location cannot be read again.
    toasts.clear();
    // The stored list still holds a location, so the failure comes from the new one having no id
    // to look up. The user is told that the refresh failed instead of being shown a merge.
    replies = {editConflict()};
    auto made = make(store(), std::nullopt);
    type(*made, QStringLiteral("en"), QStringLiteral("New"));
    made->setPlace(editPlace());
    await(made->saveTask());
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_conflict_refresh_failed"))});
}

}  // namespace zk::test
