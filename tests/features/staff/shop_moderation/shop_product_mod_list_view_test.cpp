// The product moderation's list view across loads: a reload keeps the widgets
// of every row that came back as it was drawn (moved to its new place when the
// order changed), makes only the changed and new rows, and drops the rows that
// left; a page appended adds its rows below the kept ones; rows are made only
// near the view.
#include "features/staff/shop_moderation/ui/shop_product_mod_views.h"

#include "core/json.h"
#include "core/ready_task.h"
#include "features/staff/shop_moderation/shop_product_mod_controller.h"
#include "support/test_util.h"
#include "widgets/ui/app_lazy_rows.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace zk::test {

namespace shop_product_mod_list_view_test_detail {

struct Product {
    QString id;
    QString title;
    int ban = 0;
};

// Answers each list with the page set for its cursor.
class PagesApi : public ShopProductAdminApi {
public:
    PagesApi() : ShopProductAdminApi(nullptr) {}
    QCoro::Task<Result> post(QString, std::optional<Json> data, bool, QList<QByteArray>) override {
        const std::string after = data && data->contains("after") ? (*data)["after"].get<std::string>() : std::string();
        const auto& [rows, next] = pages[after];
        Json items = Json::array();
        for (const Product& p : rows)
            items.push_back(Json{{"merchantid", "1001"}, {"productid", p.id.toStdString()}, {"merchant_name", "Kopi Kampung"},
                                 {"title", p.title.toStdString()}, {"state", 2}, {"ban", p.ban}, {"update_ms", 1'700'000'000'000LL}});
        return readyTask(Result::fromMap(Json{{"state", 1}, {"value", Json{{"items", items}, {"next", next}}}}));
    }
    std::map<std::string, std::pair<QList<Product>, std::string>> pages;
};

QList<Product> products(int from, int to) {
    QList<Product> out;
    for (int i = from; i < to; ++i) out << Product{QString::number(900 + i), QStringLiteral("Product %1").arg(i)};
    return out;
}

class ShopProductModListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        api = std::make_shared<PagesApi>();
        api->pages[""] = {products(0, 30), ""};
        ShopProductModListDeps deps;
        deps.api = api;
        controller = std::make_unique<ShopProductModListController>(std::move(deps));
        controller->onInit();
        view = std::make_unique<ShopProductModListView>(controller.get(), ShopMediaPorts{});
        view->resize(420, 800);
        view->show();
        settle();
    }
    void TearDown() override {
        view.reset();
        controller->onClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void settle() const {
        ASSERT_TRUE(spinUntil([this] { return !view || !view->restPending(); }));
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    QWidget* row(const QString& id) const { return view->findChild<QWidget*>(QStringLiteral("shopadm_row_") + id); }
    QStringList order() const {
        QStringList ids;
        for (const AppLazyRow* slot : view->rowSlots()) ids << (slot ? slot->objectName().mid(13) : QStringLiteral("?"));
        return ids;
    }
    static QStringList ids(const QList<Product>& list) {
        QStringList out;
        for (const Product& p : list) out << p.id;
        return out;
    }
    int made() const {
        int n = 0;
        for (const AppLazyRow* slot : view->rowSlots()) n += slot && slot->made() ? 1 : 0;
        return n;
    }

    std::shared_ptr<PagesApi> api;
    std::unique_ptr<ShopProductModListController> controller;
    std::unique_ptr<ShopProductModListView> view;
};

}  // namespace shop_product_mod_list_view_test_detail

using namespace shop_product_mod_list_view_test_detail;

TEST_F(ShopProductModListViewTest, AReloadKeepsTheRowsThatCameBackAndMakesOnlyTheChangedOnes) {
    ASSERT_EQ(order(), ids(products(0, 30)));
    QList<QPointer<QWidget>> before;
    for (int i = 0; i < 6; ++i) before << row(QString::number(900 + i));
    for (const QPointer<QWidget>& w : std::as_const(before)) ASSERT_TRUE(w);
    QList<QPointer<AppLazyRow>> slots;
    for (AppLazyRow* s : view->rowSlots()) slots << s;

    // Reloaded: a new product on top, 901 retitled, 903 banned, 902 and 904 swapped, 905 gone.
    QList<Product> next = products(0, 30);
    next[1].title = QStringLiteral("Product 1, renamed");
    next[3].ban = 1;
    std::swap(next[2], next[4]);
    next.removeAt(5);
    next.prepend(Product{QStringLiteral("899"), QStringLiteral("Fresh")});
    api->pages[""] = {next, ""};
    controller->search(QString());
    ASSERT_NO_FATAL_FAILURE(settle());

    EXPECT_EQ(order(), ids(next));
    // Kept as they were, the moved ones too.
    EXPECT_EQ(row(QStringLiteral("900")), before[0]);
    EXPECT_EQ(row(QStringLiteral("902")), before[2]);
    EXPECT_EQ(row(QStringLiteral("904")), before[4]);
    for (int i = 6; i < 30; ++i) EXPECT_EQ(view->rowSlots().at(i), slots.at(i)) << i;
    // Made again: the changed ones, with what changed.
    EXPECT_NE(row(QStringLiteral("901")), before[1]);
    EXPECT_NE(row(QStringLiteral("903")), before[3]);
    ASSERT_TRUE(row(QStringLiteral("901")));
    QStringList texts;
    for (const QLabel* l : row(QStringLiteral("901"))->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Product 1, renamed"))) << texts.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(row(QStringLiteral("903")));
    EXPECT_TRUE(row(QStringLiteral("899")));
    // Gone with its product.
    EXPECT_FALSE(row(QStringLiteral("905")));
    EXPECT_TRUE(slots.at(5).isNull() || !view->isAncestorOf(slots.at(5)));
}

TEST_F(ShopProductModListViewTest, ThePullAndTheRefreshKeyReadTheFirstPageAgainAlsoOverAnEmptyList) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "over the empty list" : "over rows");
        api->pages[""] = {empty ? QList<Product>{} : products(0, 3), ""};
        controller->launch(controller->load(true));
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_EQ(controller->rows().isEmpty(), empty);
        api->pages[""] = {products(40, 43), ""};  // queued meanwhile
        QTest::keyClick(view->findChild<QScrollArea*>(QStringLiteral("shopadm_list")), Qt::Key_F5);
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(order(), ids(products(40, 43)));
    }
}

TEST_F(ShopProductModListViewTest, APageAppendedAddsItsRowsBelowTheKeptOnesAndMakesOnlyThoseNearTheView) {
    api->pages[""] = {products(0, 20), "p2"};
    api->pages["p2"] = {products(20, 40), "p3"};
    api->pages["p3"] = {products(40, 60), ""};
    controller->search(QString());
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(view->findChild<QWidget*>(QStringLiteral("shopadm_more")));
    QList<AppLazyRow*> first = view->rowSlots();
    QPointer<QWidget> top = row(QStringLiteral("900"));
    ASSERT_TRUE(top);

    controller->launch(controller->load());
    ASSERT_NO_FATAL_FAILURE(settle());
    controller->launch(controller->load());
    ASSERT_NO_FATAL_FAILURE(settle());

    EXPECT_EQ(order(), ids(products(0, 60)));
    EXPECT_EQ(view->rowSlots().mid(0, 20), first);
    EXPECT_EQ(row(QStringLiteral("900")), top);
    // A screenful and what is near it, not 60 rows.
    EXPECT_GT(made(), 4);
    EXPECT_LT(made(), 40);
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("shopadm_more")));
}

TEST_F(ShopProductModListViewTest, ALongAnswerGetsItsPlacesAPageAtATimeAsTheViewNearsTheLastOne) {
    api->pages[""] = {products(0, 120), "p2"};
    controller->search(QString());
    ASSERT_NO_FATAL_FAILURE(settle());
    const QList<AppLazyRow*> first = view->rowSlots();
    ASSERT_GT(first.size(), 10);
    ASSERT_LT(first.size(), 120);
    EXPECT_EQ(order(), ids(products(0, int(first.size()))));
    // "more" waits until every row of the answer has its place.
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("shopadm_more")));
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("shopadm_list"));
    ASSERT_TRUE(scroll);
    // Each scroll to the end gives the next rows their places, the placed ones kept.
    for (int i = 0; i < 10 && order().size() < 120; ++i) {
        const qsizetype before = order().size();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_GT(order().size(), before);
    }
    EXPECT_EQ(order(), ids(products(0, 120)));
    EXPECT_EQ(view->rowSlots().mid(0, first.size()), first);
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("shopadm_more")));
    EXPECT_LT(made(), 40);
}

// The first draw covers the view it is drawn into, tall or short, with rows measured as made: no row
// height or count is assumed.
TEST_F(ShopProductModListViewTest, AFirstDrawPlacesTheRowsThatCoverItsViewInItsTurnAndTheRestOfTheFirstStepARefreshLater) {
    constexpr int step = ShopProductModListView::kPlaceStep;
    api->pages[""] = {products(0, 120), "p2"};
    struct Case {
        const char* name;
        int height;
        bool answerFirst;
    };
    const QList<Case> cases{
        {"a short page the answer comes to", 320, false},
        {"a tall page the answer comes to", 760, false},
        {"a short page opened over the answer", 320, true},
        {"a tall page opened over the answer", 760, true},
    };
    std::map<int, qsizetype> firstOf;  // by height, for the pages the answer comes to
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopProductModListDeps deps;
        deps.api = api;
        ShopProductModListController fresh(std::move(deps));
        if (c.answerFirst) fresh.onInit();
        ShopProductModListView page(&fresh, ShopMediaPorts{});
        page.resize(420, c.height);
        page.show();
        // The view's height as the first draw sees it: the page's own when shown, else its screen's.
        auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("shopadm_list"));
        ASSERT_TRUE(scroll);
        const int view = c.answerFirst ? page.screen()->availableGeometry().height() : scroll->viewport()->height();
        ASSERT_GT(view, 0);
        if (!c.answerFirst) fresh.onInit();  // answered at once
        ASSERT_TRUE(fresh.loaded());
        const QList<AppLazyRow*> first = page.rowSlots();
        ASSERT_GT(first.size(), 1);
        ASSERT_LT(first.size(), step);
        int covered = 0, short_ = 0;
        for (const AppLazyRow* slot : first) {
            EXPECT_TRUE(slot->made());
            short_ = covered;
            covered += slot->sizeHint().height();
        }
        // Enough rows to cover the view, and none that is not needed to.
        EXPECT_GE(covered, view);
        EXPECT_LT(short_, view);
        if (!c.answerFirst) {
            firstOf[c.height] = first.size();
            // Laid out, the view shows rows to its bottom.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const AppLazyRow* last = first.last();
            EXPECT_GE(last->mapTo(scroll->viewport(), QPoint(0, last->height())).y(), scroll->viewport()->height());
        }

        // Drawn alone first; a refresh later come the rest of the step, and more as the view nears the last place.
        ASSERT_TRUE(page.restPending());
        ASSERT_TRUE(spinUntil([&] { return !page.restPending(); }));
        const QList<AppLazyRow*> placed = page.rowSlots();
        ASSERT_GE(placed.size(), step);
        ASSERT_LT(placed.size(), 120);
        EXPECT_EQ(placed.mid(0, first.size()), first);
        for (int i = 0; i < placed.size(); ++i) EXPECT_EQ(placed.at(i)->objectName(), QStringLiteral("shopadm_slot_%1").arg(900 + i));
        EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("shopadm_more")));
        fresh.onClose();
    }
    EXPECT_GT(firstOf[760], firstOf[320]) << "a taller view gets more first rows";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace zk::test
