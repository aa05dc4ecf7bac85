// The new-store draft and its form: the open body in the server's key order,
// validation case by case (names counted in code points), the group choices
// the picker offers, the category list, and what the sections build for
// personal-only, place-less and group stores.
#include "page_parts/shop/manage/shop_new_store_draft.h"
#include "page_parts/shop/manage/ui/shop_category_list.h"
#include "page_parts/shop/manage/ui/shop_new_store_sections.h"

#include "core/translator.h"
#include "widgets/ui/app_pick_field.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_new_store_draft_test {

struct ShopNewStoreDraftTest : ::testing::Test {
    // The locale and region given here supply the main language "en", the currency MYR and the
    // country MY that the open body is checked for; no test sets them by hand.
    ShopNewStoreDraft draft{QStringLiteral("en_MY"), QStringLiteral("my")};
    // The spaces around the name are there to prove that the body carries it trimmed. This sets
    // just the English name and the time zone, so calling it again does not reset the rest of the
    // draft.
    void SetUp() override {
        draft.names()->of(QStringLiteral("en"))->setText(QStringLiteral("  Kopi Corner "));
        draft.tz = QStringLiteral("Asia/Kuala_Lumpur");
    }
    void name(const char* lang, const QString& text) { draft.names()->of(QString::fromLatin1(lang))->setText(text); }
    // A field without an error gives an empty string, so tests can compare with "" for "passes".
    QString error(const char* key, bool withPlace = true) const {
        return draft.errorMap(withPlace).value(QString::fromLatin1(key));
    }
};

TEST_F(ShopNewStoreDraftTest, TheOpenBodyKeepsTheServersKeyOrder) {
    // Compared as text because the order of the keys is part of the check, which a lookup key by
    // key could not see. A personal store sends group "0", empty names stay in the map, and the
    // entity key is left out while none is chosen.
    EXPECT_EQ(draft.openBody(QStringLiteral("k1")).dump(),
              R"({"kind":1,"groupid":"0","name":{"zh":"","en":"Kopi Corner","ms":""},"categories":[],"lang":"en",)"
              R"("currency":"MYR","country":"MY","tz":"Asia/Kuala_Lumpur","modes":1,"location":null,)"
              R"("has_venue":false,"idem":"k1"})");
    draft.kind = 2;
    draft.group = ShopGroupChoice{QStringLiteral("g9"), QStringLiteral("Runners"), {}, 1, false};
    draft.categories = {QStringLiteral("101"), QStringLiteral("7")};
    // Online selling counts 1 and in-person selling 2, so with both on the modes become 3.
    draft.offline = true;
    draft.hasVenue = true;
    ShopPlace place;
    place.country = QStringLiteral("MY");
    place.lat = QStringLiteral("3.1");
    place.lon = QStringLiteral("101.6");
    draft.place = place;
    draft.entityLineid = QStringLiteral("77");
    const Json body = draft.openBody(QStringLiteral("k2"));
    EXPECT_EQ(body["groupid"], "g9");
    EXPECT_EQ(body["categories"], Json::array({"101", "7"}));
    EXPECT_EQ(body["modes"], 3);
    EXPECT_EQ(body["location"], place.toJson());
    EXPECT_EQ(body["has_venue"], true);
    EXPECT_EQ(body.back(), "77") << "the entity comes last";
    EXPECT_EQ(std::prev(body.end()).key(), "entity_lineid");
    // A choice without a line is sent under another key: "p:3" becomes the number 3 in
    // "entity_type".
    draft.entityLineid = QStringLiteral("p:3");
    EXPECT_EQ(draft.openBody({})["entity_type"], 3);
    // The place and the venue flag are still set in the draft, so this shows that the body leaves
    // them out itself when in-person selling is off.
    draft.offline = false;
    EXPECT_TRUE(draft.openBody({})["location"].is_null()) << "no in-person selling sends no place";
    EXPECT_EQ(draft.openBody({})["has_venue"], false);
}

TEST_F(ShopNewStoreDraftTest, NamesAreCheckedInCodePoints) {
    const QString face = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units, one code point
    struct Case {
        const char* what;
        const char* lang;
        QString text;
        QString message;
    };
    // With 63 letters the face makes 64 code points but 65 UTF-16 units, so counting by
    // QString::size() would refuse the first case. The tab and the line break stand inside the
    // name, where trimming cannot remove them. Optional languages may be empty, but what they
    // contain is checked too.
    const QList<Case> cases = {
        {"64 code points pass", "en", QString(63, QLatin1Char('a')) + face, ""},
        {"65 fail", "en", QString(64, QLatin1Char('a')) + face, "shopm_err_name_long"},
        {"a tab", "en", QStringLiteral("Kopi\tCorner"), "shopm_err_name_bad"},
        {"a line break in an optional name", "ms", QStringLiteral("Kedai\nKopi"), "shopm_err_name_bad"},
        {"only spaces in the main language", "en", QStringLiteral("   "), "shopm_err_name_required"},
        {"an empty optional language", "zh", QString(), ""},
    };
    for (const Case& c : cases) {
        // Restores the English name that an earlier case replaced. The other two names are cleared
        // separately because SetUp() leaves them alone.
        SetUp();
        name("zh", {});
        name("ms", {});
        name(c.lang, c.text);
        EXPECT_EQ(error("name"), c.message) << c.what;
    }
}

TEST_F(ShopNewStoreDraftTest, EachFieldHasItsMessageInTheFormsOrder) {
    // The untouched draft must be valid, so that the errors below come from the changes made here.
    EXPECT_TRUE(draft.errors().isEmpty());
    draft.kind = 2;
    draft.needEntity = true;
    draft.currency.clear();
    draft.country.clear();
    draft.tz.clear();
    draft.online = false;
    draft.offline = true;
    QStringList keys;
    // Collects the keys in the order they are reported, which the map behind error() is not asked
    // about. Name and modes are missing from the expected list because the name is still valid and
    // one mode is still on.
    for (const auto& [key, message] : draft.errors()) keys << key;
    EXPECT_EQ(keys, (QStringList{"group", "entity", "currency", "country", "tz", "place"}));
    EXPECT_EQ(error("place"), "shopm_err_place");
    EXPECT_EQ(error("place", false), "") << "the clone wizard asks no place";
    // Kind 1 gets its own wording for the same missing place.
    draft.kind = 1;
    EXPECT_EQ(error("place"), "shopm_err_place_p");
    ShopPlace typed;
    typed.address = QStringLiteral("Jalan 1");
    draft.place = typed;
    EXPECT_EQ(error("place"), "shopm_err_place_p") << "a place without coordinates is not one";
    // Online selling was switched off above, so now no mode is left and the modes error appears.
    draft.offline = false;
    EXPECT_EQ(error("modes"), "shopm_err_modes");
}

TEST(ShopOpenGroupSourceTest, AGroupWithAStoreCarriesItsNoteAndCannotBeChosen) {
    // The last field marks a group that already has a store. Such a group stays in the list with a
    // note, but choiceOf() gives nothing for it, the same as for the unknown id g3.
    const ShopOpenGroupSource source({ShopGroupChoice{QStringLiteral("g1"), QStringLiteral("Runners"), {}, 1, false},
                                      ShopGroupChoice{QStringLiteral("g2"), QStringLiteral("Cooks"), {}, 1, true}});
    const QList<ShopOpenGroupItem> items = source.groups();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].note, "");
    EXPECT_EQ(items[1].note, zk::tr(QStringLiteral("shopm_group_has_store")));
    EXPECT_EQ(source.choiceOf(QStringLiteral("g1"))->name, "Runners");
    EXPECT_FALSE(source.choiceOf(QStringLiteral("g2")));
    EXPECT_FALSE(source.choiceOf(QStringLiteral("g3")));
}

TEST(ShopCategoryListTest, RowsBadgesAndTheAddRowFollowTheList) {
    QStringList removed, promoted;
    int added = 0;
    ShopCategoryListArgs a;
    // The first entry is the primary category, so 11 gets the badge and no button to move it up.
    a.categories = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")};
    a.keyPrefix = QStringLiteral("p_cat");
    a.onRemove = [&](const QString& id) { removed << id; };
    a.onMakePrimary = [&](const QString& id) { promoted << id; };
    a.categoryName = [](const QString& id) { return QStringLiteral("Cat ") + id; };
    ShopCategoryList full(a);
    EXPECT_NE(full.findChild<QWidget*>("p_cat_primary"), nullptr);
    EXPECT_EQ(full.findChild<QWidget*>("p_cat_top_11"), nullptr) << "the primary one is not moved up";
    // The clicks report ids and the args stay as they are: changing the list is the caller's part.
    full.findChild<QAbstractButton*>("p_cat_top_13")->click();
    full.findChild<QAbstractButton*>("p_cat_del_12")->click();
    EXPECT_EQ(promoted, QStringList{"13"});
    EXPECT_EQ(removed, QStringList{"12"});
    EXPECT_FALSE(full.findChild<QWidget*>("p_cat_add")->isEnabled()) << "without onAdd the add row is disabled";

    // The same args are used again with the opposite setup: no categories, no way to promote, but
    // an add callback. That callback is what enables the add row.
    a.categories.clear();
    a.onMakePrimary = {};
    a.onAdd = [&] { ++added; };
    ShopCategoryList empty(a);
    EXPECT_EQ(empty.findChild<QWidget*>("p_cat_primary_hint"), nullptr);
    EXPECT_TRUE(empty.findChild<QWidget*>("p_cat_add")->isEnabled());
}

// Builds on the draft fixture, so each test edits the draft and then looks at the sections made
// from it.
struct ShopNewStoreSectionsTest : ShopNewStoreDraftTest {
    std::unique_ptr<QWidget> build(ShopNewStoreSectionsArgs a) {
        auto host = std::make_unique<QWidget>();
        // The sections get a pointer to the fixture's draft, which outlives the widgets a test
        // builds. Draft and prefix are set here, so the tests fill in the remaining args.
        a.draft = &draft;
        a.keyPrefix = QStringLiteral("p");
        // Parenting the sections to the host gives them an owner and makes them reachable by name.
        for (QWidget* w : shopNewStoreSections(std::move(a))) w->setParent(host.get());
        return host;
    }
};

TEST_F(ShopNewStoreSectionsTest, ThePlaceAndTheVenueFollowWhereThePageAsksThem) {
    // In-person selling has to be on, or the venue switch would be missing for that reason and the
    // comparison would say nothing about withPlace.
    draft.offline = true;
    ShopNewStoreSectionsArgs withPlace;
    auto page = build(withPlace);
    EXPECT_NE(page->findChild<QWidget*>("p_place"), nullptr);
    EXPECT_NE(page->findChild<QWidget*>("p_venue"), nullptr);
    ShopNewStoreSectionsArgs clone;
    clone.withPlace = false;
    auto wizard = build(clone);
    EXPECT_EQ(wizard->findChild<QWidget*>("p_place"), nullptr);
    EXPECT_NE(wizard->findChild<QWidget*>("p_venue"), nullptr) << "the venue switch moves into the modes card";
    draft.offline = false;
    // Checked on a fresh build, since the draft changed after the first page was made.
    EXPECT_EQ(build(withPlace)->findChild<QWidget*>("p_venue"), nullptr);
}

TEST_F(ShopNewStoreSectionsTest, AGroupStoreAsksItsGroupThroughThePagesPicker) {
    draft.kind = 2;
    int opened = 0;
    ShopNewStoreSectionsArgs a;
    a.groups = {ShopGroupChoice{QStringLiteral("g1"), QString(), {}, 1, false}};
    // The field does not choose a group itself; it calls back, and the page opens its picker.
    a.onPickGroup = [&opened] { ++opened; };
    auto page = build(a);
    auto* field = page->findChild<AppPickField*>("p_group");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "");
    // Opens by keyboard, so the test also covers use without a pointer.
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(opened, 1);
    // Sets the group in the draft by hand, since the callback above just counts. Its name is
    // empty, so the rebuilt field must fall back to "g1".
    draft.group = a.groups.first();
    EXPECT_EQ(build(a)->findChild<AppPickField*>("p_group")->text(), "g1") << "a group without a name shows its id";
}

}  // namespace zk::shop_new_store_draft_test
