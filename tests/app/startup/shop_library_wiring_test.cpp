// The store's option-group library as the composed app opens it, against the
// test peer: a new group whose first of three options is removed saves the
// other two with their own texts and prices; a re-review count shows above the
// list until a later save answers 0; a blocked word marks the one option input
// the server names; and a save met by another staff member's newer copy keeps
// their change and this user's edits.
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/shop/editing/shop_library_models.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_library_wiring_test {

// Works the option-group sheet through widgets found by object name, then compares the screen with
// what the peer holds in `shop.libraries`. A test starts with openLibrary or composePages, which
// compose the app and open a page; tap and type then act on the shared `window`. Requests and
// redraws finish later than the click that starts them, so results are polled for up to 15
// seconds. A fatal assertion in a helper leaves only that helper, which is why the tests check for
// one before their next step.
class ShopLibraryWiringTest : public test::ComposedAppTest {
protected:
    // The peer's session belongs to the same account that composePages signs in with, the store's
    // owner.
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    // Waits for the widget to exist and be enabled. When it never does, the assertion returns from
    // here only, and the caller has to stop on HasFatalFailure.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        // As a user would: scrolled into the sheet's view first (a press outside the sheet closes it).
        for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(w);
        // A button is clicked whole; a tap row takes the mouse.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) button->click();
        else QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // Replaces the whole text by key events, so the input's validator and edit signals run, which
    // setText would bypass. Delete is a step of its own: an empty `text` then still clears the
    // field.
    void type(const QString& name, const QString& text) {
        auto* edit = enabled<QLineEdit>(name, 15000);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Looks at every widget of that name, since one redraw can leave a hidden copy beside a
    // visible one; a hidden widget counts as gone. A name that never showed passes at once, so
    // this proves a disappearance only where the widget was seen before.
    [[nodiscard]] bool gone(const QString& name) {
        return test::spinUntil([&] {
            for (QWidget* w : window->findChildren<QWidget*>(name))
                if (w->isVisible()) return false;
            return true;
        }, 15000);
    }
    // A shown field without an error gives nullopt. A missing field gives the text "(no field)",
    // so that an expected nullopt fails on it instead of passing unnoticed.
    std::optional<QString> errorOf(const QString& name) {
        auto* field = shown<AppTextField>(name, 15000);
        return field ? field->shownError() : std::optional<QString>(QStringLiteral("(no field)"));
    }
    // The window bags are held by their base type, so the shop's pages are picked out by
    // dynamic_cast. The bag stays owned by AppExtensions; the result is null when composing failed
    // or when no bag is of this type.
    const ShopProductPages* composePages() {
        composeSignedInWithRoles(shop.merchant.ownerSn, {});
        if (::testing::Test::HasFatalFailure()) return nullptr;
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* p = dynamic_cast<const ShopProductPages*>(bag.get())) return p;
        return nullptr;
    }
    // Handed straight to the pages instead of being read from the peer; what isn't set here keeps
    // its default.
    static ShopManage store() {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.currency = QStringLiteral("MYR");
        s.lang = QStringLiteral("en");
        s.my.rel = 1;
        return s;
    }
    // runDetached doesn't wait for the page, so the row of group 401 is the sign that the list has
    // arrived and can be tapped.
    void openLibrary() {
        const ShopProductPages* pages = composePages();
        ASSERT_NE(pages, nullptr);
        ASSERT_TRUE(pages->optGroups) << "the console's option-group row opens the library";
        runDetached(pages->optGroups(store()), QStringLiteral("library"));
        ASSERT_NE(shown<QWidget>(QStringLiteral("shop_og_401"), 15000), nullptr);
    }
    // The page holds the list as saved at that version.
    [[nodiscard]] bool reloadedAt(const char* version) {
        // Only the first entry's version is compared, and a list that is absent or empty counts as
        // not loaded yet. The static_cast is unchecked: call this only while the option-group page
        // is the library page that is open.
        return test::spinUntil([&] {
            auto* page = window->findChild<ShopLibPageBase*>();
            auto* og = static_cast<ShopOptGroupPage*>(page);
            return og && og->list() && !og->list()->isEmpty() && og->list()->at(0).version == QLatin1String(version);
        }, 15000);
    }
    // Null for an id the peer doesn't hold. The tests look the group up again after a save instead
    // of keeping an earlier pointer.
    const Json* group(const QString& ogid) {
        for (const Json& g : shop.libraries.groups())
            if (g.value("ogid", "") == ogid.toStdString()) return &g;
        return nullptr;
    }
};

// The inputs are numbered by position. Removing option 0 of None, Less, Normal moves Less to 0 and
// Normal to 1, and number 2 ceases to exist.
TEST_F(ShopLibraryWiringTest, RemovingTheFirstOfThreeOptionsKeepsTheOthersTextsAndPrices) {
    openLibrary();
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_og_add"));
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_og_name_en"), QStringLiteral("Sugar")));
    // Prices are typed in whole units and saved as text in hundredths: "0.50" goes out as "50" and
    // "-1" as "-100".
    const QStringList names = {"None", "Less", "Normal"}, prices = {"0", "0.50", "-1"};
    for (int i = 0; i < 3; ++i) {
        tap(QStringLiteral("shop_og_opt_add"));
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_og_opt_name_") + QString::number(i), names[i]));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_og_opt_price_") + QString::number(i), prices[i]));
    }
    tap(QStringLiteral("shop_og_opt_del_0"));
    if (HasFatalFailure()) return;
    // The last number disappearing shows that the rows were drawn again; texts read before that
    // could still be those of the old rows.
    ASSERT_TRUE(gone(QStringLiteral("shop_og_opt_name_2")));
    // The rows drawn again after the removal show the texts of their own options.
    EXPECT_EQ(enabled<QLineEdit>(QStringLiteral("shop_og_opt_name_0"))->text(), "Less");
    EXPECT_EQ(enabled<QLineEdit>(QStringLiteral("shop_og_opt_price_1"))->text(), "-1");
    tap(QStringLiteral("shop_og_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shop.libraries.saveBodies().size() == 1; }, 15000));
    // The empty array stands in for a missing "options" key, so that case fails on the size below.
    const Json options = shop.libraries.saveBodies().first().value("options", Json::array());
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0]["name"]["en"], "Less");
    EXPECT_EQ(options[0]["add_price"], "50");
    EXPECT_EQ(options[1]["name"]["en"], "Normal");
    EXPECT_EQ(options[1]["add_price"], "-100");
    ASSERT_TRUE(gone(QStringLiteral("shop_og_sheet")));
    // Group 401 was there from the start, so the new one makes two.
    EXPECT_EQ(shop.libraries.groups().size(), 2u);
    EXPECT_TRUE(gone(QStringLiteral("shop_rereview"))) << "a new group sends nothing back to review";
}

// Saves group 401 twice without editing it. The first save brings it to version 2, the second to
// version 3.
TEST_F(ShopLibraryWiringTest, AReReviewCountShowsUntilALaterSaveAnswersNone) {
    openLibrary();
    if (HasFatalFailure()) return;
    // Has to be set before the save, whose answer carries it. It is put back to 0 by hand further
    // down.
    shop.libraries.rereviewNext = 3;
    tap(QStringLiteral("shop_og_401"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_og_save"));
    if (HasFatalFailure()) return;
    auto* notice = shown<QWidget>(QStringLiteral("shop_rereview"), 15000);
    ASSERT_NE(notice, nullptr);
    bool saysThree = false;
    // Looks for the digit alone, in whichever label has it, so the check doesn't hang on the
    // notice's wording.
    for (QLabel* l : notice->findChildren<QLabel*>()) saysThree = saysThree || l->text().contains(QLatin1Char('3'));
    EXPECT_TRUE(saysThree);
    // The second sheet must open from the reloaded copy. Opened earlier, it would send the version
    // from before the first save and meet a conflict.
    ASSERT_TRUE(reloadedAt("2"));
    shop.libraries.rereviewNext = 0;
    tap(QStringLiteral("shop_og_401"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_og_save"));
    if (HasFatalFailure()) return;
    // The notice is judged only once the second save has reached the peer; until then it is still
    // the first save's.
    ASSERT_TRUE(test::spinUntil([&] { return shop.libraries.saveBodies().size() == 2; }, 15000));
    EXPECT_TRUE(gone(QStringLiteral("shop_rereview")));
    EXPECT_EQ(group("401")->value("version", ""), "3");
}

TEST_F(ShopLibraryWiringTest, ABlockedWordMarksItsInputAndAConflictKeepsBothSidesWork) {
    openLibrary();
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_og_401"));
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_og_opt_name_1"), QStringLiteral("Blockedword milk")));
    tap(QStringLiteral("shop_og_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return errorOf(QStringLiteral("shop_og_opt_name_1_box")).has_value(); }, 15000));
    // The same option's price and the neighbouring option's name stay unmarked, so the error was
    // placed by both option and field.
    EXPECT_EQ(errorOf(QStringLiteral("shop_og_opt_name_0_box")), std::nullopt);
    EXPECT_EQ(errorOf(QStringLiteral("shop_og_opt_price_1_box")), std::nullopt);

    // Meanwhile another staff member lets a buyer take up to three of an option.
    ASSERT_TRUE(shop.libraries.otherStaffSavesGroup(QStringLiteral("401"), [](Json& g) { g["unit_max"] = 3; }));
    // The two sides change different things: the other one set unit_max, this user changes an
    // option's text and the group's name.
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_og_opt_name_1"), QStringLiteral("Fresh milk")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_og_name_en"), QStringLiteral("Milk choice")));
    tap(QStringLiteral("shop_og_save"));
    if (HasFatalFailure()) return;
    // The inner lookups use a timeout of 0 because spinUntil does the waiting. The 3 was never
    // typed here, so its showing means the sheet took over the server's newer copy.
    ASSERT_TRUE(test::spinUntil([&] { return enabled<QLineEdit>(QStringLiteral("shop_og_unit_max"), 0) &&
                                              enabled<QLineEdit>(QStringLiteral("shop_og_unit_max"), 0)->text() == "3"; },
                                15000));
    EXPECT_EQ(errorOf(QStringLiteral("shop_og_opt_name_1_box")), std::nullopt);
    EXPECT_EQ(group("401")->value("unit_max", 0), 3) << "nothing was overwritten yet";
    // The same sheet is saved a second time, now on top of the newer copy, and this time it goes
    // through and closes.
    tap(QStringLiteral("shop_og_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(gone(QStringLiteral("shop_og_sheet")));
    const Json* saved = group("401");
    ASSERT_NE(saved, nullptr);
    // Two values from this user and one from the other side must stand together in the stored
    // group.
    EXPECT_EQ((*saved)["name"]["en"], "Milk choice");
    EXPECT_EQ((*saved)["unit_max"], 3);
    EXPECT_EQ((*saved)["options"][1]["name"]["en"], "Fresh milk");
}

TEST_F(ShopLibraryWiringTest, TheEditorsRowOpensTheLibraryAndReloadsItsCopyWhenItCloses) {
    const ShopProductPages* pages = composePages();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(pages->editor);
    runDetached(pages->editor(store(), QStringLiteral("0")), QStringLiteral("editor"));
    const QString list = QStringLiteral("/shop/optgroup/list");
    // The editor reads the list once for itself as it opens; this is the copy that must later be
    // renewed.
    ASSERT_TRUE(test::spinUntil([&] { return shop.libraries.posts(list) == 1; }, 15000));
    tap(QStringLiteral("shop_edit_more"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_edit_og_manage"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_og_add"));
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_og_name_en"), QStringLiteral("Sugar")));
    for (int i = 0; i < 2; ++i) {
        tap(QStringLiteral("shop_og_opt_add"));
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_og_opt_name_") + QString::number(i),
                                     i == 0 ? QStringLiteral("Less") : QStringLiteral("Normal")));
    }
    tap(QStringLiteral("shop_og_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(gone(QStringLiteral("shop_og_sheet")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_og_850001"), 15000), nullptr);
    auto* editor = window->findChild<ShopProductEditController*>();
    ASSERT_NE(editor, nullptr);
    // A copy that is not loaded counts as size 0 and fails here too, so the 1 proves that the old
    // list is still held.
    EXPECT_EQ(editor->ogLib().value_or(QList<ShopOptGroup>()).size(), 1) << "the editor's copy waits for the page to close";
    tap(QStringLiteral("appbar_back"));
    if (HasFatalFailure()) return;
    // The pointer is tested first because a reload may leave the copy unset for a while.
    ASSERT_TRUE(test::spinUntil([&] { return editor->ogLib() && editor->ogLib()->size() == 2; }, 15000));
    EXPECT_EQ(editor->ogLib()->at(1).name.of("en"), "Sugar");
}

}  // namespace zk::shop_library_wiring_test
