// The kit's pickers driven by object name: the select field with its sheet
// and pick page (sheet versus page, free tags, search rows, pinned rows), the
// dictionary, country, currency, language and location fields.
#include "core/keep_captures.h"
#include "core/translator.h"
#include "support/kit_fakes.h"
#include "widgets/kit_ports.h"
#include "support/test_util.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_location_field.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/overlay/overlay_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

using Ctrl = AppSelectPickController<QString>;

// An option without children, so a leaf; world() turns one into a group by filling children
// afterwards. Without sub the option has no subtitle.
AppSelectOption<QString> leaf(const QString& v, const QString& label, std::optional<QString> sub = std::nullopt) {
    return AppSelectOption<QString>{v, label, std::move(sub), {}, {}};
}

// Reads the literals as UTF-8, so non-ASCII text in a case table survives.
QStringList strs(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* s : list) out << QString::fromUtf8(s);
    return out;
}

// Leaves with the values "0" to n-1: flat(9) ends at value "8" with the label "Option 8". Row keys
// in the tests are the field's prefix, "opt-" and the value, so "t-opt-1" is the second leaf.
AppSelectOptions<QString> flat(int n) {
    AppSelectOptions<QString> out;
    for (int i = 0; i < n; ++i) out.push_back(leaf(QString::number(i), QStringLiteral("Option ") + QString::number(i)));
    return out;
}

// Asia holds China and Japan; Europe holds France (subtitle "Paris").
AppSelectOptions<QString> world() {
    AppSelectOption<QString> asia = leaf(QStringLiteral("asia"), QStringLiteral("Asia"));
    asia.children = {leaf(QStringLiteral("cn"), QStringLiteral("China")), leaf(QStringLiteral("jp"), QStringLiteral("Japan"))};
    AppSelectOption<QString> europe = leaf(QStringLiteral("eu"), QStringLiteral("Europe"));
    europe.children = {leaf(QStringLiteral("fr"), QStringLiteral("France"), QStringLiteral("Paris"))};
    return {asia, europe};
}

// Pages and sheets open in different places, and the tests tell them apart by that: a pick page is
// pushed on nav, a sheet goes to the overlay host m_host in the window. Both sides are driven with
// real clicks and key presses, and answers come back through coroutines, so a test waits before it
// checks them.
class PickersTest : public overlay_test::OverlayFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up only returns from that function; the wrapper ends
        // this one too, so nothing is bound on a half-built window.
        ASSERT_NO_FATAL_FAILURE(OverlayFixture::SetUp());
        Registry::instance().bind<RootNavigator>(&nav);
        kitPorts().routeScopes = &Registry::instance();  // where pick pages keep their controllers
    }
    // Pages still open are popped with an empty answer, and their deferred deletes run, before the
    // base fixture takes the window down. A test may therefore end with a page open.
    void TearDown() override {
        while (nav.canPop()) nav.pop({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OverlayFixture::TearDown();
    }

    // The top page is searched first, then the page itself, because findChild() looks only at
    // descendants, and last the window, where sheets and fields are. A name found in the page
    // hides the same name in the window. If the page itself has the name but is not a W, the
    // result is null and the window is not tried.
    template <typename W = QWidget>
    W* find(const QString& name) const {
        if (QWidget* top = nav.top()) {
            if (auto* w = top->findChild<W*>(name)) return w;
            if (top->objectName() == name) return qobject_cast<W*>(top);
        }
        return m_window->findChild<W*>(name);
    }
    // Null when no page is open or the top one is not a pick page. keys() and tap() use the result
    // directly, so a test makes sure that a page is open before it calls them.
    AppSelectPickScaffold* page() const { return qobject_cast<AppSelectPickScaffold*>(nav.top()); }
    // The keys of the page's rows, in order.
    QStringList keys() const {
        QStringList out;
        auto* m = page()->model();
        for (int i = 0; i < m->rowCount(); ++i) out << m->index(i).data(AppSelectRowsModel::KeyRole).toString();
        return out;
    }
    // Clicks the row with that key as a user would.
    void tap(const QString& key) {
        auto* list = page()->list();
        const int row = page()->model()->rowOfKey(key);
        // A fatal assertion in a helper leaves only the helper. Callers wrap tap() and type() in
        // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
        ASSERT_GE(row, 0) << key.toStdString();
        const QModelIndex idx = page()->model()->index(row);
        // visualRect() is in viewport coordinates, so the row has to be scrolled into view first;
        // otherwise its centre may lie outside the viewport and the click would miss it.
        list->scrollTo(idx);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(idx).center());
    }
    // Needs searchKey to hold the object name of the search input.
    void type(const QString& text) {
        auto* input = find<QLineEdit>(searchKey);
        ASSERT_NE(input, nullptr);
        // Select all and Backspace clear the previous query, so each call replaces the text. With
        // an empty text keyClicks() sends nothing and the cleared input is the result.
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        QTest::keyClicks(input, text);
    }
    // For cases where no answer is expected and there is nothing to wait for. Events run first
    // because their handlers may call deleteLater(); processEvents() does not reliably carry out
    // deferred deletes by itself, so those are sent explicitly afterwards.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::FakeNavigator nav;
    // The object name that type() looks up; a test sets it before typing.
    QString searchKey;
};

// ---- Select field: sheet or page, shown text, read-only

TEST_F(PickersTest, ShortFlatListsOpenTheSheetOthersThePage) {
    // Three top-level options are far fewer than the eight that still open a sheet, so here it is
    // the group that leads to the page.
    AppSelectOptions<QString> withGroup = flat(2);
    withGroup.push_back(world().front());
    struct Case {
        const char* name;
        AppSelectOptions<QString> options;
        bool sheet;
    } cases[] = {{"8 leaves", flat(8), true}, {"9 leaves", flat(9), false}, {"3 options, one a group", withGroup, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList changed;
        AppSelectFieldArgs<QString> a;
        a.options = c.options;
        a.onChanged = [&](const QString& v) { changed << v; };
        a.keyPrefix = QStringLiteral("t-");
        a.label = QStringLiteral("Pick");
        auto* field = new AppSelectField<QString>(a, m_central);
        field->show();
        // One click for every case; what it opens depends on the options alone. Eight leaves give
        // a sheet and leave nav empty, nine give a page and leave the overlay host empty.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 20));
        if (c.sheet) {
            ASSERT_NE(find(QStringLiteral("t-sheet-list")), nullptr);
            EXPECT_TRUE(nav.open.empty());
            QTest::mouseClick(find(QStringLiteral("t-opt-1")), Qt::LeftButton);
        } else {
            ASSERT_EQ(nav.open.size(), 1u);
            EXPECT_EQ(m_host->top(), nullptr);
            // The page's controller is registered under this tag while the page is open and is
            // gone after the pick, once settle() has run.
            EXPECT_TRUE(Registry::instance().isRegistered<Ctrl>(QStringLiteral("select-pick")));
            ASSERT_NO_FATAL_FAILURE(tap(keys().contains(QStringLiteral("t-opt-1")) ? QStringLiteral("t-opt-1")
                                                                                   : QStringLiteral("t-opt-cn")));
        }
        // The answer passes through a coroutine, so the handler may run only after the click has
        // returned.
        ASSERT_TRUE(test::spinUntil([&] { return !changed.isEmpty(); }));
        EXPECT_EQ(changed.size(), 1);
        settle();
        EXPECT_FALSE(Registry::instance().isRegistered<Ctrl>(QStringLiteral("select-pick")));
        // The handler refers to changed, which ends with this round, and every case puts its field
        // in the same place on m_central. Deleting the field keeps it from covering the next one
        // or calling into a dead list.
        delete field;
    }
}

TEST_F(PickersTest, FieldTextTapsAndUnchangedPicks) {
    int calls = 0;
    AppSelectFieldArgs<QString> a;
    a.options = world();
    a.value = QStringLiteral("cn");
    a.keyPrefix = QStringLiteral("w-");
    a.label = QStringLiteral("Region");
    // Read-only: no chevron, a tap opens nothing.
    auto* readOnly = new AppSelectField<QString>(a, m_central);
    readOnly->show();
    // The value is only "cn"; the field finds it in the tree and shows the whole path to it.
    EXPECT_EQ(readOnly->text(), QStringLiteral("Asia / China"));
    EXPECT_FALSE(readOnly->chevronShown());
    QTest::mouseClick(readOnly, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(nav.open.empty());

    // The handler is the only argument that differs from the read-only field above, and it is what
    // brings the chevron and lets a tap open the page.
    a.onChanged = [&](const QString&) { ++calls; };
    auto* field = new AppSelectField<QString>(a, m_central);
    field->show();
    EXPECT_TRUE(field->chevronShown());
    // The chosen leaf again: nothing is called.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(nav.open.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("w-opt-cn")));
    // No handler call is expected, so there is nothing to spin on; settle() lets the page finish
    // and close.
    settle();
    EXPECT_TRUE(nav.open.empty());
    // Back answers nothing: the value stays.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 20));
    find<QToolButton>(QStringLiteral("w-pick-back"))->click();
    settle();
    EXPECT_TRUE(nav.open.empty());
    // Covers both rounds above, the repeated pick and the way back.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Registry::instance().isRegistered<Ctrl>(QStringLiteral("select-pick")));

    // Multiple mode shows only found values; the same set again calls nothing.
    AppSelectFieldArgs<QString> m = a;
    m.multi = true;
    // "gone" matches no option of world(), so it adds nothing to the text, not even a separator.
    m.values = {QStringLiteral("jp"), QStringLiteral("gone"), QStringLiteral("fr")};
    m.onChangedMulti = [&](const QStringList&) { ++calls; };
    auto* multi = new AppSelectField<QString>(m, m_central);
    EXPECT_EQ(multi->text(), QStringLiteral("Asia / Japan, Europe / France"));
    multi->show();
    QTest::mouseClick(multi, Qt::LeftButton, {}, QPoint(20, 20));
    // Done without touching a tick. The stale "gone" in values must not count as a difference, or
    // opening and confirming would report a change the user never made.
    find<QPushButton>(QStringLiteral("w-pick-done"))->click();
    settle();
    EXPECT_EQ(calls, 0);
}

// ---- Pick page: tags, search rows, pinned rows

TEST_F(PickersTest, SecondPageTakesTheNextFreeTag) {
    // Two levels of optional tell three states apart: the outer one is empty while the page is
    // open, the inner one is empty when the page closed without a choice, and both are set after a
    // pick.
    std::optional<std::optional<AppSelectOption<QString>>> first;
    std::optional<std::optional<AppSelectOption<QString>>> second;
    auto open = keepCaptures([&](auto& into) -> QCoro::Task<> {
        into = co_await pickSelectOption<QString>(nullptr, QStringLiteral("p-"), flat(9), QStringLiteral("T"), std::nullopt);
    });
    // A call runs at once up to its first suspension, so both pages are open and registered on the
    // next lines without running the event loop.
    auto t1 = open(first);
    auto t2 = open(second);
    Registry& reg = Registry::instance();
    EXPECT_TRUE(reg.isRegistered<Ctrl>(QStringLiteral("select-pick")));
    EXPECT_TRUE(reg.isRegistered<Ctrl>(QStringLiteral("select-pick-1")));
    ASSERT_EQ(nav.open.size(), 2u);
    // Both pages have a row with this key. tap() works on the top page, so the second pick is
    // answered first.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("p-opt-4")));
    ASSERT_TRUE(test::spinUntil([&] { return second.has_value(); }));
    ASSERT_TRUE(second->has_value());
    EXPECT_EQ((*second)->label, QStringLiteral("Option 4"));
    // Closing the second page frees only its own tag; the first page keeps its controller.
    EXPECT_FALSE(reg.isRegistered<Ctrl>(QStringLiteral("select-pick-1")));
    EXPECT_TRUE(reg.isRegistered<Ctrl>(QStringLiteral("select-pick")));
    // The first page is on top again, so find() now reaches its back button.
    find<QToolButton>(QStringLiteral("p-pick-back"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return first.has_value(); }));
    // The outer optional is set and the inner one empty: the pick ended without a choice.
    EXPECT_FALSE(first->has_value());
    EXPECT_FALSE(reg.isRegistered<Ctrl>(QStringLiteral("select-pick")));
}

TEST_F(PickersTest, SearchShowsHeadingsAboveMatchesAndAnEmptyState) {
    // "jp" is the current value; the end of the test checks that its row is marked as selected.
    auto task = pickSelectOption<QString>(nullptr, QStringLiteral("s-"), world(), QStringLiteral("T"), QStringLiteral("jp"));
    searchKey = QStringLiteral("s-pick-search");
    ASSERT_NE(page(), nullptr);
    // "chin" matches one child, and the Asia heading stays above it. "asia" matches the heading,
    // which brings all its children along. "PARIS" finds France in spite of the case, and clearing
    // the query restores the whole tree.
    struct Case {
        const char* query;
        QStringList keys;
    } cases[] = {
        {"chin", strs({"s-group-asia", "s-opt-cn"})},
        {"asia", strs({"s-group-asia", "s-opt-cn", "s-opt-jp"})},
        {"PARIS", strs({"s-group-eu", "s-opt-fr"})},  // the subtitle matches
        {"", strs({"s-group-asia", "s-opt-cn", "s-opt-jp", "s-group-eu", "s-opt-fr"})},
        {"zz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        ASSERT_NO_FATAL_FAILURE(type(QString::fromUtf8(c.query)));
        EXPECT_EQ(keys(), c.keys);
        // The empty-state widget exists for every query; only its visibility changes, so it can be
        // looked up each time.
        EXPECT_EQ(find(QStringLiteral("s-pick-empty"))->isVisible(), c.keys.isEmpty());
    }
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("chin")));
    auto* m = page()->model();
    // For "chin" row 0 is the Asia heading and row 1 is China.
    EXPECT_EQ(m->index(1).data(AppSelectRowsModel::DepthRole).toInt(), 1);  // indented one level
    EXPECT_FALSE(m->index(1).data(AppSelectRowsModel::SelectedRole).toBool());
    ASSERT_NO_FATAL_FAILURE(type(QString()));
    // The same model object serves all queries, so m stays usable after typing. The row is looked
    // up by key because its position changes with the filter.
    EXPECT_TRUE(m->index(m->rowOfKey(QStringLiteral("s-opt-jp"))).data(AppSelectRowsModel::SelectedRole).toBool());
}

TEST_F(PickersTest, InitialChoicesStayPinnedFirstAndDoneFollowsTheTicks) {
    std::optional<std::optional<QList<QString>>> got;
    // "gone" is not among the options: it gets no pinned row and is missing from the answer.
    const QList<QString> initial{QStringLiteral("cn"), QStringLiteral("gone")};
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame, so
    // they have to outlive the suspended task.
    auto run = keepCaptures([&]() -> QCoro::Task<> {
        got = co_await pickSelectOptions<QString>(nullptr, QStringLiteral("m-"), world(), QStringLiteral("T"), initial);
    });
    auto task = run();
    ASSERT_NE(page(), nullptr);
    // China moves to the top and is left out under Asia, so no key appears twice.
    const QStringList pinned = strs({"m-opt-cn", "m-group-asia", "m-opt-jp", "m-group-eu", "m-opt-fr"});
    EXPECT_EQ(keys(), pinned);
    // A pinned row stands apart from its heading, so it shows the full path where a row in the
    // tree would show its label.
    EXPECT_EQ(page()->model()->index(0).data(Qt::DisplayRole).toString(), QStringLiteral("Asia / China"));
    EXPECT_EQ(page()->model()->index(0).data(AppSelectRowsModel::CheckKeyRole).toString(), QStringLiteral("m-check-cn"));
    auto* done = find<QPushButton>(QStringLiteral("m-pick-done"));
    EXPECT_TRUE(done->isEnabled());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("m-opt-cn")));  // untick the last choice
    // With "cn" unticked no choice is left, since "gone" does not count, and an empty set cannot
    // be confirmed.
    EXPECT_FALSE(done->isEnabled());
    // The unticked row stays in row 0; unticking does not send it back under Asia.
    EXPECT_FALSE(page()->model()->index(0).data(AppSelectRowsModel::CheckedRole).toBool());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("m-opt-fr")));
    EXPECT_TRUE(page()->tapKey(QStringLiteral("m-check-cn")));  // ticked again through its check box
    // Pinning follows the initial choices, not the current ticks: France is ticked now and still
    // stands under Europe.
    EXPECT_EQ(keys(), pinned);  // still first
    done->click();
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    ASSERT_TRUE(got->has_value());
    // "fr" was ticked before "cn" was ticked again, yet "cn" comes first, so the answer does not
    // follow the order of ticking. The extra parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(**got, (QList<QString>{QStringLiteral("cn"), QStringLiteral("fr")}));
}

// ---- Dictionary field, pick page and drill field

DictItem item(const char* id, const char* name, QList<DictItem> children = {}) {
    return DictItem{QString::fromUtf8(id), QString::fromUtf8(name), {}, {}, std::move(children)};
}

TEST_F(PickersTest, DictFieldLoadsByNameAndPicksCodes) {
    test::FakeDictService dicts;
    kitPorts().dicts = &dicts;
    // Fruit lies three levels down, under Retail and Grocery, so the bare code "fruit" has to be
    // shown as a path.
    dicts.put(DictTree{QStringLiteral("kind"), QStringLiteral("1"), 3,
                       {item("retail", "Retail", {item("grocery", "Grocery", {item("fruit", "Fruit")}), item("fashion", "Fashion")}),
                        item("service", "Services")}});
    QStringList changed;
    AppDictFieldArgs a;
    a.dictName = QStringLiteral("kind");
    a.value = QStringLiteral("fruit");
    a.onChanged = [&](const QString& v) { changed << v; };
    a.label = QStringLiteral("Kind");
    auto* field = new AppDictField(a, m_central);
    field->show();
    // The field asks for its dictionary by name without any further call.
    EXPECT_EQ(dicts.loads, QStringList{QStringLiteral("kind")});
    EXPECT_EQ(field->text(), QStringLiteral("Retail / Grocery / Fruit"));
    // The load list checked below has a single "kind", so passing the same name again starts no
    // second load.
    field->setDictArgs(a);  // the same name: nothing new
    a.dictName = QStringLiteral("other");
    field->setDictArgs(a);
    EXPECT_EQ(dicts.loads, (QStringList{QStringLiteral("kind"), QStringLiteral("other")}));
    // The value is still "fruit", but without a dictionary there is no name to show, and the bare
    // code is not shown in its place.
    EXPECT_EQ(field->text(), QString());  // not held: nothing to show
    a.dictName = QStringLiteral("kind");
    field->setDictArgs(a);

    // A tree opens the page under a "dict-pick" tag; a tap answers the code text.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(Registry::instance().isRegistered<AppDictPickController>(QStringLiteral("dict-pick")));
    // Fashion lies under Retail, but the handler gets only its own code, not the path.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("dict-opt-fashion")));
    ASSERT_TRUE(test::spinUntil([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(changed, QStringList{QStringLiteral("fashion")});
    settle();
    EXPECT_FALSE(Registry::instance().isRegistered<AppDictPickController>(QStringLiteral("dict-pick")));
}

TEST_F(PickersTest, DictSheetAndChipsFollowTheDictionary) {
    test::FakeDictService dicts;
    kitPorts().dicts = &dicts;
    dicts.put(DictTree{QStringLiteral("cat"), QStringLiteral("1"), 2, {item("food", "Food", {item("cafe", "Cafés")}), item("tools", "Tools")}});
    // A short flat list opens the sheet, which takes a newer dictionary in place.
    std::optional<std::optional<QString>> got;
    // Default arguments have no root, so this pick offers the whole dictionary, including the Food
    // group.
    const DictOptionArgs whole;
    auto pick = keepCaptures([&]() -> QCoro::Task<> {
        got = co_await pickDictItem(nullptr, QStringLiteral("cat"), QStringLiteral("T"), whole);
    });
    DictOptionArgs leaves;
    // With this root only the children of Food are offered. They have no children of their own, so
    // the list is flat and short enough for the sheet.
    leaves.root = QStringLiteral("food");
    auto sheetPick = keepCaptures([&]() -> QCoro::Task<> {
        got = co_await pickDictItem(nullptr, QStringLiteral("cat"), QStringLiteral("T"), leaves);
    });
    auto task = sheetPick();
    ASSERT_NE(find(QStringLiteral("dict-sheet-list")), nullptr);
    EXPECT_EQ(find(QStringLiteral("dict-opt-tea")), nullptr);
    // Replaces the dictionary while the sheet is open; the tea row can come only from this update.
    dicts.put(DictTree{QStringLiteral("cat"), QStringLiteral("2"), 2,
                       {item("food", "Food", {item("cafe", "Cafés"), item("tea", "Tea houses")}), item("tools", "Tools")}});
    // Lets the open sheet take the update before its rows are looked up again.
    settle();
    ASSERT_NE(find(QStringLiteral("dict-opt-tea")), nullptr);
    QTest::mouseClick(find(QStringLiteral("dict-opt-tea")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->value_or(QString()), QStringLiteral("tea"));
    // Both picks write to got, so it is emptied first; otherwise the wait below would end at once
    // on the old answer.
    got.reset();
    auto treePick = pick();  // a tree: the page
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(keys().contains(QStringLiteral("dict-group-food")));
    // Closes the page with an empty answer, which ends the pick without a code.
    nav.pop({});
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->has_value());

    // Two levels: chips; a chosen top item shows its children with their own "all".
    QStringList picked;
    // The picker has no parent and is never shown, so its chips are looked up on it directly;
    // find() searches only the top page and the window.
    AppDictPicker chips({QStringLiteral("cat"), QStringLiteral("cafe"), [&](const QString& c) { picked << c; }});
    ASSERT_NE(chips.findChild<AppFilterChip*>(QStringLiteral("dict_sub_chip_food")), nullptr);  // "all" of Food
    // The value is the child "cafe", and its top-level item Food is the one marked as selected.
    EXPECT_TRUE(chips.findChild<AppFilterChip*>(QStringLiteral("dict_chip_food"))->isSelected());
    EXPECT_EQ(chips.findChild<AppDictDrillField*>(), nullptr);
    chips.findChild<AppFilterChip*>(QStringLiteral("dict_chip_all"))->click();
    // The "all" chip makes exactly one call, with an empty code.
    EXPECT_EQ(picked, QStringList{QString()});
}

// The field gets the tree itself, so no dictionary service is set up here.
TEST_F(PickersTest, DrillFieldShowsThePathAndOpensAtTheParent) {
    const DictTree tree{QStringLiteral("kind"), QStringLiteral("1"), 3,
                        {item("retail", "Retail", {item("grocery", "Grocery", {item("fruit", "Fruit")})}), item("service", "Services")}};
    QStringList picked;
    auto* none = new AppDictDrillField({QStringLiteral("kind"), QString(), [&](const QString& c) { picked << c; }}, tree, m_central);
    EXPECT_EQ(none->text(), QStringLiteral("dict_all"));
    none->show();
    QTest::mouseClick(none, Qt::LeftButton, {}, QPoint(20, 20));
    auto* sheet = find<AppDictDrillSheet>(QStringLiteral("dict_drill_sheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->state().trail().isEmpty());  // the top level
    // Closing without a choice must add nothing to picked, which both fields share; a stray entry
    // would show in the last comparison. The close and settle() also come before the second tap
    // because both sheets have the same object name.
    m_host->top()->finish();
    settle();

    auto* deep = new AppDictDrillField({QStringLiteral("kind"), QStringLiteral("fruit"), [&](const QString& c) { picked << c; }},
                                       tree, m_central);
    EXPECT_EQ(deep->text(), QStringLiteral("Retail / Grocery / Fruit"));
    deep->show();
    QTest::mouseClick(deep, Qt::LeftButton, {}, QPoint(20, 20));
    sheet = find<AppDictDrillSheet>(QStringLiteral("dict_drill_sheet"));
    ASSERT_NE(sheet, nullptr);
    // For the value "fruit" the sheet opens one level up, in Grocery, so that the chosen item is
    // among the rows.
    EXPECT_EQ(sheet->state().title(), QStringLiteral("Grocery"));
    QTest::mouseClick(find(QStringLiteral("dict_drill_row_0")), Qt::LeftButton);  // "all" of Grocery
    ASSERT_TRUE(test::spinUntil([&] { return !picked.isEmpty(); }));
    // The "all" row answers the code of the level it stands in, here "grocery", not an empty code.
    EXPECT_EQ(picked, QStringList{QStringLiteral("grocery")});
}

// ---- Country, currency and language fields

TEST_F(PickersTest, CountryFieldTextsAndUnchangedSets) {
    struct Case {
        const char* lang;
        const char* code;
        const char* text;
    } cases[] = {{"en_US", "MY", "Malaysia  (MY)"}, {"en_US", "DE", "Germany  (DE)"}, {"en_US", "XX", "XX"},
                 {"zh_CN", "MY", "马来西亚  (MY)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Returns keys untranslated, so of the two methods only languageCode() makes the rounds
        // differ.
        struct Lang : Translator {
            QString code;
            QString languageCode() const override { return code; }
            QString translate(const QString& key, const QMap<QString, QString>&) const override { return key; }
        } lang;
        lang.code = QString::fromUtf8(c.lang);
        Registry::instance().bind<Translator>(&lang);
        kitPorts().translator = &lang;
        // The text is the name, two spaces and the code in brackets. "XX" has no name and is shown
        // as the code alone.
        EXPECT_EQ(countryFieldText(QString::fromUtf8(c.code)), QString::fromUtf8(c.text));
        if (lang.code == QStringLiteral("zh_CN")) {
            // The pick page's subtitles carry the code, the English name and the own one where it is another.
            for (const auto& o : countryPickOptions()) {
                if (o.value == QStringLiteral("MY")) EXPECT_EQ(o.subtitle, QStringLiteral("MY · Malaysia"));
                if (o.value == QStringLiteral("DE")) EXPECT_EQ(o.subtitle, QStringLiteral("DE · Germany · Bundesrepublik Deutschland"));
            }
        } else {
            for (const auto& o : countryPickOptions()) {
                // In English the row's own name is already the English one, so the subtitle has
                // only the code and the country's own name.
                if (o.value == QStringLiteral("DE")) EXPECT_EQ(o.subtitle, QStringLiteral("DE · Bundesrepublik Deutschland"));
            }
        }
        // lang ends with this round, so both places that hold its address are cleared first.
        Registry::instance().bind<Translator>(nullptr);
        kitPorts().translator = nullptr;
    }
    int calls = 0;
    AppCountryFieldArgs a;
    a.multi = true;
    a.values = {QStringLiteral("SG"), QStringLiteral("MY")};
    a.onChangedMulti = [&](const QStringList&) { ++calls; };
    AppCountryField field(a);
    // No translator is bound any more and the names come out in English. They follow the order of
    // values, not the alphabet.
    EXPECT_EQ(field.text(), QStringLiteral("Singapore  (SG), Malaysia  (MY)"));
    auto task = field.pick();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->objectName(), QStringLiteral("country-multi-pick-page"));
    // Both ticked come pinned in the given order; done with the same set calls nothing.
    EXPECT_EQ(keys().mid(0, 2), (QStringList{QStringLiteral("country-multi-opt-SG"), QStringLiteral("country-multi-opt-MY")}));
    find<QPushButton>(QStringLiteral("country-multi-pick-done"))->click();
    settle();
    EXPECT_EQ(calls, 0);
}

TEST_F(PickersTest, FiatAndLanguageFieldsReportOnlyChanges) {
    test::FakeFiatPicker fiat;
    kitPorts().fiatPicker = &fiat;
    QStringList changed;
    AppFiatFieldArgs f;
    // Trimmed and put in upper case, this is "USD".
    f.value = QStringLiteral(" usd ");
    f.onChanged = [&](const QString& c) { changed << c; };
    f.label = QStringLiteral("Currency");
    f.allowed = {QStringLiteral("USD"), QStringLiteral("MYR")};
    AppFiatField field(f);
    EXPECT_EQ(field.text(), QStringLiteral("USD"));
    // Against the value USD: "usd" is the same currency and calls nothing, no answer calls
    // nothing, and "myr" is reported as "MYR".
    struct Case {
        std::optional<QString> answer;
        QStringList changed;
    } cases[] = {{QStringLiteral("usd"), {}}, {std::nullopt, {}}, {QStringLiteral("myr"), {QStringLiteral("MYR")}}};
    for (const auto& c : cases) {
        changed.clear();
        fiat.answer = c.answer;
        test::await(field.pick());
        EXPECT_EQ(changed, c.changed);
    }
    EXPECT_EQ(fiat.lastArgs.allowed, f.allowed);
    QList<QStringList> multiChanged;
    f.multi = true;
    // Codes are put in upper case, and the repeated "MYR" and the empty entry are dropped, which
    // leaves MYR and SGD.
    f.values = {QStringLiteral("myr"), QStringLiteral("SGD"), QStringLiteral("MYR"), QString()};
    f.onChangedMulti = [&](const QStringList& l) { multiChanged << l; };
    AppFiatField multi(f);
    EXPECT_EQ(multi.text(), QStringLiteral("MYR, SGD"));
    // An empty answer is no change, and neither is "sgd" with "myr", the same set in another order
    // and case. Only "usd" differs, so one call is expected, with "USD".
    for (const auto& answer : {QStringList{}, QStringList{QStringLiteral("sgd"), QStringLiteral("myr")},
                               QStringList{QStringLiteral("usd")}}) {
        fiat.answers = answer;
        test::await(multi.pick());
    }
    EXPECT_EQ(multiChanged, QList<QStringList>{QStringList{QStringLiteral("USD")}});

    test::FakeLanguagePicker langs;
    kitPorts().languagePicker = &langs;
    QStringList picked;
    // The last argument asks for the short name, which has no part in brackets.
    AppLangField shortName({QStringLiteral("en_US"), [&](const QString& c) { picked << c; }, QStringLiteral("Language"),
                            QStringList{QStringLiteral("zh"), QStringLiteral("en")}, true});
    EXPECT_FALSE(shortName.text().isEmpty());
    EXPECT_FALSE(shortName.text().contains(QLatin1Char('(')));
    // A code without a known name is shown as it stands.
    EXPECT_EQ(AppLangField::shownText({QStringLiteral("qq_ZZ"), {}, {}, std::nullopt, false}), QStringLiteral("qq_ZZ"));
    // The current value and an empty answer report nothing; only "zh" reaches the handler.
    for (const auto& answer : {QStringLiteral("en_US"), QString(), QStringLiteral("zh")}) {
        langs.answer = answer;
        test::await(shortName.pick());
    }
    EXPECT_EQ(picked, QStringList{QStringLiteral("zh")});
    EXPECT_EQ(langs.lastOnly, (QStringList{QStringLiteral("zh"), QStringLiteral("en")}));
}

TEST_F(PickersTest, LanguageNameInputsInOrderWithTheRequiredFirst) {
    // Declared before the fields that use it, so it outlives them.
    TextController zh(QStringLiteral("咖啡"));
    AppLangNameFieldsArgs a;
    a.langs = {QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
    a.controllers = {{QStringLiteral("zh"), &zh}};  // "en" and "ms" keep their own text
    a.keyPrefix = QStringLiteral("dict-name-");
    a.maxLength = 32;
    a.showHint = true;
    AppLangNameFields fields(a);
    EXPECT_NE(fields.findChild<QWidget*>(QStringLiteral("dict-name-hint")), nullptr);
    for (const QString& code : a.langs) {
        SCOPED_TRACE(code.toStdString());
        ASSERT_NE(fields.findChild<QLineEdit*>(QStringLiteral("dict-name-") + code), nullptr);
    }
    // This text comes from the controller passed in; "en" has none and starts empty.
    EXPECT_EQ(fields.input(QStringLiteral("zh"))->text(), QStringLiteral("咖啡"));
    EXPECT_EQ(fields.input(QStringLiteral("en"))->text(), QString());
    EXPECT_TRUE(fields.input(QStringLiteral("zh"))->args().label.startsWith(QStringLiteral("lang_name_required")));
    // The other labels depend on the required language too, so labelOf() takes both codes.
    EXPECT_EQ(fields.input(QStringLiteral("en"))->args().label, AppLangNameFields::labelOf(QStringLiteral("en"), QStringLiteral("zh")));
}

// ---- Location fields

TEST_F(PickersTest, LocationFieldTextAndAnswers) {
    LocationValue v;
    v.lat = QStringLiteral("3.1");
    v.lon = QStringLiteral("101.5");
    v.region1 = QStringLiteral("Selangor");
    // Only spaces: this part is left out of the text and leaves no gap between Selangor and
    // Petaling.
    v.region2 = QStringLiteral("   ");
    v.region3 = QStringLiteral("Petaling");
    v.address = QStringLiteral("12 Jalan");
    LocationValue coords;
    coords.lat = v.lat;
    coords.lon = v.lon;
    LocationValue noCoords = v;
    // One missing coordinate is enough for the place to count as having none; lon is still set.
    noCoords.lat.clear();
    // Region and address win over the coordinates. With coordinates alone, they are shown with
    // five decimals, so "3.1" becomes "3.10000". Without them the text is empty unless
    // showWithoutCoord is set.
    struct Case {
        LocationValue value;
        bool showWithoutCoord;
        const char* text;
    } cases[] = {{v, false, "Selangor Petaling 12 Jalan"},
                 {coords, false, "3.10000, 101.50000"},
                 {noCoords, false, ""},
                 {noCoords, true, "Selangor Petaling 12 Jalan"}};
    for (const auto& c : cases) {
        AppLocationFieldArgs a;
        a.value = c.value;
        a.showWithoutCoord = c.showWithoutCoord;
        AppLocationField f(a);
        EXPECT_EQ(f.findChild<ElidedLabel*>(QStringLiteral("app-location-text"))->fullText(), QString::fromUtf8(c.text));
    }

    QList<LocationValue> changed;
    AppLocationFieldArgs a;
    a.value = v;
    a.label = QStringLiteral("Store");
    a.onChanged = [&](const LocationValue& x) { changed << x; };
    AppLocationField field(a);
    LocationValue otherId = v;
    // The id is not part of the shown text, so this value looks the same in the field and still
    // counts as a change.
    otherId.region1Id = QStringLiteral("10");
    // Three rounds: the same value, an empty answer as after going back, and a value that differs
    // only in region1Id.
    for (const std::any& answer : {std::any(v), std::any(), std::any(otherId)}) {
        auto task = field.pick();
        ASSERT_EQ(nav.names.last(), QStringLiteral("app_location_page"));
        ASSERT_NE(find(QStringLiteral("loc_confirm")), nullptr);
        // The answer is handed over as the page is popped, and the waiting pick resumes with it.
        nav.pop(answer);
        settle();
    }
    ASSERT_EQ(changed.size(), 1);  // equal and none call nothing
    EXPECT_EQ(changed.front().region1Id, QStringLiteral("10"));

    // The precision field's three levels open the sheet.
    int blur = -1;
    auto* precision = new AppLocationBlurField({0, [&](int b) { blur = b; }, true}, m_central);
    precision->show();
    QTest::mouseClick(precision, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_NE(find(QStringLiteral("loc-blur-sheet-list")), nullptr);
    // The tick is a child of the row for the current value, 0.
    EXPECT_NE(find(QStringLiteral("loc-blur-opt-0"))->findChild<QLabel*>(QStringLiteral("select_option_tick")), nullptr);
    QTest::mouseClick(find(QStringLiteral("loc-blur-opt-2")), Qt::LeftButton);
    // The row's key holds the level as text, while the handler gets it as a number.
    ASSERT_TRUE(test::spinUntil([&] { return blur == 2; }));
}

}  // namespace
}  // namespace zk
