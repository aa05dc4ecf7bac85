// The price lists page and the price page over scripted replies: who sees
// which lists (staff limited to locations only lists bound to exactly one of
// theirs), the row texts, the load's failures, reloading only after the
// editor saved, and the price page's rows per standing.
#include "features/shop/price/shop_price_list_controller.h"
#include "features/shop/price/shop_price_rows.h"

#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_price_list_test_detail {

// The fixed figures turn up in the row text: an adjustBp of 9050 reads 90.5%, and a roundTo of 10
// minor units reads MYR 0.10. locations is the binding; an empty one means the list is bound
// nowhere.
ShopPriceList bound(const char* plid, QStringList locations, qint64 state = 1) {
    ShopPriceList l;
    l.plid = QString::fromLatin1(plid);
    l.name = QStringLiteral("List ") + l.plid;
    l.adjustBp = 9050;
    l.roundTo = QStringLiteral("10");
    l.state = state;
    l.locations = std::move(locations);
    l.rows = 2;
    return l;
}

ShopLocation location(const char* id, const char* name, qint64 state = 1) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.name = ShopLabels::fromJson(Json{{"zh", "店"}, {"en", name}});
    l.state = state;
    return l;
}

// The permission is given per location and perms stays empty, which is what makes this person
// limited; with product in perms they would count as store-wide.
ShopMy limitedTo(QStringList locations) {
    ShopMy my;
    for (const QString& l : locations) my.permsByLocation.push_back({l, {QStringLiteral("product")}});
    my.locations = locations;
    return my;
}

ShopManage store(ShopMy my, qint64 kind = 0, qint64 state = 1) {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.currency = QStringLiteral("MYR");
    m.lang = QStringLiteral("en");
    m.kind = kind;
    m.state = state;
    m.my = std::move(my);
    return m;
}

// No permission is listed, yet rel 1 is enough to count as store-wide: merchant() is true and the
// rules row is shown.
ShopMy owner() {
    ShopMy my;
    my.rel = 1;
    return my;
}

struct Scripted {
    QList<std::optional<QList<ShopPriceList>>> lists;  // in turn; none fails
    bool off = false;
    // Z has state 0 and must be left out by the controller, so two locations are expected where
    // three are scripted.
    QList<ShopLocation> locations{location("A", "Bangsar"), location("B", "Mid Valley"), location("Z", "Closed", 0)};
    int listCalls = 0;
    QList<std::optional<bool>> editorAnswers;
    QList<bool> openedNew;
    QList<qsizetype> locationsGiven;

    ShopPriceListDeps deps() {
        ShopPriceListDeps d;
        d.lists = [this](QString) -> QCoro::Task<QList<ShopPriceList>> {
            // The last answer repeats once the script runs out: with one entry, calls 0 and 1 both
            // read index 0. With no entry the index is -1, value() gives an empty optional, and
            // the call fails as offline.
            const auto answer = lists.value(std::min<qsizetype>(listCalls++, lists.size() - 1));
            if (off) throw ShopFeatureOffError();
            if (!answer) throw std::runtime_error("offline");
            QList<ShopPriceList> out = *answer;
            co_return out;
        };
        d.locations = [this](QString) -> QCoro::Task<QList<ShopLocation>> {
            QList<ShopLocation> out = locations;
            co_return out;
        };
        d.openEditor = [this](ShopManage, std::optional<ShopPriceList> l, QList<ShopLocation> locs) -> QCoro::Task<std::optional<bool>> {
            // A missing list is how the controller asks for a new one.
            openedNew << !l.has_value();
            locationsGiven << locs.size();
            std::optional<bool> out = editorAnswers.isEmpty() ? std::nullopt : editorAnswers.takeFirst();
            co_return out;
        };
        d.uiLang = [] { return QStringLiteral("en"); };
        return d;
    }
};

QStringList plids(const QList<ShopPriceList>& lists) {
    QStringList out;
    for (const ShopPriceList& l : lists) out << l.plid;
    return out;
}


TEST(ShopPriceListTest, StaffLimitedToLocationsSeeOnlyListsBoundToExactlyOneOfTheirs) {
    Scripted s;
    // Given A and B, list 2 is hidden though both its locations are theirs, 3 is bound elsewhere
    // and 4 nowhere, which leaves 1 and 5.
    s.lists = {QList<ShopPriceList>{bound("1", {"A"}), bound("2", {"A", "B"}), bound("3", {"C"}), bound("4", {}),
                                    bound("5", {"B"})}};
    ShopPriceListController limited(s.deps(), store(limitedTo({"A", "B"})));
    await(limited.load());
    EXPECT_FALSE(limited.merchant());
    EXPECT_EQ(plids(limited.visible()), (QStringList{"1", "5"}));
    ShopPriceListController wide(s.deps(), store(owner()));
    await(wide.load());
    EXPECT_TRUE(wide.merchant());
    EXPECT_EQ(plids(wide.visible()), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(wide.state().get().locations.size(), 2);

    const QString dot = QString::fromUtf8(" \u00b7 ");
    auto line = [&](const QString& binding) {
        return QStringList{zk::tr("shopr_pl_adjust_v", {{"v", "90.5%"}}), zk::tr("shopr_pl_round_v", {{"v", "MYR 0.10"}}), binding,
                           zk::tr("shopr_pl_rows_v", {{"n", "2"}})}
            .join(dot);
    };
    EXPECT_EQ(wide.row(bound("1", {"A"})).line, line("Bangsar"));
    EXPECT_EQ(wide.row(bound("3", {"C"})).line, line("#C")) << "a location no longer loaded";
    EXPECT_EQ(wide.row(bound("2", {"A", "B"})).line, line(zk::tr("shopr_pl_bound_n", {{"n", "2"}})));
    EXPECT_EQ(wide.row(bound("4", {})).line, line(zk::tr("shopr_pl_unbound")));
    EXPECT_TRUE(wide.row(bound("6", {}, 0)).off);
    // Kind 1 changes the wording here: the same unbound list gets the _p text.
    ShopPriceListController personal(s.deps(), store(owner(), 1));
    await(personal.load());
    EXPECT_EQ(personal.row(bound("4", {})).line, line(zk::tr("shopr_pl_unbound_p")));
}

TEST(ShopPriceListTest, AFailedFirstLoadShowsItsErrorALaterOneKeepsTheListsAndFeatureOffWins) {
    Scripted s;
    // Three loads take a failure, list 1 and a failure. After the first there is nothing to show,
    // so lists is still none rather than an empty list; after the third, failed is set beside the
    // kept lists. The fourth repeats the last failure, but off is thrown first.
    s.lists = {std::nullopt, QList<ShopPriceList>{bound("1", {"A"})}, std::nullopt};
    ShopPriceListController c(s.deps(), store(owner()));
    await(c.load());
    EXPECT_TRUE(c.state().get().failed);
    EXPECT_FALSE(c.state().get().lists);
    await(c.load());
    EXPECT_FALSE(c.state().get().failed);
    await(c.load());
    EXPECT_TRUE(c.state().get().failed);
    EXPECT_EQ(plids(c.visible()), (QStringList{"1"})) << "the lists shown stay";
    s.off = true;
    await(c.load());
    EXPECT_TRUE(c.state().get().off);
}

TEST(ShopPriceListTest, TheEditorReloadsThePageOnlyWhenItSavedAndANewListNeedsAnOpenStore) {
    Scripted s;
    s.lists = {QList<ShopPriceList>{bound("1", {"A"})}};
    // None and false must not reload and true must, so the load at the start plus one reload makes
    // 2. The fourth opening finds this list used up and gets none.
    s.editorAnswers = {std::nullopt, false, true};
    ShopPriceListController c(s.deps(), store(owner()));
    await(c.load());
    for (int i = 0; i < 3; ++i) await(c.openEditor(bound("1", {"A"})));
    EXPECT_EQ(s.listCalls, 2) << "only the editor's true reloads";
    await(c.openEditor(std::nullopt));
    EXPECT_EQ(s.openedNew, (QList<bool>{false, false, false, true}));
    EXPECT_EQ(s.locationsGiven, (QList<qsizetype>{2, 2, 2, 2})) << "the switched-off location is left out";

    Scripted l;
    l.lists = {QList<ShopPriceList>{}};
    ShopPriceListController locked(l.deps(), store(owner(), 0, 0));
    // The locked store refuses a new list, and so does an open store to the person limited to A.
    // The existing list opened last gets through, so a single false is recorded.
    await(locked.openEditor(std::nullopt));
    ShopPriceListController limited(l.deps(), store(limitedTo({"A"})));
    await(limited.openEditor(std::nullopt));
    await(locked.openEditor(bound("1", {"A"})));
    EXPECT_EQ(l.openedNew, (QList<bool>{false})) << "a locked store still opens its lists; nobody limited makes one";
}

TEST(ShopPriceRowsTest, ThePricePageShowsRulesOnlyToStoreWideProductStaff) {
    struct Case {
        const char* who;
        ShopMy my;
        bool rulesOpen;
        QStringList keys;
    };
    ShopMy productWide;
    // perms holds store-wide grants, unlike the per-location ones of limitedTo().
    productWide.perms = {QStringLiteral("product")};
    // The rules row needs both store-wide standing and a true rulesOpen: the limited person lacks
    // the first, the last case the second. The lists row is there in all four cases, and it comes
    // first.
    const QList<Case> cases{
        {"owner", owner(), true, {"shopr_row_lists", "shopr_row_rules"}},
        {"store-wide product", productWide, true, {"shopr_row_lists", "shopr_row_rules"}},
        {"limited", limitedTo({"A"}), true, {"shopr_row_lists"}},
        {"rules page not built", owner(), false, {"shopr_row_lists"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.who);
        QStringList keys;
        for (const ShopPriceHubRow& r : shopPriceRows(store(k.my), k.rulesOpen)) keys << r.key;
        EXPECT_EQ(keys, k.keys);
    }
    // first() relies on the lists row leading the page; kind 1 gives that row its own subtitle.
    EXPECT_EQ(shopPriceRows(store(owner(), 1), true).first().subtitle, zk::tr("shopr_lists_hint_p"));
}

}  // namespace shop_price_list_test_detail

}  // namespace zk::test
