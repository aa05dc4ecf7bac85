// Option trees, the pick page's controller and tags, dictionary options and
// the category chip picker.
#include "core/registry.h"
#include "widgets/kit_ports.h"
#include "routing/pick_routes.h"
#include "support/kit_fakes.h"
#include "widgets/app_select_option.h"
#include "widgets/app_select_pick_controller.h"
#include "widgets/dict_options.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using Opt = AppSelectOption<QString>;

// Without a label the value doubles as the label, so leaf("a") reads "a" on screen. The children
// field stays empty, which sets this apart from group().
Opt leaf(const char* v, const char* label = nullptr, std::optional<QString> subtitle = {}) {
    return Opt{QString::fromUtf8(v), QString::fromUtf8(label ? label : v), std::move(subtitle), {}, {}};
}
// A group carries a value of its own beside its children, so a test can give a group and a leaf
// the same value.
Opt group(const char* v, const char* label, AppSelectOptions<QString> children) {
    return Opt{QString::fromUtf8(v), QString::fromUtf8(label), {}, std::move(children), {}};
}

// Asia (China, Japan), Europe (France, Germany "Deutschland"), Other.
AppSelectOptions<QString> world() {
    // The counts matter to the tests: two groups and five leaves make seven rows. Germany alone
    // has a subtitle, so a search for it shows whether subtitles are matched.
    return {group("asia", "Asia", {leaf("cn", "China"), leaf("jp", "Japan")}),
            group("eu", "Europe", {leaf("fr", "France"), leaf("de", "Germany", QStringLiteral("Deutschland"))}),
            leaf("other", "Other")};
}

// "label@depth" for leaves, "[label]@depth" for groups.
QStringList shown(const std::vector<AppSelectRow<QString>>& rows) {
    QStringList out;
    // The brackets round the conditional are needed, since + binds tighter than ?: and the depth
    // would otherwise be added to the ungrouped label only. A group Asia at depth 0 gives
    // "[Asia]@0".
    for (const auto& r : rows) out << (r.group ? QLatin1Char('[') + r.label + QLatin1Char(']') : r.label) + QLatin1Char('@') + QString::number(r.depth);
    return out;
}

TEST(SelectOptionsTest, PathsLeafValuesAndSheetRule) {
    // A group and a leaf share the value v: the path leads to the leaf.
    const AppSelectOptions<QString> shared{group("v", "Group", {leaf("a")}), group("g", "G", {leaf("v", "Leaf")})};
    // The top-level group comes first and has the value asked for, so a search that stopped at the
    // first equal value would return a path of one. The right path has two entries, G and then
    // Leaf.
    const auto path = selectPath(shared, QStringLiteral("v"));
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path.back()->label, QStringLiteral("Leaf"));
    EXPECT_EQ(selectPathText(world(), QStringLiteral("cn")), QStringLiteral("Asia / China"));
    // A group's value is not a choice, so it has no path even though the tree holds it.
    EXPECT_TRUE(selectPath(world(), QStringLiteral("asia")).empty());

    const AppSelectOptions<QString> flat{leaf("a"), leaf("b")};
    // The result follows the order asked for, not the tree's: b stays ahead of a, the unknown x is
    // dropped and the second b adds nothing.
    EXPECT_EQ(selectLeafValues(flat, {QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")}),
              QList<QString>({QStringLiteral("b"), QStringLiteral("a")}));
    // Many values at once: groups never count, the first leaf of a value gives its path, the
    // values' order and first occurrences stay.
    EXPECT_EQ(selectLeafValues(shared, {QStringLiteral("v"), QStringLiteral("g"), QStringLiteral("a"), QStringLiteral("v")}),
              QList<QString>({QStringLiteral("v"), QStringLiteral("a")}));
    // The path is made of labels, so the subtitle Deutschland stays out. The group eu and the
    // repeated de are dropped, and a top-level leaf gives its bare label with no separator.
    EXPECT_EQ(selectPathTexts(world(), {QStringLiteral("de"), QStringLiteral("eu"), QStringLiteral("other"), QStringLiteral("de")}),
              QStringList({QStringLiteral("Europe / Germany"), QStringLiteral("Other")}));
    const AppSelectOptions<int> ones{AppSelectOption<int>{1, QStringLiteral("One"), {}, {}, {}},
                                     AppSelectOption<int>{2, QStringLiteral("Two"), {}, {}, {}}};
    // The same rules hold for values that are not strings: 3 matches no option and the second 2 is
    // a repeat, which leaves 2 and 1.
    EXPECT_EQ(selectLeafValues(ones, {2, 3, 1, 2}), QList<int>({2, 1}));

    auto leaves = [](int n) {
        AppSelectOptions<QString> out;
        for (int i = 0; i < n; ++i) out.push_back(leaf("x"));
        return out;
    };
    // Eight leaves are the most a sheet takes, and the ninth moves the choice to the page. A
    // single group rules the sheet out too, however short the list.
    EXPECT_TRUE(selectUseSheet(leaves(8)));
    EXPECT_FALSE(selectUseSheet(leaves(9)));
    EXPECT_FALSE(selectUseSheet(AppSelectOptions<QString>{leaf("a"), group("g", "G", {leaf("b")})}));

    const AppSelectOptions<int> numbers{{0, QStringLiteral("zero"), {}, {}, {}}, {2, QStringLiteral("two"), {}, {}, {}}};
    EXPECT_EQ(selectPathText(numbers, 2), QStringLiteral("two"));
    EXPECT_EQ(selectValueText(2), QStringLiteral("2"));
}

// A matching group keeps all its children, while a matching child keeps its group as a heading but
// not its siblings. For "an" that leaves Japan without China, and both children of Europe, as
// France and Germany each contain it. The query is trimmed and its case ignored, as " ASIA "
// shows.
TEST(SelectOptionsTest, RowsForAQuery) {
    struct Case {
        const char* query;
        QStringList rows;
    } cases[] = {
        {"", {"[Asia]@0", "China@1", "Japan@1", "[Europe]@0", "France@1", "Germany@1", "Other@0"}},
        {"chin", {"[Asia]@0", "China@1"}},
        {" ASIA ", {"[Asia]@0", "China@1", "Japan@1"}},
        {"deutsch", {"[Europe]@0", "Germany@1"}},
        {"an", {"[Asia]@0", "Japan@1", "[Europe]@0", "France@1", "Germany@1"}},
        {"zz", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(selectPickRows(world(), QString::fromUtf8(c.query))), c.rows) << c.query;

    // Matching lowers labels exactly as QString::toLower does, beyond ASCII too.
    QString buf;
    // The labels cover text where lowering one unit at a time goes wrong: a capital whose lower
    // form can take more units than it had, and a character stored as two units.
    for (const char* text : {"Asia", "ÀÉÎ Straße", "İstanbul", "ΣΟΦΙΑ", "北京 Beijing", "\xF0\x90\x90\x80x", "K\xE2\x84\xAA"}) {
        const QString label = QString::fromUtf8(text);
        // The buffer is carried from one label to the next, so each call has to replace what the
        // last one left, including the tail of a longer label.
        select_detail::lowerInto(label, buf);
        EXPECT_EQ(buf, label.toLower()) << text;
    }
    // Only the comparison uses lowered text; the row that comes back keeps its label's own
    // capitals.
    EXPECT_EQ(shown(selectPickRows(AppSelectOptions<QString>{leaf("i", "İstanbul"), leaf("e", "ÉCOLE")}, QStringLiteral("é"))),
              QStringList{QStringLiteral("ÉCOLE@0")});
}

TEST(SelectPickControllerTest, PinsInitialChoicesAndKeepsTheirOrder) {
    using C = AppSelectPickController<QString>;
    C::Options o;
    o.multi = true;
    o.values = {QStringLiteral("cn"), QStringLiteral("fr")};
    C c(QStringLiteral("k-"), C::fixed(world()), QStringLiteral("Pick"), o);
    // Each initial choice moves to the top at depth 0 under its full path, and leaves its place in
    // the tree. Asia therefore lists only Japan, and Europe only Germany.
    EXPECT_EQ(shown(c.rows()), QStringList({"Asia / China@0", "Europe / France@0", "[Asia]@0", "Japan@1", "[Europe]@0",
                                            "Germany@1", "Other@0"}));
    // The trimmed query is handed back. It filters the pinned rows as well: "Asia / China"
    // matches, and the Asia heading goes because Japan, the one child left under it, does not.
    EXPECT_EQ(c.onSearch(QStringLiteral("  chi ")), QStringLiteral("chi"));
    EXPECT_EQ(shown(c.rows()), QStringList{"Asia / China@0"});
    c.onSearch({});

    // A value that was not an initial choice goes to the end: cn, fr becomes cn, fr, jp, and
    // unticking cn then leaves fr, jp.
    c.toggle(QStringLiteral("jp"));
    c.toggle(QStringLiteral("cn"));
    EXPECT_EQ(c.selected().get(), QList<QString>({QStringLiteral("fr"), QStringLiteral("jp")}));
    EXPECT_FALSE(c.isChecked(QStringLiteral("cn")));
    c.toggle(QStringLiteral("cn"));  // back in its initial place, ahead of jp
    EXPECT_EQ(c.selected().get(), QList<QString>({QStringLiteral("cn"), QStringLiteral("fr"), QStringLiteral("jp")}));
    EXPECT_EQ(shown(c.rows()).first(), QStringLiteral("Asia / China@0"));  // still pinned after unticking

    // All three are ticked at this point, so one toggle each empties the selection, and an empty
    // selection cannot be confirmed.
    for (const char* v : {"cn", "fr", "jp"}) c.toggle(QString::fromUtf8(v));
    EXPECT_FALSE(c.canDone());

    C single(QStringLiteral("k-"), C::fixed(world()), QStringLiteral("Pick"));
    EXPECT_EQ(single.rows().size(), 7u);  // no pinning in single mode
}

TEST(SelectPickControllerTest, ConcurrentPagesTakeFreeTags) {
    using C = AppSelectPickController<QString>;
    Registry& reg = Registry::instance();
    // Asking for a tag does not reserve it; the put under that tag does. The second tag must be
    // asked for after the first put, or both pages would be given the same one.
    const QString first = freePickTag<C>(reg, selectPickTagBase());
    auto* a = reg.put(std::make_unique<C>(QStringLiteral("k-"), C::fixed(world()), QStringLiteral("A")), first);
    const QString second = freePickTag<C>(reg, selectPickTagBase());
    auto* b = reg.put(std::make_unique<C>(QStringLiteral("k-"), C::fixed(world()), QStringLiteral("B")), second);
    EXPECT_EQ(first, QStringLiteral("select-pick"));
    EXPECT_EQ(second, QStringLiteral("select-pick-1"));
    // The registry is a process-wide singleton, so both controllers have to be released before the
    // test ends, or a later test would find these tags taken. Releasing the first leaves the
    // second registered.
    releasePickController<C>(reg, a, first);
    EXPECT_FALSE(reg.isRegistered<C>(first));
    EXPECT_EQ(reg.tryFind<C>(second), b);
    releasePickController<C>(reg, b, second);
    EXPECT_FALSE(reg.isRegistered<C>(second));
}

// The name differs from the id by its "N-" prefix, so an expected text shows whether a label or a
// code was used.
DictItem item(const char* id, QList<DictItem> children = {}) {
    return DictItem{QString::fromUtf8(id), QStringLiteral("N-") + QString::fromUtf8(id), {}, {}, std::move(children)};
}

QStringList values(const AppSelectOptions<QString>& options) {
    QStringList out;
    // Groups recurse, so b with children x and y is written "b(x,y)" and the order at each level
    // can be compared as plain text.
    for (const auto& o : options) out << (o.isLeaf() ? o.value : o.value + QLatin1Char('(') + values(o.children).join(QLatin1Char(',')) + QLatin1Char(')'));
    return out;
}

TEST(DictOptionsTest, PreferRootFilterAndWholeGroup) {
    const DictTree tree{QStringLiteral("d"), QStringLiteral("1"), 2, {item("a"), item("b", {item("x"), item("y")}), item("c"), item("d")}};
    struct Case {
        const char* what;
        // The braces below fill these in order: the filter, whether a group offers itself as a
        // choice, the preferred ids, and the root to start below.
        DictOptionArgs args;
        QStringList shown;
    } cases[] = {
        {"plain", {}, {"a", "b(x,y)", "c", "d"}},
        {"preferred first", {{}, false, {QStringLiteral("c"), QStringLiteral("a")}, {}}, {"a", "c", "b(x,y)", "d"}},
        {"whole group", {{}, true, {}, {}}, {"a", "b(b,x,y)", "c", "d"}},
        {"below a root", {{}, false, {}, QStringLiteral("b")}, {"x", "y"}},
        {"unknown root", {{}, false, {}, QStringLiteral("nope")}, {}},
        {"filtered children make a leaf",
         {[](const DictItem& i) { return i.id != QStringLiteral("x") && i.id != QStringLiteral("y"); }, false, {}, {}},
         {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) EXPECT_EQ(values(dictSelectOptions(tree, c.args)), c.shown) << c.what;
    // Index 1 is b, as nothing is preferred here. Its added first child has the group's own code
    // but a label of its own, so it does not read like a second b.
    EXPECT_EQ(dictSelectOptions(tree, {{}, true, {}, {}})[1].children[0].label, QStringLiteral("dict_pick_whole"));
    // The search goes below the top level, since y sits under b. An empty id finds nothing.
    EXPECT_EQ(dictFindItem(tree.items, QStringLiteral("y"))->name, QStringLiteral("N-y"));
    EXPECT_FALSE(dictFindItem(tree.items, QString()));
}

TEST(DictOptionsTest, PickControllerReadsTheDictionaryLive) {
    auto fake = std::make_unique<test::FakeDictService>();
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. The registry
    // owns the service from then on.
    test::FakeDictService* service = fake.get();
    kitPorts().dicts = Registry::instance().put<DictService>(std::move(fake));
    AppDictPickController c(QStringLiteral("cat"), {}, QStringLiteral("Category"));
    EXPECT_EQ(c.keyPrefix(), QStringLiteral("dict-"));
    EXPECT_TRUE(c.rows().empty());  // still loading
    // The tree arrives after the controller was built, so its two rows can only come from reading
    // the service again.
    service->put(DictTree{QStringLiteral("cat"), QStringLiteral("1"), 1, {item("a"), item("b")}});
    EXPECT_EQ(c.rows().size(), 2u);
    // Short leaf lists open the sheet for one code; several codes always open the page.
    EXPECT_TRUE(selectUseSheet(dictOptionsNow(QStringLiteral("cat"))));
    // The port is cleared before the service is removed, so it never points at a service the
    // registry has let go. Without a service the options are empty.
    kitPorts().dicts = nullptr;
    Registry::instance().remove<DictService>();
    EXPECT_TRUE(dictOptionsNow(QStringLiteral("cat")).empty());
}

TEST(DictChipPickerTest, PathDepthAndChipRows) {
    const DictTree two{QStringLiteral("apps_category"), QStringLiteral("1"), 2, {item("t", {item("c1"), item("c2")}), item("u")}};
    EXPECT_EQ(two.depth(), 2);
    EXPECT_EQ(DictTree{}.depth(), 0);
    // The third field is 0 here and the depth is still 1, so it is worked out from the items.
    EXPECT_EQ(DictTree({{}, 0, 0, {item("a")}}).depth(), 1);
    EXPECT_EQ(two.path(QStringLiteral("t")).size(), 1);
    EXPECT_TRUE(two.path(QStringLiteral("zz")).isEmpty());

    auto chips = [](const QList<DictChip>& row) {
        QStringList out;
        // A selected chip gets a star before its code: "N-t*=t" is the chosen t, and "dict_all="
        // is an "all" chip with an empty code.
        for (const auto& c : row) out << c.label + (c.selected ? QStringLiteral("*") : QString()) + QLatin1Char('=') + c.code;
        return out;
    };
    struct Case {
        const char* value;
        QStringList top, sub;
    } cases[] = {
        {"c1", {"dict_all=", "N-t*=t", "N-u=u"}, {"dict_all=t", "N-c1*=c1", "N-c2=c2"}},
        {"t", {"dict_all=", "N-t*=t", "N-u=u"}, {"dict_all*=t", "N-c1=c1", "N-c2=c2"}},
        {"", {"dict_all*=", "N-t=t", "N-u=u"}, {}},
        {"u", {"dict_all=", "N-t=t", "N-u*=u"}, {}},
        {"gone", {"dict_all=", "N-t=t", "N-u=u"}, {}},
    };
    // A chosen child marks its parent in the top row, and the lower row's "all" chip carries the
    // parent's code. A childless or empty choice has no lower row. An unknown code marks nothing,
    // not even "all".
    for (const auto& c : cases) {
        const DictChipRows rows = dictChipRows(two, QString::fromUtf8(c.value));
        EXPECT_EQ(chips(rows.top), c.top) << c.value;
        EXPECT_EQ(chips(rows.sub), c.sub) << c.value;
    }
    EXPECT_TRUE(dictChipRows(DictTree{}, {}).top.isEmpty());
    // Two levels fit the two chip rows; the drill sheet takes over for the three-level tree in the
    // next test.
    EXPECT_FALSE(dictUsesDrill(two));
}

TEST(DictChipPickerTest, DrillSheetWalksTheLevels) {
    const DictTree deep{QStringLiteral("apps_category"), QStringLiteral("1"), 3,
                        {item("a", {item("a1", {item("a1x"), item("a1y")}), item("a2")}), item("b")}};
    ASSERT_TRUE(dictUsesDrill(deep));
    EXPECT_EQ(dictDrillText(deep, QStringLiteral("a1x")), QStringLiteral("N-a / N-a1 / N-a1x"));
    EXPECT_EQ(dictDrillText(deep, QString()), QStringLiteral("dict_all"));
    // The start is the level that holds the item. For a top-level item that is the top itself, so
    // there is none to give, even though a has children.
    EXPECT_FALSE(dictDrillStart(deep, QStringLiteral("a")));

    // Opens at the chosen item's level, listing it among its siblings.
    DictDrillState sheet(deep, QStringLiteral("a1x"), dictDrillStart(deep, QStringLiteral("a1x")));
    EXPECT_EQ(sheet.title(), QStringLiteral("N-a1"));
    auto rows = sheet.rows();
    // Three rows: "all", a1x and a1y. Tapping a leaf returns its code and leaves the level as it
    // was, so index 2 still means a1y after the first tap.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].code, QStringLiteral("a1"));  // "all" of the level picks the level's group
    EXPECT_FALSE(rows[0].selected);
    EXPECT_TRUE(rows[1].selected);
    EXPECT_EQ(sheet.tap(0), QStringLiteral("a1"));
    EXPECT_EQ(sheet.tap(2), QStringLiteral("a1y"));

    // One step back leads from a1 to a, the second from a to the top.
    sheet.back();
    sheet.back();
    EXPECT_FALSE(sheet.canGoBack());
    EXPECT_EQ(sheet.title(), QString());
    // An empty code is a real pick, meaning no restriction, and differs from nullopt, which says
    // that nothing was picked and the sheet stays open.
    EXPECT_EQ(sheet.tap(0), QString());  // "all" at the top picks the empty code
    EXPECT_EQ(sheet.tap(1), std::nullopt);  // a group opens its level
    EXPECT_EQ(sheet.title(), QStringLiteral("N-a"));
    // Row 0 is "all", so index 1 is a1, which has a level of its own.
    EXPECT_TRUE(sheet.rows()[1].hasChildren);
    // An index past the last row picks nothing.
    EXPECT_EQ(sheet.tap(99), std::nullopt);
}

}  // namespace
}  // namespace zk
