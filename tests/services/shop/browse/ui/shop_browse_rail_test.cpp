// The browse rail's cells with a count badge in their top trailing corner:
// the badge never covers the section name, whatever its text grows to, and
// the cells keep one height while a badge hides and shows.
#include "services/shop/kit/ui/shop_browse_layout.h"

#include "support/test_util.h"
#include "widgets/ui/app_badge.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_browse_rail_test {

ShopBrowseEntry entry(const QString& id, const QString& name) {
    ShopBrowseEntry e;
    e.id = id;
    e.name = name;
    return e;
}

struct Rail {
    QHash<QString, QPointer<AppBadge>> badges;
    std::unique_ptr<ShopBrowseLayout> layout;

    Rail(ShopBrowseMode mode, const QString& first) {
        ShopBrowseLayoutArgs args;
        args.config.mode = mode;
        args.config.noImage = true;
        args.config.entries = {entry("1", "Coffee beans and grounds"), entry("2", "Tea"), entry("3", "Cups")};
        args.content = [](const ShopBrowseSelection&, ShopViewMode) { return new QWidget; };
        // Entry 3 has no badge at all: it is the height a cell has without one.
        args.railBadge = [this, first](const ShopBrowseEntry& e) -> QWidget* {
            if (e.id == QLatin1String("3")) return nullptr;
            auto* badge = new AppBadge(e.id == QLatin1String("1") ? first : QString(), BadgeTone::critical);
            badge->setVisible(!badge->text().isEmpty());
            badges.insert(e.id, badge);
            return badge;
        };
        layout = std::make_unique<ShopBrowseLayout>(std::move(args));
        layout->resize(420, 600);
        layout->show();
    }
    QWidget* cell(const QString& id) const { return layout->findChild<QWidget*>(QStringLiteral("shop_rail_") + id); }
    QWidget* name(const QString& id) const { return layout->findChild<QLabel*>(QStringLiteral("shop_rail_name_") + id); }
    QWidget* badge(const QString& id) const { return layout->findChild<QWidget*>(QStringLiteral("shop_rail_badge_") + id); }
    // Both in the cell's coordinates, once the layouts have settled.
    bool clear(const QString& id) const {
        QWidget* b = badge(id);
        QWidget* n = name(id);
        return b && n && b->isVisible() && !b->geometry().intersects(n->geometry()) &&
               cell(id)->rect().contains(b->geometry());
    }
};

}  // namespace shop_browse_rail_test

TEST(ShopBrowseRailTest, ABadgeKeepsClearOfTheSectionNameAsItsCountGrows) {
    namespace t = shop_browse_rail_test;
    for (const ShopBrowseMode mode : {ShopBrowseMode::shop, ShopBrowseMode::platform}) {
        SCOPED_TRACE(mode == ShopBrowseMode::shop ? "shop" : "platform");
        t::Rail rail(mode, QStringLiteral("3"));
        ASSERT_NE(rail.badge("1"), nullptr);
        EXPECT_EQ(rail.badge("1")->parentWidget(), rail.cell("1"));
        EXPECT_TRUE(rail.badge("1")->testAttribute(Qt::WA_TransparentForMouseEvents)) << "taps reach the cell";
        EXPECT_TRUE(spinUntil([&] { return rail.clear("1"); })) << "a one-digit count";

        // The count grows on the shown page: the badge widens into its corner, not over the name.
        rail.badges.value("1")->setText(QStringLiteral("99+"));
        EXPECT_TRUE(spinUntil([&] { return rail.clear("1") && rail.badge("1")->width() >= rail.badge("1")->sizeHint().width(); }))
            << "99+";

        // A badge appearing on a cell that had none shown: the cell's height stays.
        const int before = rail.cell("2")->height();
        EXPECT_EQ(before, rail.cell("1")->height());
        rail.badges.value("2")->setText(QStringLiteral("12"));
        rail.badges.value("2")->show();
        EXPECT_TRUE(spinUntil([&] { return rail.clear("2"); }));
        EXPECT_EQ(rail.cell("2")->height(), before);
        rail.badges.value("1")->hide();
        QCoreApplication::processEvents();
        EXPECT_EQ(rail.cell("1")->height(), before) << "hiding at 0 keeps the cell's height";
    }
}

}  // namespace zk::test
