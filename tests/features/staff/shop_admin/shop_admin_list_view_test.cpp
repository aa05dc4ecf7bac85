// The category list drawn again after the tree changed under it: the rows in
// the column are the tree's rows in order, each indented by its depth and
// opening its own category, the rows that did not change are the same rows,
// and rows below the first batch come as the list scrolls to them.
#include "features/staff/shop_admin/ui/shop_admin_list_view.h"

#include "support/test_util.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/tap_target.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zk {

namespace shop_admin_list_view_test_detail {

QCoro::Task<Result> reply(Json value) { co_return Result::fromMap(Json{{"state", 1}, {"value", value}}); }

// A tree given as (id, parent) pairs in order; names are "Cat <id>".
struct Tree {
    QList<std::pair<int, int>> cats;
    QHash<int, int> minAge;

    Json children(int parent) const {
        Json out = Json::array();
        for (const auto& [id, up] : cats)
            if (up == parent)
                out.push_back(Json{{"id", std::to_string(id)}, {"state", 1}, {"children", children(id)}});
        return out;
    }
    Json detail() const {
        Json en = Json::object();
        for (const auto& [id, up] : cats) en[std::to_string(id)] = "Cat " + std::to_string(id);
        return Json{{"name", "shop_category"}, {"data", {{"items", children(0)}}}, {"names", {{"en", en}}}};
    }
    Json metas() const {
        Json out = Json::array();
        for (auto it = minAge.begin(); it != minAge.end(); ++it)
            out.push_back(Json{{"dictitem", std::to_string(it.key())}, {"version", "1"}, {"min_age", it.value()}});
        return Json{{"metas", out}};
    }
};

// Ten top categories of three groups of four leaves: 160 rows, more than two batches.
std::shared_ptr<Tree> bigTree() {
    auto t = std::make_shared<Tree>();
    int next = 1;
    for (int top = 0; top < 10; ++top) {
        const int topId = next++;
        t->cats.append({topId, 0});
        for (int g = 0; g < 3; ++g) {
            const int groupId = next++;
            t->cats.append({groupId, topId});
            for (int l = 0; l < 4; ++l) t->cats.append({next++, groupId});
        }
    }
    return t;
}

struct Fixture {
    std::shared_ptr<Tree> tree = bigTree();
    QStringList opened;
    std::unique_ptr<ShopAdminListController> c;
    std::unique_ptr<ShopAdminListView> view;

    Fixture() {
        ShopAdminApi::Ops ops;
        auto t = tree;
        ops.post = [t](QString path, Json, bool) {
            return reply(path.endsWith(QLatin1String("scope/get")) ? Json{{"root_catid", "0"}, {"version", 1}} : t->metas());
        };
        ShopAdminListDeps deps;
        deps.dict = [t] { return reply(t->detail()); };
        deps.api = std::make_shared<ShopAdminApi>(std::move(ops));
        deps.open = [this](ShopAdminListController*, ShopAdminNode node) -> QCoro::Task<bool> {
            opened << node.id;
            co_return false;
        };
        c = std::make_unique<ShopAdminListController>(std::move(deps));
        view = std::make_unique<ShopAdminListView>(c.get());
        view->resize(420, 800);
        view->show();
        c->onInit();
    }
    AppRowColumn* column() const { return view->findChild<AppRowColumn*>(QStringLiteral("shop_admin_rows")); }
    // The row shown for a category (a row replaced may wait for its deletion a while).
    QWidget* row(const QString& id) const {
        AppRowColumn* col = column();
        for (int i = 0; i < col->count(); ++i)
            if (col->rowAt(i)->objectName() == QStringLiteral("shop_admin_row_") + id) return col->rowAt(i);
        return nullptr;
    }
    QScrollBar* bar() const { return view->findChild<QScrollArea*>(QStringLiteral("shop_admin_list"))->verticalScrollBar(); }
    bool reloaded() {
        const int before = c->shown().get();
        c->reload();
        return test::spinUntil([&] { return c->shown().get() > before; });
    }
    // Every row in the column as the controller's row at its place says, laid out.
    void expectRowsMatch() const {
        const QList<ShopAdminRow>& rows = c->rows();
        AppRowColumn* col = column();
        ASSERT_EQ(col->count(), std::min<qsizetype>(rows.size(), std::max<int>(ShopAdminListView::kBatch, col->count())));
        for (int i = 0; i < col->count(); ++i) {
            QWidget* w = col->rowAt(i);
            const ShopAdminRow& r = rows.at(i);
            ASSERT_EQ(w->objectName(), QStringLiteral("shop_admin_row_") + r.node.id) << "row " << i;
            auto* title = w->findChild<QLabel*>(QStringLiteral("shop_admin_row_title"));
            auto* sub = w->findChild<QLabel*>(QStringLiteral("shop_admin_row_sub"));
            EXPECT_EQ(title->text(), r.title);
            EXPECT_EQ(sub->text(), r.subtitle);
            EXPECT_EQ(title->mapTo(w, QPoint()).x(), r.indent) << qPrintable(r.node.id);
            EXPECT_EQ(col->rowTop(i), w->mapTo(col, QPoint()).y()) << "placed where the column says";
            auto* divider = w->findChild<QWidget*>(QStringLiteral("shop_admin_row_divider"));
            EXPECT_EQ(divider->isVisibleTo(w), i > 0) << "the divider above row " << i;
        }
    }
};

}  // namespace shop_admin_list_view_test_detail

TEST(ShopAdminListView, RowsKeepOrderIndentAndTapsAcrossRedrawsAndChangedRowsAloneAreNew) {
    namespace d = shop_admin_list_view_test_detail;
    d::Fixture f;
    ASSERT_TRUE(test::spinUntil([&] { return f.c->loadState().get() == LoadState::ready && f.row(QStringLiteral("3")); }));
    ASSERT_EQ(f.c->rows().size(), 160);
    ASSERT_EQ(f.column()->count(), ShopAdminListView::kBatch) << "the first batch alone is built";
    ASSERT_TRUE(test::spinUntil([&] { return f.row(QStringLiteral("3"))->geometry().height() > 0; }));
    ASSERT_NO_FATAL_FAILURE(f.expectRowsMatch());

    QPointer<QWidget> untouched = f.row(QStringLiteral("20"));
    QPointer<QWidget> changed = f.row(QStringLiteral("5"));
    QPointer<QWidget> formerFirst = f.row(QStringLiteral("1"));
    // A leaf gains a minimum age, a group goes, and the first top category moves below the second.
    f.tree->minAge[5] = 18;
    f.tree->cats.removeIf([](const std::pair<int, int>& cat) { return cat.first == 7 || cat.second == 7; });
    QList<std::pair<int, int>> first;
    for (const auto& cat : f.tree->cats)
        if (cat.first <= 16) first.append(cat);
    f.tree->cats.removeIf([](const std::pair<int, int>& cat) { return cat.first <= 16; });
    const qsizetype third = std::find(f.tree->cats.begin(), f.tree->cats.end(), std::pair<int, int>{33, 0}) - f.tree->cats.begin();
    for (qsizetype i = 0; i < first.size(); ++i) f.tree->cats.insert(third + i, first.at(i));
    ASSERT_TRUE(f.reloaded());
    ASSERT_TRUE(test::spinUntil([&] {
        return !f.c->rows().isEmpty() && f.c->rows().first().node.id == QStringLiteral("17") &&
               f.column()->rowAt(0) == f.row(QStringLiteral("17"));
    }));

    ASSERT_NO_FATAL_FAILURE(f.expectRowsMatch());
    EXPECT_EQ(f.row(QStringLiteral("20")), untouched.data()) << "a row that did not change is kept";
    EXPECT_EQ(f.row(QStringLiteral("1")), formerFirst.data()) << "the row that was first is kept, its divider shown again";
    EXPECT_EQ(f.row(QStringLiteral("7")), nullptr);
    EXPECT_EQ(f.row(QStringLiteral("8")), nullptr) << "a removed group's leaves go with it";

    // A row built late and one drawn again open their own categories.
    for (const QString& id : {QStringLiteral("20"), QStringLiteral("17")}) {
        auto* tap = qobject_cast<TapTarget*>(f.row(id));
        ASSERT_NE(tap, nullptr);
        tap->tap();
    }
    ASSERT_TRUE(test::spinUntil([&] { return f.opened.size() == 2; }));
    EXPECT_EQ(f.opened, (QStringList{QStringLiteral("20"), QStringLiteral("17")}));
    EXPECT_NE(f.row(QStringLiteral("5")), changed.data()) << "the changed row was built again";

    // Scrolled to its end, the list builds the rest, and a redraw keeps them all.
    const qsizetype all = f.c->rows().size();
    ASSERT_TRUE(test::spinUntil([&] {
        f.bar()->setValue(f.bar()->maximum());
        return f.column()->count() == all;
    }));
    ASSERT_TRUE(f.reloaded());
    ASSERT_EQ(f.column()->count(), all);
    const QString lastId = f.c->rows().last().node.id;
    ASSERT_TRUE(test::spinUntil([&] { return f.row(lastId)->geometry().top() > 0; }));
    ASSERT_NO_FATAL_FAILURE(f.expectRowsMatch());
    qobject_cast<TapTarget*>(f.row(lastId))->tap();
    ASSERT_TRUE(test::spinUntil([&] { return f.opened.size() == 3; }));
    EXPECT_EQ(f.opened.last(), lastId);
}

// The first batch is shown in the turn the tree came in, before the rest of it is read;
// scrolled to its end the list still reaches the tree's last category.
TEST(ShopAdminListView, TheFirstBatchComesBeforeTheRestOfTheTreeIsReadAndScrollingReachesItsEnd) {
    namespace d = shop_admin_list_view_test_detail;
    d::Fixture f;  // answered at once
    ASSERT_EQ(f.column()->count(), ShopAdminListView::kBatch);
    EXPECT_FALSE(f.c->complete());
    const QList<ShopAdminNode> all = ShopAdminNode::flatten(f.tree->detail());
    ASSERT_TRUE(test::spinUntil([&] {
        f.bar()->setValue(f.bar()->maximum());
        return f.column()->count() == all.size();
    }));
    EXPECT_EQ(f.column()->rowAt(f.column()->count() - 1)->objectName(), QStringLiteral("shop_admin_row_") + all.last().id);
    EXPECT_TRUE(test::spinUntil([&] { return f.c->complete(); }));
    f.expectRowsMatch();
}

}  // namespace zk
