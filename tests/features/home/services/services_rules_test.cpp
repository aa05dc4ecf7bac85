/*
 * Checks how the services page caps its counts, sizes and pages its tiles, leaves itself out of
 * its own lists and orders pending work. The tests pass literal values straight to the
 * services_rules functions and compare what comes back, so no widget, controller or event loop
 * takes part and no state carries from one test to the next. Size checks that come before indexing
 * use ASSERT, which ends the test before a missing element is read.
 */
#include "features/home/services/services_rules.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {


TEST(ServicesRulesTest, CountLabelsAndRowHeights) {
    EXPECT_EQ(services_rules::countLabel(1), QStringLiteral("1"));
    EXPECT_EQ(services_rules::countLabel(99), QStringLiteral("99"));
    // 99 is the last count shown exactly; the cap starts at 100.
    EXPECT_EQ(services_rules::countLabel(100), QStringLiteral("99+"));
    EXPECT_EQ(services_rules::countLabel(12345), QStringLiteral("99+"));
    EXPECT_EQ(services_rules::tileHeight(1), 82);  // 12 x 1.5 + 64
    // Each extra line of text adds 12 x 1.5 = 18: 2 x 18 + 64 = 100.
    EXPECT_EQ(services_rules::tileHeight(2), 100);
}

TEST(ServicesRulesTest, FavouriteColumnsStayBetweenTwoAndFour) {
    struct Case {
        double scale;
        double width;
        int cols;
    };
    // Widths 100 and 1000 test the two limits. The last case keeps the width of 300 that gives
    // four columns at scale 1, but at scale 3 it drops to two.
    const Case cases[] = {{1, 138, 2}, {1, 300, 4}, {1, 100, 2}, {1, 1000, 4}, {1, 212, 3}, {3, 300, 2}};
    for (const Case& c : cases) EXPECT_EQ(services_rules::favColsFor(c.scale, c.width), c.cols) << c.scale << " x " << c.width;
}

TEST(ServicesRulesTest, FavouritePaging) {
    struct Case {
        int n;
        int cols;
        int pages;
        int rows;
    };
    // A page holds two rows, so nine entries in four columns need two pages of eight. Rows stays 2
    // there although the second page has one entry.
    const Case cases[] = {{0, 4, 0, 0}, {3, 4, 1, 1}, {4, 4, 1, 1}, {5, 4, 1, 2},
                          {8, 4, 1, 2}, {9, 4, 2, 2}, {17, 4, 3, 2}, {5, 2, 2, 2}};
    for (const Case& c : cases) {
        const services_rules::FavPaging p = services_rules::favPaging(c.n, c.cols);
        EXPECT_EQ(p.pages, c.pages) << c.n << "/" << c.cols;
        EXPECT_EQ(p.rows, c.rows) << c.n << "/" << c.cols;
        // With no entries just zero pages and rows are required; perPage is left open.
        if (c.n) {
            EXPECT_EQ(p.perPage, 2 * c.cols);
        }
    }
}

ServiceItem catalogItem(qint64 id, const char* route) {
    ServiceItem i;
    i.id = id;
    i.name = QStringLiteral("s%1").arg(id);
    i.route = QString::fromLatin1(route);
    return i;
}

TEST(ServicesRulesTest, ThePageNeverOffersItself) {
    MiniApp app;
    app.id = 100001;
    app.name = QStringLiteral("app");
    const QList<ServiceEntry> entries{ServiceEntry::ofItem(catalogItem(1, "/main/notice")),
                                      ServiceEntry::ofItem(catalogItem(2, "/home/services")), ServiceEntry::ofApp(app)};
    // The entry is recognised by its route, not its id; the others keep their order.
    const QList<ServiceEntry> shown = services_rules::withoutSelf(entries);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].id, 1);
    EXPECT_EQ(shown[1].id, 100001);

    ServiceSort onlySelf{7, QStringLiteral("Launcher"), 0, false, {catalogItem(2, "/home/services")}};
    ServiceSort mixed{8, QStringLiteral("Tools"), 1, false, {catalogItem(2, "/home/services"), catalogItem(3, "/feedback")}};
    const QList<ServiceSort> sorts = services_rules::systemSorts({onlySelf, mixed});
    ASSERT_EQ(sorts.size(), 1);  // a category of only the services page is dropped
    EXPECT_EQ(sorts[0].id, 8);
    ASSERT_EQ(sorts[0].services.size(), 1);
    EXPECT_EQ(sorts[0].services[0].id, 3);
}

TEST(ServicesRulesTest, PendingRowsKeepTheCardsOrderAndSkipEmptyKinds) {
    EXPECT_TRUE(services_rules::pendingRows({}).isEmpty());
    // Zero and negative counts both yield no row.
    EXPECT_TRUE(services_rules::pendingRows({{QStringLiteral("flow_todo"), 0}, {QStringLiteral("sys_devices"), -1}}).isEmpty());
    // The kinds are given in the reverse of the expected order, and an unknown kind is dropped
    // despite its count of 9.
    const QList<services_rules::PendingRow> rows = services_rules::pendingRows({{QStringLiteral("sys_devices"), 2},
                                                {QStringLiteral("shop_qr_pending"), 120},
                                                {QStringLiteral("flow_todo"), 3},
                                                {QStringLiteral("unknown"), 9}});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].kind, QStringLiteral("flow_todo"));
    EXPECT_EQ(rows[0].route, QStringLiteral("/admin/flow/todo"));
    EXPECT_TRUE(rows[0].args.isEmpty());
    EXPECT_EQ(rows[1].kind, QStringLiteral("shop_qr_pending"));
    EXPECT_EQ(rows[1].route, QStringLiteral("/admin/shop_ops"));
    EXPECT_EQ(rows[1].args.value(QStringLiteral("section")).toString(), QStringLiteral("qr"));
    // The row carries the raw count, not the "99+" label.
    EXPECT_EQ(rows[1].count, 120);
    EXPECT_EQ(rows[2].route, QStringLiteral("/admin/sys/devices"));
}

}  // namespace
}  // namespace zk::test
