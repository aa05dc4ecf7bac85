// The template's part pages over a document with keys the pages do not know:
// each page edits its own list in place, reports each change once, and
// leaves every other key of the document as it was.
#include "features/staff/shop_industry/shop_industry_part_controllers.h"
#include "features/staff/shop_industry/ui/shop_industry_list_page.h"
#include "features/staff/shop_industry/ui/shop_industry_part_pages.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_text_field.h"
#include "support/test_util.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_industry_part_pages_test_detail {

Json parse(const char* text) { return Json::parse(text); }

// Each list page on its own document key, with the entry its add makes.
struct ListCase {
    // The document key that holds this kind's list. It also names the case in a failure's trace.
    const char* key;
    // The list functions for option groups, custom fields and resource groups share this
    // signature, so one loop can run them all. Shipping templates take no open callback and
    // products take ports as well, so those two have tests of their own.
    std::function<ShopIndustryListSpec(ShopIndustryDocRef, std::function<void()>, ShopIndustryEntryOpen)> make;
    // The start of the page's object names: "shoplib_og" with "_add" finds the add button, and
    // with "_del_0" the delete button of the first row.
    const char* prefix;
    // The letters before the number in a generated key, so "og" gives og1, og2 and og3.
    const char* firstKey;
};

// GoogleTest builds a new fixture for each test, so the document and the change count start
// afresh. Controllers reach both through ref() and changed, which lets a test compare the stored
// JSON directly after a click.
class ShopIndustryPartPagesTest : public ::testing::Test {
protected:
    // Finds a descendant by type and object name, or gives nullptr, which the tests also use to
    // show that a widget is absent. The type matters: a widget with the right name but another
    // class is not found.
    template <typename T>
    T* child(QWidget* root, const QString& name) {
        // Pending events run first, so a rebuild queued by the last change is finished before the
        // search.
        QApplication::processEvents();
        T* found = nullptr;
        // The test is isHidden and not isVisible because many pages here are never shown: their
        // children are not visible, yet they are not hidden either unless that was asked for. With
        // several matches the last one found wins.
        for (T* w : root->findChildren<T*>(name))
            if (!w->isHidden()) found = w;
        return found;
    }
    // An ASSERT leaves just the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test too. Without that, a missing button would let the
    // test run on and report misleading failures.
    void press(QWidget* root, const QString& name) {
        QPushButton* b = child<QPushButton>(root, name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
        // Lets work queued by the click finish before the caller looks at the document or the
        // page.
        QApplication::processEvents();
    }
    // Replaces the whole text in one step. setText is not checked by a validator as keystrokes
    // are, so the test on typed numbers sends real key events instead.
    void type(QWidget* root, const QString& name, const QString& text) {
        QLineEdit* e = child<QLineEdit>(root, name);
        ASSERT_NE(e, nullptr) << name.toStdString();
        e->setText(text);
    }
    ShopIndustryDocRef ref() {
        // The explicit Json& return type is needed: without it the lambda would return a copy, and
        // a controller's edits would be lost. The document is looked up at call time, so a test
        // may assign doc a new value and the same reference still reaches it.
        return [this]() -> Json& { return doc; };
    }

    // The keys are deliberately not in alphabetical order, and the values mix a nested list, a
    // number where a map might stand, and a fraction. A page that sorted or rewrote the document
    // would show up in a comparison of dumps.
    Json doc = parse(R"({"z_first": {"deep": [1]}, "settings": {"modes": 0}, "x_last": 1.5})");
    int changes = 0;
    // Captures this, so copies held by controllers all raise the same counter, and none may be
    // called after the fixture is gone.
    std::function<void()> changed = [this] { ++changes; };
};

// Runs one script over three kinds of list: give up, add three, delete the first, add again. The
// counts prove that a change is reported once per edit, and the last comparison that the edit
// stayed inside its own list.
TEST_F(ShopIndustryPartPagesTest, EachListAddsWithTheLowestFreeKeyDeletesAndKeepsTheRestOfTheDocument) {
    const QList<ListCase> cases = {
        {"optgroups", &shopIndustryOgList, "shoplib_og", "og"},
        {"cfields", &shopIndustryCfList, "shoplib_cf", "cf"},
        {"resgroups", &shopIndustryRgList, "shoplib_rg", "rg"},
    };
    for (const ListCase& lc : cases) {
        SCOPED_TRACE(lc.key);
        // Starts again from the plain document, so the list written by the previous case is not
        // part of the copy taken below.
        doc = parse(R"({"z_first": {"deep": [1]}, "settings": {"modes": 0}, "x_last": 1.5})");
        const Json before = doc;
        changes = 0;
        bool accept = true;
        // Plays the entry's own page: an empty result means the user left it, a filled one is the
        // entry to store. The task is ready at once, so a press has its full effect before it
        // returns. The flag is captured by reference, so the same page can meet both answers.
        ShopIndustryEntryOpen open = [&accept](Json entry) -> QCoro::Task<std::optional<Json>> {
            if (!accept) return readyTask(std::optional<Json>());
            entry["name"] = Json{{"zh", "甲"}, {"en", ""}, {"ms", ""}};
            return readyTask(std::optional<Json>(std::move(entry)));
        };
        ShopIndustryListSpec spec = lc.make(ref(), changed, open);
        ShopIndustryListController list(spec.deps);
        // The page holds a pointer to the controller, so the controller is declared first and
        // outlives it.
        ShopIndustryListView page(&list, spec.prefix, spec.hint, {});
        const QString prefix = QString::fromLatin1(lc.prefix);
        EXPECT_NE(child<QLabel>(&page, QStringLiteral("shoplib_empty")), nullptr);

        // Giving up adds nothing and reports nothing.
        accept = false;
        ASSERT_NO_FATAL_FAILURE(press(&page, prefix + QStringLiteral("_add")));
        EXPECT_EQ(changes, 0);
        accept = true;
        for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(press(&page, prefix + QStringLiteral("_add")));
        ASSERT_EQ(doc[lc.key].size(), 3u);
        // Three adds make three reports; the add that was given up before them left the count at
        // 0.
        EXPECT_EQ(changes, 3);
        EXPECT_EQ(child<QLabel>(&page, QStringLiteral("shoplib_empty")), nullptr);
        const std::string k = lc.firstKey;
        // The third add finds numbers 1 and 2 taken and so gets 3.
        EXPECT_EQ(doc[lc.key][2]["key"], k + "3");

        // Delete buttons are numbered by place and not by key. Place 0 holds the entry with number
        // 1, so the keys left are 2 and 3.
        ASSERT_NO_FATAL_FAILURE(press(&page, prefix + QStringLiteral("_del_0")));
        EXPECT_EQ(changes, 4);
        ASSERT_NO_FATAL_FAILURE(press(&page, prefix + QStringLiteral("_add")));
        ASSERT_EQ(doc[lc.key].size(), 3u);
        EXPECT_EQ(doc[lc.key][2]["key"], k + "1");  // the freed key is taken again
        // The reused number does not bring back the old place: the new entry goes to the end, and
        // the former second entry now stands first.
        EXPECT_EQ(doc[lc.key][0]["key"], k + "2");

        // Every other key is as it was, in its order.
        Json rest = doc;
        // With the edited list taken out, the text must match the copy from before the first
        // press. Comparing dumps also catches a changed key order, or an extra key that the page
        // wrote beside its list.
        rest.erase(lc.key);
        EXPECT_EQ(rest.dump(), before.dump());
    }
}

TEST_F(ShopIndustryPartPagesTest, AnEntryDraggedToAnotherPlaceMovesWithEverythingItHolds) {
    doc["resgroups"] = parse(R"([{"key": "rg1", "x": [1]}, {"key": "rg2"}, {"key": "rg3", "resources": [{"n": "A"}]}])");
    // A copy taken before the move, so the entry can be compared whole, including its nested
    // resources.
    const Json third = doc["resgroups"][2];
    // No open callback is passed, since this test opens no row.
    ShopIndustryListSpec spec = shopIndustryRgList(ref(), changed, {});
    ShopIndustryListController list(spec.deps);
    ShopIndustryListView page(&list, spec.prefix, spec.hint, {});
    auto* order = child<AppReorderList>(&page, QStringLiteral("shoplib_rg_order"));
    ASSERT_NE(order, nullptr);
    // One drag handle for each of the three rows.
    ASSERT_EQ(order->handles().size(), 3);
    // Calls the controller directly in place of a mouse drag. Moving 2 to 0 turns rg1, rg2, rg3
    // into rg3, rg1, rg2: the others shift down and keep their order, where a swap would have left
    // rg1 last.
    list.move(2, 0);
    EXPECT_EQ(doc["resgroups"][0], third);
    EXPECT_EQ(doc["resgroups"][1]["key"], "rg1");
    EXPECT_EQ(doc["resgroups"][2]["key"], "rg2");
    EXPECT_EQ(changes, 1);
    list.move(0, 3);  // past the end: nothing moves
    // A move to its own place is no change, so it must not be reported. The count stays at the 1
    // from the real move.
    list.move(1, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(ShopIndustryPartPagesTest, OpeningARowReplacesItsEntryOnlyWhenItWasChanged) {
    // The first entry carries x_cf, a key the page does not know, to show that it survives when
    // the entry is replaced.
    doc["cfields"] = parse(R"([{"key": "cf1", "type": "text", "label": {"zh": "甲"}, "x_cf": [1]},
                               {"key": "cf2", "type": "date", "label": {"zh": "乙"}}])");
    // Works as a switch: its content is not used. While it is empty the opened page counts as left
    // without a change; once it is filled, the entry comes back with "required" added.
    std::optional<Json> answer;
    ShopIndustryEntryOpen open = [&answer](Json entry) -> QCoro::Task<std::optional<Json>> {
        if (!answer) return readyTask(std::optional<Json>());
        entry["required"] = "1";
        return readyTask(std::optional<Json>(std::move(entry)));
    };
    ShopIndustryListSpec spec = shopIndustryCfList(ref(), changed, open);
    ShopIndustryListController list(spec.deps);
    ShopIndustryListView page(&list, spec.prefix, spec.hint, {});
    // The page is left without an answer, so the second entry must stay untouched and no change be
    // reported.
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_cf_row_1")));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(doc["cfields"][1].contains("required"));

    answer = Json::object();
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_cf_row_0")));
    EXPECT_EQ(changes, 1);
    // The replaced entry keeps its place in the list and its known and unknown keys in their
    // order. The new key comes last, since it was added to the entry that was handed over.
    EXPECT_EQ(doc["cfields"][0].dump(), R"({"key":"cf1","type":"text","label":{"zh":"甲"},"x_cf":[1],"required":"1"})");
    // The row's summary line is read after the press, so this also shows that the page was
    // refreshed from the new entry.
    EXPECT_TRUE(child<QLabel>(&page, QStringLiteral("shoplib_cf_row_0_line"))->text().contains(QStringLiteral("shoplib_cf_required")));
}

// This list is made without an open callback, and its page has no add button; deleting is the one
// edit it offers here.
TEST_F(ShopIndustryPartPagesTest, ShippingTemplatesCanOnlyBeRemoved) {
    doc["ship_tpls"] = parse(R"([{"key": "std", "currency": "MYR", "rules": [1]}, {"key": "free"}])");
    doc["products"] = parse(R"([{"catalogid": "7", "ship": "free"}])");
    ShopIndustryListSpec spec = shopIndustryShipList(ref(), changed);
    ShopIndustryListController list(spec.deps);
    ShopIndustryListView page(&list, spec.prefix, spec.hint, {});
    EXPECT_EQ(child<QPushButton>(&page, QStringLiteral("shoplib_ship_add")), nullptr);
    // The entry has no name, so its row shows the key.
    EXPECT_EQ(child<QPushButton>(&page, QStringLiteral("shoplib_ship_row_1"))->text(), QStringLiteral("free"));
    EXPECT_EQ(child<QLabel>(&page, QStringLiteral("shoplib_ship_row_1_line"))->text(), QStringLiteral("shoplib_ship_line"));
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_ship_del_1")));
    // The remaining template is compared whole, so its currency and rules are shown to be
    // untouched by the removal of its neighbour.
    EXPECT_EQ(doc["ship_tpls"].dump(), R"([{"key":"std","currency":"MYR","rules":[1]}])");
    EXPECT_EQ(doc["products"][0]["ship"], "free");  // a product naming it keeps the key
    EXPECT_EQ(changes, 1);
}

TEST_F(ShopIndustryPartPagesTest, SectionsAreAddedOverBothLevelsRenamedAndDeletedWithTheirChildren) {
    // The parent's name is a plain string while the child's is a map of languages; the page has to
    // work with both forms. The child already uses s3, which matters for the keys given out below.
    doc["sections"] = parse(R"([{"key": "s1", "name": "热饮", "x_sec": 1, "children": [{"key": "s3", "name": {"zh": "茶"}}]}])");
    std::optional<ShopLabels> answer = ShopLabels({{"zh", "新"}});
    // Plays the name prompt for both adding and renaming. It reads answer by reference at each
    // call, so the test can switch between a name and a dismissal.
    ShopIndustryNameAsk ask = [&answer](QString, ShopLabels) { return readyTask(answer); };
    ShopIndustrySectionsController sections(ref(), changed, ask);
    ShopIndustrySectionsView page(&sections, {});

    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_sec_add")));
    // Numbers are shared by both levels. With s1 at the top and s3 below it, the lowest free
    // number is 2.
    EXPECT_EQ(doc["sections"][1]["key"], "s2");
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_sec_add_s1")));
    // The new child must skip s2, now used at the top level, as well as s3, so it becomes s4.
    // Counting within the children alone would have given a key that exists twice.
    EXPECT_EQ(doc["sections"][0]["children"][1]["key"], "s4");
    EXPECT_EQ(changes, 2);

    answer = std::nullopt;  // dismissed: nothing changes
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_sec_s1")));
    EXPECT_EQ(doc["sections"][0]["name"], "热饮");
    answer = ShopLabels({{"zh", "冷饮"}, {"en", "Cold"}});
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_sec_s1")));
    // A rename writes the map form over the old plain string, in the same place, and fills the
    // language that was not given with an empty string.
    EXPECT_EQ(doc["sections"][0]["name"].dump(), R"({"zh":"冷饮","en":"Cold","ms":""})");
    EXPECT_EQ(doc["sections"][0]["x_sec"], 1);
    // Two adds and one rename; the dismissed prompt is not counted.
    EXPECT_EQ(changes, 3);

    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_sec_del_s1")));
    ASSERT_EQ(doc["sections"].size(), 1u);
    EXPECT_EQ(doc["sections"][0]["key"], "s2");
    // The child s3 went with its parent, so no button for it may remain. Removing the parent and
    // its children is reported as a single change.
    EXPECT_EQ(child<QPushButton>(&page, QStringLiteral("shoplib_sec_s3")), nullptr);
    EXPECT_EQ(changes, 4);
}

TEST_F(ShopIndustryPartPagesTest, ANameWithAnAmpersandShowsWholeAndGivesItsButtonNoShortcut) {
    // One name has a lone "&" and the other a double one, because a button's text treats the two
    // differently and both must come out as they were typed.
    doc["sections"] = parse(R"([{"key": "s1", "name": {"zh": "Tea&Coffee"}}, {"key": "s2", "name": {"zh": "A && B"}}])");
    // Counts the name prompts. A shortcut that fired would open one.
    int asked = 0;
    ShopIndustryNameAsk ask = [&asked](QString, ShopLabels) {
        ++asked;
        return readyTask(std::optional<ShopLabels>());
    };
    ShopIndustrySectionsController sections(ref(), changed, ask);
    ShopIndustrySectionsView page(&sections, {});
    page.show();
    // Qt delivers a button's shortcut in the active window, so without this the key press at the
    // end would do nothing even for a button that had one.
    QApplication::setActiveWindow(&page);
    // What a button draws of its text: a lone "&" marks the next letter and is not drawn, "&&" draws one.
    auto drawn = [](const QString& text) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Skips a marker and keeps the character after it. "Tea&&Coffee" is drawn as
            // "Tea&Coffee", and "A &&&& B" as "A && B". A "&" at the very end has nothing to mark
            // and is kept.
            if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
            out += text[i];
        }
        return out;
    };
    const std::pair<const char*, const char*> shown[] = {{"shoplib_sec_s1", "Tea&Coffee"}, {"shoplib_sec_s2", "A && B"}};
    for (const auto& [key, name] : shown) {
        QPushButton* b = child<QPushButton>(&page, QString::fromLatin1(key));
        ASSERT_NE(b, nullptr) << key;
        EXPECT_EQ(drawn(b->text()), QString::fromLatin1(name)) << key;
        // Asks Qt itself whether it would take a shortcut from the text. An unescaped "Tea&Coffee"
        // would give Alt+C.
        EXPECT_TRUE(QKeySequence::mnemonic(b->text()).isEmpty()) << key;
    }
    QPushButton* tea = child<QPushButton>(&page, QStringLiteral("shoplib_sec_s1"));
    QTest::keyClick(&page, Qt::Key_C, Qt::AltModifier);
    // A button set off by its shortcut is first drawn pressed and clicks a moment later, so the
    // pressed state is checked as well as the prompt count, which could still be 0 at this point.
    EXPECT_FALSE(tea->isDown());
    EXPECT_EQ(asked, 0);
}

// Types a minimum and a maximum, perhaps adds an option, and confirms. The callback must be
// reached only when the checks pass, and otherwise the page must show why.
TEST_F(ShopIndustryPartPagesTest, AnOptionGroupIsWrittenOnlyOnAConfirmThatPasses) {
    struct Case {
        const char* min;
        const char* max;
        bool withOption;
        const char* error;  // "" passes
    };
    // A maximum of 0 passes with a minimum of 2, so 0 is not read as a limit below the minimum,
    // while a maximum of 1 is refused. A negative number and a word give the same range error. The
    // last case has a valid range and fails for its missing option alone.
    const Case cases[] = {
        {"2", "0", true, ""},        {"2", "1", true, "shoplib_og_err_range"}, {"-1", "3", true, "shoplib_og_err_range"},
        {"one", "3", true, "shoplib_og_err_range"}, {"0", "3", false, "shoplib_og_err_options"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(tc.min) + "/" + tc.max);
        std::optional<Json> written;
        // Holds what the page must carry through, unit_max and x_og, and a pick of 3, which the
        // confirm replaces.
        const Json stored = parse(R"({"key": "og4", "pick": 3, "unit_max": "5", "x_og": true})");
        ShopIndustryEntryOpen openOption = [](Json o) -> QCoro::Task<std::optional<Json>> {
            // The option comes back with a name and a negative price, -150 in minor units, which
            // is a reduction of MYR 1.50.
            o["name"] = Json{{"zh", "大杯"}, {"en", ""}, {"ms", ""}};
            o["ref"] = Json{{"MYR", "-150"}};
            return readyTask(std::optional<Json>(std::move(o)));
        };
        ShopIndustryOgController group(stored, openOption, [&written](std::optional<Json> g) { written = std::move(g); });
        ShopIndustryOgView page(&group, {});
        // The spaces round the name are there to be trimmed by the confirm.
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_og_name_zh"), QStringLiteral(" 杯型 ")));
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_og_min"), QString::fromLatin1(tc.min)));
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_og_max"), QString::fromLatin1(tc.max)));
        if (tc.withOption) ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_og_opt_add")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_og_ok")));
        // Looks at the first character: an empty string begins with its terminator, so a passing
        // case skips this branch.
        if (*tc.error) {
            EXPECT_FALSE(written);
            EXPECT_EQ(group.error(), QString::fromLatin1(tc.error));
            EXPECT_NE(child<QWidget>(&page, QStringLiteral("shoplib_og_err")), nullptr);
            // Nothing was written in a refused case, so the checks on the result below do not
            // apply.
            continue;
        }
        ASSERT_TRUE(written);
        // Keys that were already stored keep their places, and the ones the page adds follow. The
        // pick of 3 has become "1", and the minimum and maximum are stored as strings, just as
        // they were typed.
        EXPECT_EQ(written->dump(),
                  R"({"key":"og4","pick":"1","unit_max":"5","x_og":true,"name":{"zh":"杯型","en":"","ms":""},"min_n":"2","max_n":"0","options":[{"name":{"zh":"大杯","en":"","ms":""},"dflt":"0","ref":{"MYR":"-150"}}]})");
        // The stored -150 is shown with two decimals and with the sign before the currency code.
        EXPECT_TRUE(child<QLabel>(&page, QStringLiteral("shoplib_og_opt_0_line"))->text().contains(QStringLiteral("-MYR 1.50")));
    }
}

// The currency is the kit's fiat field, so a stored code of any currency shows as it is.
TEST_F(ShopIndustryPartPagesTest, AStoredPriceOfAnyCurrencyShowsItsCode) {
    // Two prices are stored, so each row has to show the code of its own price and not one default
    // for both.
    ShopIndustryOptController option(parse(R"({"name": {"zh": "大杯"}, "ref": {"BND": "100", "MYR": "5"}})"),
                                     [](std::optional<Json>) {});
    ShopIndustryOptView page(&option, {});
    for (const auto& [key, code] : {std::pair{"shoplib_opt_ref_cur_0", "BND"}, std::pair{"shoplib_opt_ref_cur_1", "MYR"}}) {
        SCOPED_TRACE(key);
        // Looked up as an AppFiatField, so the test fails if the row uses another kind of field
        // under the same name.
        auto* field = child<AppFiatField>(&page, QString::fromLatin1(key));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QString::fromLatin1(code));
    }
}

TEST_F(ShopIndustryPartPagesTest, AnOptionsPricesAreTypedInTheCurrencysDecimalsAndStoredInMinorUnits) {
    std::optional<Json> written;
    // Starts from a stored reduction of 150 minor units, which must appear as -1.50, and an
    // unknown key that must come out again at the end.
    ShopIndustryOptController option(parse(R"({"name": {"zh": "大杯"}, "dflt": "0", "ref": {"MYR": "-150"}, "x_o": 1})"),
                                     [&written](std::optional<Json> o) { written = std::move(o); });
    ShopIndustryOptView page(&option, {});
    QLineEdit* myr = child<QLineEdit>(&page, QStringLiteral("shoplib_opt_ref_amount_0"));
    ASSERT_NE(myr, nullptr);
    EXPECT_EQ(myr->text(), QStringLiteral("-1.50"));
    // The amount's label names its currency; after a check the line under the rows names the first in error.
    const auto labelOf = [&](int i) {
        // The label belongs to the field around the line edit, and its object name is the same in
        // each such field. Climbing from the right line edit to its AppTextField keeps the search
        // to one row, where a search from the page could return another row's label.
        QWidget* w = child<QLineEdit>(&page, QStringLiteral("shoplib_opt_ref_amount_") + QString::number(i));
        while (w && !qobject_cast<AppTextField*>(w)) w = w->parentWidget();
        auto* label = w ? w->findChild<QLabel*>(QStringLiteral("app_text_field_label")) : nullptr;
        return label ? label->text() : QString();
    };
    const auto firstError = [&] {
        // The lookup skips hidden widgets, so a line that is missing or hidden reads as an empty
        // string.
        auto* line = child<QLabel>(&page, QStringLiteral("shoplib_opt_ref_err"));
        return line ? line->text() : QString();
    };
    // Builds the expected text through the same translator as the page. The number counts rows
    // from 1, while rowError and the object names count from 0.
    const auto rowText = [](int n, const char* key) {
        return zk::tr(QStringLiteral("shoplib_ref_err_row"),
                      {{QStringLiteral("n"), QString::number(n)}, {QStringLiteral("e"), shopIndustryErrorText(QString::fromLatin1(key))}});
    };
    EXPECT_EQ(labelOf(0), zk::tr(QStringLiteral("shoplib_og_add_price")) + QStringLiteral(" (MYR)"));
    EXPECT_EQ(firstError(), QString()) << "nothing checked yet";
    // Three decimals are one too many for MYR, so the price cannot be turned into whole minor
    // units and is refused.
    ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_opt_ref_amount_0"), QStringLiteral("2.345")));
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_opt_ok")));
    EXPECT_FALSE(written);
    // The option carries a general error, and the row holds the exact cause. The two are checked
    // separately.
    EXPECT_EQ(option.error(), QStringLiteral("shoplib_ref_err_blocked"));
    EXPECT_EQ(option.prices().rowError(0), QStringLiteral("shoplib_ref_err_amount"));
    EXPECT_EQ(firstError(), rowText(1, "shoplib_ref_err_amount"));
    ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_opt_ref_amount_0"), QStringLiteral(" 2.5 ")));
    ASSERT_NO_FATAL_FAILURE(
        press(&page, QStringLiteral("shoplib_opt_ref_add")));  // a second MYR row is not offered one
    EXPECT_EQ(option.prices().rows().value(1).first, QString());
    EXPECT_EQ(labelOf(1), zk::tr(QStringLiteral("shoplib_og_add_price"))) << "no currency to name yet";
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_opt_ok")));
    // The first row now passes, so the error line has to move on to the second, which lacks a
    // currency. A row without one blocks the confirm and is not quietly dropped.
    EXPECT_EQ(option.prices().rowError(1), QStringLiteral("shoplib_ref_err_currency"));
    EXPECT_EQ(firstError(), rowText(2, "shoplib_ref_err_currency"));
    // Removing the incomplete row is enough to let the confirm through.
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_opt_ref_del_1")));
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_opt_ok")));
    ASSERT_TRUE(written);
    // " 2.5 " was trimmed and stored as 250 minor units, in the string form the price had before.
    // The missing languages are filled with empty strings, and x_o keeps its place after the
    // price.
    EXPECT_EQ(written->dump(), R"({"name":{"zh":"大杯","en":"","ms":""},"dflt":"0","ref":{"MYR":"250"},"x_o":1})");
}

// Choices are kept while the user tries other types, and just the type held at the confirm decides
// what is written.
TEST_F(ShopIndustryPartPagesTest, ACustomFieldKeepsItsChoicesAcrossTypeChangesUntilTheConfirmDecides) {
    std::optional<Json> written;
    const Json stored = parse(R"({"key": "cf1", "type": "multi", "label": {"zh": "口味"}, "unit": "kg",
                                  "options": [{"zh": "甜"}, {"zh": "辣"}], "max_n": "3", "apply": {"only": [1]}})");
    int asked = 0;
    ShopIndustryNameAsk ask = [&asked](QString, ShopLabels) {
        ++asked;
        return readyTask(std::optional<ShopLabels>(ShopLabels({{"zh", "酸"}})));
    };
    auto done = [&written](std::optional<Json> f) { written = std::move(f); };
    {
        ShopIndustryCfController field(stored, ask, done);
        ShopIndustryCfView page(&field, {});
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_cf_opt_add")));
        EXPECT_EQ(asked, 1);
        // The type is set on the controller directly, and the page must follow: a text field has
        // no choices, so their add button goes.
        field.setType(QStringLiteral("text"));
        EXPECT_EQ(child<QPushButton>(&page, QStringLiteral("shoplib_cf_opt_add")), nullptr);
        field.setType(QStringLiteral("multi"));
        EXPECT_NE(child<QPushButton>(&page, QStringLiteral("shoplib_cf_opt_2")), nullptr);  // the three choices stayed
        field.setType(QStringLiteral("text"));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_cf_ok")));
        ASSERT_TRUE(written);
        // Confirmed as text, the field loses its choices and its unit, which do not belong to that
        // type. The maximum and the apply rule are written back as they were stored.
        EXPECT_EQ((*written)["options"], Json::array());
        EXPECT_EQ((*written)["unit"], "");
        EXPECT_EQ((*written)["max_n"], "3");
        EXPECT_EQ((*written)["apply"].dump(), R"({"only":[1]})");
    }
    // Cleared so that the result of the first block cannot satisfy the checks of the second.
    written.reset();
    {
        ShopIndustryCfController field(parse(R"({"key": "cf2", "type": "resource", "label": {"zh": "桌"}})"), ask, done);
        ShopIndustryCfView page(&field, {});
        // A single choice needs at least one option and this entry has none, so the confirm is
        // refused.
        field.setType(QStringLiteral("single"));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_cf_ok")));
        EXPECT_FALSE(written);
        EXPECT_EQ(field.error(), QStringLiteral("shoplib_cf_err_options"));
        field.setType(QStringLiteral("number"));
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_cf_unit"), QStringLiteral(" cm ")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_cf_ok")));
        ASSERT_TRUE(written);
        // A confirmed entry is written in full: keys the stored one lacked get their defaults,
        // such as "0" for required and {"all":true} for apply. The unit is trimmed from " cm ".
        EXPECT_EQ(written->dump(),
                  R"({"key":"cf2","type":"number","label":{"zh":"桌","en":"","ms":""},"unit":"cm","required":"0","options":[],"max_n":"0","apply":{"all":true}})");
    }
}

TEST_F(ShopIndustryPartPagesTest, AResourceGroupWritesItsRuleOrKeepsItsList) {
    std::optional<Json> written;
    auto done = [&written](std::optional<Json> g) { written = std::move(g); };
    {
        // Made against an empty list, so the new group gets the first key, rg1.
        ShopIndustryRgController group(shopRgNew(Json::array()), done);
        ShopIndustryRgView page(&group, {});
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_rg_name_zh"), QStringLiteral("餐桌")));
        // One above the limit. The confirm below with 500 no longer gives the count error, which
        // fixes the limit at exactly 500.
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_rg_count"), QStringLiteral("501")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_rg_ok")));
        EXPECT_EQ(group.error(), QStringLiteral("shoplib_rg_err_count"));
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_rg_count"), QStringLiteral("500")));
        // This pattern has no {n}, the mark that the other patterns carry for the number, so it is
        // refused. Leaving the language empty is allowed, as the next step shows.
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_rg_pattern_en"), QStringLiteral("Table")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_rg_ok")));
        EXPECT_EQ(group.error(), QStringLiteral("shoplib_rg_err_pattern"));
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_rg_pattern_en"), QStringLiteral("")));
        // An empty seat count is an error, while 0 is a valid value; the two must not be treated
        // alike.
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_rg_seats"), QStringLiteral("")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_rg_ok")));
        EXPECT_EQ(group.error(), QStringLiteral("shoplib_rg_err_seats"));
        // None of the three refused confirms may have reached the callback.
        EXPECT_FALSE(written);
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_rg_seats"), QStringLiteral("0")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_rg_ok")));
        ASSERT_TRUE(written);
        // The rule is stored as an object, with count and seats as numbers and not as strings. The
        // patterns for zh and ms are the ones the new group started with.
        EXPECT_EQ(written->dump(),
                  R"({"key":"rg1","kind":1,"name":{"zh":"餐桌","en":"","ms":""},"alloc":1,"attrs":{},"resources":{"count":500,"name":{"zh":"{n} 号","en":"","ms":"No. {n}"},"seats":0}})");
    }
    written.reset();
    {
        // Here the resources are a list of named items and not a rule. The page says that the list
        // is kept and offers no count field, so confirming must return the list unchanged, though
        // the kind goes from 0 to 1.
        const Json listed = parse(R"({"key": "rg2", "kind": 0, "name": {"zh": "包间"}, "resources": [{"n": "A"}, {"n": "B"}]})");
        ShopIndustryRgController group(listed, done);
        ShopIndustryRgView page(&group, {});
        EXPECT_NE(child<QLabel>(&page, QStringLiteral("shoplib_rg_list_kept")), nullptr);
        EXPECT_EQ(child<QLineEdit>(&page, QStringLiteral("shoplib_rg_count")), nullptr);
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_rg_ok")));
        ASSERT_TRUE(written);
        EXPECT_EQ((*written)["resources"], listed["resources"]);
        EXPECT_EQ((*written)["kind"], 1);
    }
}

TEST_F(ShopIndustryPartPagesTest, CapabilitiesAreSortedIntoOnAndOffWithTheAlwaysAllowedNeverOff) {
    // The document switches "base" off, though it is one of those that may not be off, so the page
    // has to cope with a stored state that it does not offer.
    doc["caps_off"] = parse(R"(["base", "x"])");
    bool fail = true;
    ShopIndustryCapsLoad load = [&fail]() -> QCoro::Task<QList<std::pair<QString, QString>>> {
        // The lambda is a coroutine because of its co_return, so this error is kept in the task
        // and comes out where the controller awaits it, not at the call.
        if (fail) throw ShopAdminError(Result::fromError(QStringLiteral("busy")));
        co_return QList<std::pair<QString, QString>>{{"base", ""}, {"x", "Delivery"}, {"y", "Booking"}};
    };
    ShopIndustryCapsController caps(ref(), changed, load);
    caps.onInit();
    ShopIndustryCapsView page(&caps, {});
    // The load may finish later than the call that started it, so the test runs the event loop
    // until the state is reached.
    ASSERT_TRUE(spinUntil([&] { return caps.failed(); }));
    fail = false;
    // The retry runs the same load again, which now succeeds because the flag was captured by
    // reference.
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_caps_retry")));
    ASSERT_TRUE(spinUntil([&] { return caps.loaded(); }));
    const QList<ShopIndustryCapRow> rows = caps.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, "base");  // no name: its code
    // Choice 2 stands for off, 1 for on and 0 for neither list. The row reports the stored 2 even
    // though its options are just 0 and 1.
    EXPECT_EQ(rows[0].choice, 2);
    EXPECT_EQ(rows[0].options, QList<int>({0, 1}));
    EXPECT_EQ(rows[1].options, QList<int>({0, 1, 2}));
    EXPECT_NE(child<QWidget>(&page, QStringLiteral("shoplib_cap_y")), nullptr);

    caps.choose(QStringLiteral("base"), 2);  // not offered: nothing changes
    EXPECT_EQ(changes, 0);
    caps.choose(QStringLiteral("base"), 1);
    caps.choose(QStringLiteral("x"), 0);
    caps.choose(QStringLiteral("y"), 2);
    EXPECT_EQ(changes, 3);
    // Traced from ["base","x"]: choosing 1 moves base to the other list, choosing 0 takes x out,
    // and choosing 2 adds y. Setting a choice therefore has to clear the entry from the list it
    // was in before.
    EXPECT_EQ(doc["caps_off"].dump(), R"(["y"])");
    EXPECT_EQ(doc["caps_on"].dump(), R"(["base"])");
    EXPECT_EQ(doc["x_last"], 1.5);
}

TEST_F(ShopIndustryPartPagesTest, AChangedWeekdayMovesToTheEndAndKeepsDaysOutsideTheWeek) {
    // Mixes the forms a stored week may hold: a day as a number, a day as a string, an item that
    // is not a map, and a day number outside the week.
    Json week = parse(R"([{"d": 1, "s": 480, "e": 720}, {"d": "2", "s": 60, "e": 120}, "not a map", {"d": 9, "s": 1, "e": 2}])");
    int stored = 0;
    // The controller has no copy to keep in step: it reads the week through the first function and
    // hands back a whole new one through the second.
    ShopIndustryWeekController hours([&week] { return week; }, [&week, &stored](Json w) {
        week = std::move(w);
        ++stored;
    });
    ShopIndustryWeekView page(&hours, {});
    // The day stored as the string "2" is found when asked for as the number 2.
    ASSERT_EQ(hours.day(2).size(), 1);
    EXPECT_EQ(hours.day(2)[0].s, 60);
    EXPECT_NE(child<QWidget>(&page, QStringLiteral("shoplib_week_2_row_0")), nullptr);
    hours.setDay(1, {ShopSeg{540, 1500}});
    EXPECT_EQ(stored, 1);
    // The old entry of day 1 is gone and its new one stands last, with its end of 1500 stored as
    // given. The string day and day 9 are kept as they were, and the item that is not a map is
    // dropped.
    EXPECT_EQ(week.dump(), R"([{"d":"2","s":60,"e":120},{"d":9,"s":1,"e":2},{"d":1,"s":540,"e":1500}])");
    // Day 8 cannot be set, so nothing is stored, although day 9 was kept when it was already
    // there.
    hours.setDay(8, {});
    EXPECT_EQ(stored, 1);
}

TEST_F(ShopIndustryPartPagesTest, APresetProductIsAddedOnlyOnceItsPageConfirms) {
    doc["sections"] = parse(R"([{"key": "s1", "name": {"zh": "饮品"}, "children": [{"key": "s2", "name": {"zh": "热"}}]}])");
    doc["ship_tpls"] = parse(R"([{"key": "std"}])");
    // The kind is chosen from the start, but catalog begins empty, so the first press fails at the
    // second question.
    std::optional<QString> kind = QStringLiteral("catalog"), catalog;
    std::optional<Json> answer;
    int opened = 0;
    ShopIndustryProdPorts ports;
    ports.chooseKind = [&kind] { return readyTask(kind); };
    ports.pickCatalog = [&catalog] { return readyTask(catalog); };
    ShopIndustryEntryOpen open = [&](Json product) {
        ++opened;
        // Checked inside the callback: the product must carry the picked entry's id before its
        // page opens.
        EXPECT_EQ(product["catalogid"], "77");
        return readyTask(answer ? std::optional<Json>(product) : std::optional<Json>());
    };
    ShopIndustryListSpec spec = shopIndustryProdList(ref(), changed, ports, open);
    ShopIndustryListController list(spec.deps);
    ShopIndustryListView page(&list, spec.prefix, spec.hint, {});
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_prod_add")));  // no entry picked
    catalog = QStringLiteral("77");
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_prod_add")));  // its page left by back
    // The first press stopped before the product's page, the second reached it and was left there.
    EXPECT_EQ(opened, 1);
    // The key holds an empty list by now, yet the count is still 0: an add that was given up is
    // not a change.
    EXPECT_EQ(doc["products"], Json::array());
    EXPECT_EQ(changes, 0);
    answer = Json::object();
    ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_prod_add")));
    ASSERT_EQ(doc["products"].size(), 1u);
    EXPECT_EQ(doc["products"][0].dump(), R"({"catalogid":"77","sections":[],"optgroups":[],"price":{}})");
    EXPECT_EQ(changes, 1);

    const ShopIndustryProdChoices choices = shopIndustryProdChoices(doc);
    // Sections are offered as one flat list in which a child follows its parent and is named with
    // it, so that children with equal names can be told apart.
    EXPECT_EQ(choices.sections.value(1).second, QStringLiteral("饮品 / 热"));
    std::optional<Json> written;
    std::optional<QString> category;
    ports.pickCategory = [&category] { return readyTask(category); };
    // A product embedded in the template carries its own title and category, so both are checked
    // here, one after the other as the errors below show.
    ShopIndustryProdController product(shopProdEmbedded(), choices, ports, [&written](std::optional<Json> p) { written = std::move(p); });
    ShopIndustryProdView view(&product, {});
    // An English title alone is not enough, because the zh title is the required one.
    ASSERT_NO_FATAL_FAILURE(type(&view, QStringLiteral("shoplib_prod_title_en"), QStringLiteral("Latte")));
    ASSERT_NO_FATAL_FAILURE(press(&view, QStringLiteral("shoplib_prod_ok")));
    EXPECT_EQ(product.error(), QStringLiteral("shopm_err_name_required"));
    ASSERT_NO_FATAL_FAILURE(type(&view, QStringLiteral("shoplib_prod_title_zh"), QStringLiteral("拿铁")));
    ASSERT_NO_FATAL_FAILURE(press(&view, QStringLiteral("shoplib_prod_category")));  // closed without a choice
    ASSERT_NO_FATAL_FAILURE(press(&view, QStringLiteral("shoplib_prod_ok")));
    EXPECT_EQ(product.error(), QStringLiteral("shoplib_err_category"));
    category = QStringLiteral("5");
    ASSERT_NO_FATAL_FAILURE(press(&view, QStringLiteral("shoplib_prod_category")));
    product.setSections({QStringLiteral("s2")});
    product.setStockOn(true);
    // In this mode the stock has a reset quantity, whose field the next line fills with text that
    // is no number.
    product.setStockMode(2);
    ASSERT_NO_FATAL_FAILURE(type(&view, QStringLiteral("shoplib_prod_reset_n"), QStringLiteral("abc")));
    ASSERT_NO_FATAL_FAILURE(press(&view, QStringLiteral("shoplib_prod_ok")));
    EXPECT_EQ(product.error(), QStringLiteral("shoplib_prod_err_stock"));
    EXPECT_FALSE(written);
    ASSERT_NO_FATAL_FAILURE(type(&view, QStringLiteral("shoplib_prod_reset_n"), QStringLiteral(" 0 ")));
    product.setShip(QStringLiteral("gone"));  // not one of the template's: no shipping
    ASSERT_NO_FATAL_FAILURE(press(&view, QStringLiteral("shoplib_prod_ok")));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["doc"]["category"], "5");
    EXPECT_EQ((*written)["doc"]["title"].dump(), R"({"zh":"拿铁","en":"Latte","ms":""})");
    EXPECT_EQ((*written)["doc"]["media"], Json::array());
    // The braces build a JSON array with one string, not a bare string.
    EXPECT_EQ((*written)["sections"], (Json{"s2"}));
    // The quantity is stored trimmed and as a string, so 0 is accepted. The other reset values
    // were not touched in this test and are the controller's defaults.
    EXPECT_EQ((*written)["stock"].dump(), R"({"mode":2,"reset":{"per":"day","at":240,"how":"fill","n":"0"}})");
    EXPECT_FALSE(written->contains("ship"));

    // A catalogue reference offers its entry read-only and has no title or category to check.
    QString viewed;
    ports.viewCatalog = [&viewed](QString id) {
        viewed = id;
        return readyTask();
    };
    written.reset();
    // From here on this name hides the fixture's ref() for the rest of the test.
    ShopIndustryProdController ref(doc["products"][0], choices, ports, [&written](std::optional<Json> p) { written = std::move(p); });
    ShopIndustryProdView refView(&ref, {});
    ASSERT_NO_FATAL_FAILURE(press(&refView, QStringLiteral("shoplib_prod_view")));
    EXPECT_EQ(viewed, QStringLiteral("77"));
    EXPECT_EQ(child<QWidget>(&refView, QStringLiteral("shoplib_prod_title_zh")), nullptr);
    // The confirm passes with no title or category entered, and the result must not gain an
    // embedded "doc" or a "sale_window" that the stored reference lacked.
    ASSERT_NO_FATAL_FAILURE(press(&refView, QStringLiteral("shoplib_prod_ok")));
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->contains("doc"));
    EXPECT_FALSE(written->contains("sale_window"));
}

// What is typed stays as typed, past any length, and the confirm judges it: a price of 14 whole digits
// and its cents is saved whole (never cut to 1234567890123450), a 16th whole digit, a count past 500
// and a unit past 16 characters are refused with their errors, and large seats, minimums and reset
// quantities are saved as typed, never cut to their first digits.
TEST_F(ShopIndustryPartPagesTest, TypedNumbersAndPricesStayAsTypedAndTheConfirmJudgesThem) {
    // Sends real key events, so a validator or a length limit on the field would take effect. The
    // text is compared straight after, which catches characters that were dropped on the way. The
    // field is cleared first, since key clicks add to what is there.
    const auto keyIn = [this](QWidget* page, const QString& key, const QString& text) {
        QLineEdit* e = child<QLineEdit>(page, key);
        ASSERT_NE(e, nullptr) << key.toStdString();
        e->clear();
        QTest::keyClicks(e, text);
        EXPECT_EQ(e->text(), text) << key.toStdString();
    };
    const auto shown = [this](QWidget* page, const QString& key) {
        QLineEdit* e = child<QLineEdit>(page, key);
        return e ? e->text() : QString();
    };
    std::optional<Json> written;
    const auto done = [&written](std::optional<Json> e) { written = std::move(e); };
    {
        // A catalogue reference, so no title or category can block the confirm and the price alone
        // decides.
        ShopIndustryProdController product(parse(R"({"catalogid": "77", "price": {}})"), {}, {}, done);
        ShopIndustryProdView page(&product, {});
        product.setStockOn(true);
        product.setStockMode(2);
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_prod_price_add")));
        // Sixteen whole digits, which is over the limit, so the confirm must refuse the price.
        ASSERT_NO_FATAL_FAILURE(
            keyIn(&page, QStringLiteral("shoplib_prod_price_amount_0"), QStringLiteral("1234567890123456.5")));
        ASSERT_NO_FATAL_FAILURE(keyIn(&page, QStringLiteral("shoplib_prod_reset_n"), QStringLiteral("1234567890")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_prod_ok")));
        EXPECT_FALSE(written);
        EXPECT_EQ(product.error(), QStringLiteral("shoplib_ref_err_blocked"));
        EXPECT_EQ(product.prices().rowError(0), QStringLiteral("shoplib_ref_err_amount"));
        // A refused text stays in the field as typed, so the user can correct it.
        EXPECT_EQ(shown(&page, QStringLiteral("shoplib_prod_price_amount_0")), QStringLiteral("1234567890123456.5"));
        ASSERT_NO_FATAL_FAILURE(
            keyIn(&page, QStringLiteral("shoplib_prod_price_amount_0"), QStringLiteral("12345678901234.56")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_prod_ok")));
        ASSERT_TRUE(written);
        // 12345678901234.56 times 100 is 1234567890123456, kept to the last digit as a string. The
        // row took MYR without being asked.
        EXPECT_EQ((*written)["price"].dump(), R"({"MYR":"1234567890123456"})");
        EXPECT_EQ((*written)["stock"]["reset"]["n"], "1234567890");
    }
    written.reset();
    {
        ShopIndustryOgController group(parse(R"({"key": "og1", "name": {"zh": "杯型"}, "options": [{"name": {"zh": "大"}}]})"), {},
                                       done);
        ShopIndustryOgView page(&group, {});
        ASSERT_NO_FATAL_FAILURE(keyIn(&page, QStringLiteral("shoplib_og_min"), QStringLiteral("12345")));
        ASSERT_NO_FATAL_FAILURE(keyIn(&page, QStringLiteral("shoplib_og_max"), QStringLiteral("0")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_og_ok")));
        ASSERT_TRUE(written);
        // The group has a single option, yet a minimum of 12345 passes: it is checked against the
        // maximum and not against the number of options.
        EXPECT_EQ((*written)["min_n"], "12345");
    }
    written.reset();
    {
        ShopIndustryRgController group(shopRgNew(Json::array()), done);
        ShopIndustryRgView page(&group, {});
        ASSERT_NO_FATAL_FAILURE(type(&page, QStringLiteral("shoplib_rg_name_zh"), QStringLiteral("餐桌")));
        // Both numbers have eight digits, but just the count has an upper limit. Once the count is
        // 500, the same seats are saved.
        ASSERT_NO_FATAL_FAILURE(keyIn(&page, QStringLiteral("shoplib_rg_count"), QStringLiteral("12345678")));
        ASSERT_NO_FATAL_FAILURE(keyIn(&page, QStringLiteral("shoplib_rg_seats"), QStringLiteral("12345678")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_rg_ok")));
        EXPECT_FALSE(written);
        EXPECT_EQ(group.error(), QStringLiteral("shoplib_rg_err_count"));
        EXPECT_EQ(shown(&page, QStringLiteral("shoplib_rg_count")), QStringLiteral("12345678"));
        ASSERT_NO_FATAL_FAILURE(keyIn(&page, QStringLiteral("shoplib_rg_count"), QStringLiteral("500")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_rg_ok")));
        ASSERT_TRUE(written);
        EXPECT_EQ((*written)["resources"]["seats"], 12345678);
    }
    written.reset();
    {
        ShopIndustryCfController field(parse(R"({"key": "cf1", "type": "number", "label": {"zh": "重量"}})"), {}, done);
        ShopIndustryCfView page(&field, {});
        const QString unit = QStringLiteral("kilograms-per-m3");  // 16
        // Seventeen characters, one more than is allowed.
        ASSERT_NO_FATAL_FAILURE(keyIn(&page, QStringLiteral("shoplib_cf_unit"), unit + QStringLiteral("x")));
        QWidget* w = child<QLineEdit>(&page, QStringLiteral("shoplib_cf_unit"));
        while (w && !qobject_cast<AppTextField*>(w)) w = w->parentWidget();
        ASSERT_NE(w, nullptr);
        // The field shows its error while the user types, before any confirm. The enclosing
        // AppTextField is found first because the error belongs to it and not to the line edit.
        EXPECT_EQ(static_cast<AppTextField*>(w)->shownError(), shopIndustryErrorText(QStringLiteral("shoplib_cf_err_unit")));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_cf_ok")));
        EXPECT_FALSE(written);
        EXPECT_EQ(field.error(), QStringLiteral("shoplib_cf_err_unit"));
        ASSERT_NO_FATAL_FAILURE(keyIn(&page, QStringLiteral("shoplib_cf_unit"), unit));
        ASSERT_NO_FATAL_FAILURE(press(&page, QStringLiteral("shoplib_cf_ok")));
        ASSERT_TRUE(written);
        EXPECT_EQ((*written)["unit"], unit.toStdString());
    }
}

TEST_F(ShopIndustryPartPagesTest, TheNameSheetRefusesAMissingZhName) {
    std::optional<ShopLabels> got;
    // The sheet opens with an English name and no zh name, and hands its result over through the
    // callback.
    ShopIndustryNameSheet sheet(QStringLiteral("t"), ShopLabels({{"en", "Only en"}}), [&got](ShopLabels l) { got = l; });
    sheet.show();
    ASSERT_NO_FATAL_FAILURE(press(&sheet, QStringLiteral("shoplib_name_ok")));
    // A refused confirm must not reach the callback; the sheet shows the error instead.
    EXPECT_FALSE(got);
    QLabel* err = child<QLabel>(&sheet, QStringLiteral("shoplib_name_err"));
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->text(), QStringLiteral("shopm_err_name_required"));
    ASSERT_NO_FATAL_FAILURE(type(&sheet, QStringLiteral("shoplib_name_zh"), QStringLiteral(" 热饮 ")));
    ASSERT_NO_FATAL_FAILURE(press(&sheet, QStringLiteral("shoplib_name_ok")));
    ASSERT_TRUE(got);
    // The zh name is trimmed, the English name the sheet was opened with is kept, and the language
    // nobody filled in comes out as an empty string.
    EXPECT_EQ(got->toJson().dump(), R"({"zh":"热饮","en":"Only en","ms":""})");
}

}  // namespace shop_industry_part_pages_test_detail

}  // namespace zk::test
