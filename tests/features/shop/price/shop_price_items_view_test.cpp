// The items page as drawn: a next page is inserted into the list as it is, a
// row saved in the sheet is told alone (following once it has no own price),
// a tapped row opens the sheet except in a locked store, and a comma typed into
// the sheet's price groups thousands or is refused, never dropped.
#include "features/shop/price/ui/shop_price_items_view.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "support/test_util.h"
#include "features/shop/price/ui/shop_price_items_list.h"
#include "widgets/ui/app_form_sheet.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_price_items_view_test_detail {

ShopPriceItem item(const QString& skuid, std::optional<QString> price) {
    ShopPriceItem i;
    i.skuid = skuid;
    i.title = QStringLiteral("Latte");
    i.base = QStringLiteral("1250");
    i.follow = QStringLiteral("1130");
    i.price = std::move(price);
    return i;
}

// Rows start with an own price of 990, so a row saved without one visibly changes to following the
// list.
ShopPriceItemPage page(const QString& from, int count, const QString& next) {
    ShopPriceItemPage p;
    for (int i = 0; i < count; ++i) p.items << item(from + QString::number(i), QStringLiteral("990"));
    p.next = next;
    return p;
}

ShopManage store(qint64 state = 1) {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.currency = QStringLiteral("MYR");
    m.state = state;
    m.my.rel = 1;
    return m;
}

struct Scripted {
    QList<ShopPriceItemPage> pages;
    std::optional<ShopPriceItem> saved;
    int edits = 0;
    ShopPriceItemsDeps deps() {
        ShopPriceItemsDeps d;
        d.items = [this](QString, QString, QString) -> QCoro::Task<ShopPriceItemPage> {
            // A page must be queued for each load the test causes, since takeFirst() needs a list
            // that is not empty.
            ShopPriceItemPage out = pages.takeFirst();
            co_return out;
        };
        d.edit = [this](ShopManage, QString, QString, ShopPriceItem, bool) -> QCoro::Task<std::optional<ShopPriceItem>> {
            ++edits;
            std::optional<ShopPriceItem> out = saved;
            co_return out;
        };
        return d;
    }
};

// The visible widget of that name: widgets replaced go hidden before they are deleted.
template <typename T = QWidget>
T* visible(QWidget& root, const QString& name) {
    // A widget counts as visible only if its parents are shown too, so the view has to be shown
    // first. Null means there is no visible one, which the tests also use to check that something
    // is gone.
    for (T* w : root.findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

TEST(ShopPriceItemsViewTest, ANextPageIsInsertedAndASavedRowIsToldAlone) {
    Scripted s;
    s.pages = {page("a", 3, "c1"), page("b", 2, "")};
    ShopPriceItemsController c(s.deps(), store(), ShopPriceList{}, QString());
    ShopPriceListItemsView view(c);
    view.resize(480, 900);
    view.show();
    // The test does not start the controller itself: the view gets the first page loaded, and
    // list() is null until then.
    ASSERT_TRUE(spinUntil([&] { return view.list() != nullptr; }));
    ShopPriceItemsList* list = view.list();
    ShopPriceItemsModel& model = list->model();
    EXPECT_EQ(model.items(), 3);
    EXPECT_TRUE(spinUntil([&] { return visible(view, QStringLiteral("shopr_items_more")) != nullptr; }));
    int resets = 0;
    QList<QPair<int, int>> inserted, changed;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    // Connected after the first page is in, so what is counted belongs to the next page and the
    // save. A modelReset here would mean the rows were rebuilt instead of added to.
    QObject::connect(&model, &QAbstractItemModel::modelReset, &frame, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &frame, [&](const QModelIndex&, int a, int b) {
        inserted.append({a, b});
    });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &frame, [&](const QModelIndex& a, const QModelIndex& b) {
        changed.append({a.row(), b.row()});
    });
    await(c.load(false));
    EXPECT_EQ(view.list(), list) << "the same list";
    EXPECT_EQ(resets, 0);
    // Three rows stood at 0 to 2 and two arrive, so one insertion covers 3 to 4; rowsInserted
    // gives both ends inclusive.
    EXPECT_EQ(inserted, (QList<QPair<int, int>>{{3, 4}}));
    EXPECT_EQ(model.items(), 5);
    EXPECT_EQ(model.index(4).data(ShopPriceItemsModel::KeyRole).toString(), "shopr_item_b1");
    EXPECT_TRUE(spinUntil([&] { return visible(view, QStringLiteral("shopr_items_more")) == nullptr; })) << "the last page has come";
    EXPECT_FALSE(list->rowRect(QStringLiteral("b1")).isEmpty());

    // The answer for a1 has no price, so row 1 must go from its own 990 to the followed 1130, not
    // to the base 1250, and tell a change for 1 to 1 alone. Row 0 keeps its 990 and so still
    // counts as not following.
    s.saved = item(QStringLiteral("a1"), std::nullopt);
    await(c.editRow(1));
    EXPECT_EQ(changed, (QList<QPair<int, int>>{{1, 1}}));
    EXPECT_TRUE(model.text(1).following);
    EXPECT_EQ(model.text(1).price, ShopMoney::text(QStringLiteral("1130"), QStringLiteral("MYR")));
    EXPECT_EQ(model.text(1).tag, zk::tr(QStringLiteral("shopr_items_follow")));
    EXPECT_FALSE(model.text(0).following);
}

TEST(ShopPriceItemsViewTest, ATappedRowOpensItsSheetExceptInALockedStore) {
    for (const qint64 state : {qint64(1), qint64(0)}) {
        SCOPED_TRACE(state);
        Scripted s;
        s.pages = {page("a", 2, "")};
        ShopPriceItemsController c(s.deps(), store(state), ShopPriceList{}, QString());
        ShopPriceListItemsView view(c);
        view.resize(480, 900);
        view.show();
        // The row must be laid out before the click, since the centre of an empty rect hits no
        // row.
        ASSERT_TRUE(spinUntil([&] { return view.list() && !view.list()->rowRect(QStringLiteral("a1")).isEmpty(); }));
        const QRect at = view.list()->rowRect(QStringLiteral("a1"));
        // The click is sent to the viewport, as that is the widget which receives mouse events in
        // a Qt item view.
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, at.center());
        EXPECT_TRUE(spinUntil([&] { return s.edits == (state == 1 ? 1 : 0); }, 500));
        EXPECT_EQ(s.edits, state == 1 ? 1 : 0);
    }
}

// "2,75" reaches the check and is refused instead of saving 275.00; a grouping comma is read.
TEST(ShopPriceItemsViewTest, ACommaTypedIntoTheSheetsPriceGroupsThousandsOrIsRefused) {
    struct Case {
        const char* typed;
        std::optional<QString> sent;  // none: refused with the field's error
    };
    // A comma is read only as a thousands mark: "1,500.00" has three digits after it and gives
    // 150000 minor units, while "2,75" and "100,50" have two and are refused with no call of save.
    const QList<Case> cases{{"2,75", std::nullopt}, {"100,50", std::nullopt}, {"1,500.00", QString("150000")},
                            {"12.50", QString("1250")}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        QList<ShopPriceItemRow> sent;
        ShopPriceItemSheetDeps d;
        d.save = [&](QString, QString, QList<ShopPriceItemRow> rows, QString) -> QCoro::Task<Result> {
            sent << rows;
            co_return Result::fromSuccess({});
        };
        ShopPriceItemSheetController c(std::move(d), store(), QStringLiteral("31"), QString(),
                                       item(QStringLiteral("a0"), QStringLiteral("990")), false);
        // Declared after c, so the sheet built over it is destroyed first.
        std::unique_ptr<AppFormSheet> sheet(shopPriceItemSheet(c));
        sheet->show();
        auto* edit = sheet->findChild<QLineEdit*>(QStringLiteral("shopr_item_price"));
        ASSERT_NE(edit, nullptr);
        // The field opens with the row's 9.90, which has to go so that the typed keys stand alone.
        edit->clear();
        // Key events rather than setText(), because a QLineEdit applies its validator to typed
        // keys while setText() skips it.
        QTest::keyClicks(edit, QString::fromLatin1(k.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(k.typed)) << "nothing typed is dropped";
        await(c.save());
        if (!k.sent) {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(c.priceError(), zk::tr(QStringLiteral("shopr_err_amount")));
            continue;
        }
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().price, k.sent);
    }
}

}  // namespace shop_price_items_view_test_detail

}  // namespace zk::test
