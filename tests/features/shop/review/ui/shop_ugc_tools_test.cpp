// The tools row under a target's reviews: who sees the rant button, the
// owner's count and the switch sheet, the sheet's kinds and order, what a
// switch's answer asks of the host, and who sees the console's reviews row.
#include "features/shop/review/ui/shop_ugc_block.h"

#include "core/translator.h"
#include "features/shop/review/ui/register_shop_review_rows.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// An empty owner makes the viewer a visitor; a filled one gives the tools an owner's rights and
// switches to judge.
UgcAreaData areaWith(UgcAreaState rant, bool hasCount, std::optional<UgcOwnerView> owner) {
    UgcAreaData a;
    a.type = 19;
    a.target = QStringLiteral("p1");
    UgcFormArea form;
    form.state = rant;
    form.hasCount = hasCount;
    // Set even when hasCount is false, so the "rants not counted" row shows that the flag hides
    // the label and not a count of zero.
    form.count = 4;
    a.forms.insert(QStringLiteral("rant"), form);
    a.owner = std::move(owner);
    return a;
}

// Stand-in rows named after what they are, so the tools' choices show.
ShopUgcDeps namedParts(std::function<bool()> loggedIn = {}) {
    ShopUgcDeps d;
    // Only 17 is known here. The block test at the end passes 19 to get the unregistered case.
    d.typeKnown = [](int type) { return type == 17; };
    d.rantButton = [](const UgcAreaData&, std::function<void(const UgcFormArea&)>, QWidget* parent) -> QWidget* {
        auto* w = new QPushButton(parent);
        w->setObjectName(QStringLiteral("rant"));
        return w;
    };
    d.switchTile = [](int, const QString&, const QString& kind, bool value,
                      std::function<void(std::optional<UgcAreaData>)>, QWidget* parent) -> QWidget* {
        auto* w = new QWidget(parent);
        // The kind goes into the object name and the value into the "on" property, so a test can
        // read order and state without real tiles.
        w->setObjectName(QStringLiteral("switch-") + kind);
        w->setProperty("on", value);
        return w;
    };
    d.loggedIn = std::move(loggedIn);
    return d;
}

// In the cases below perms 1 gives no settings button, while perms 3 does if the switches are not
// empty.
UgcOwnerView ownerOf(int perms, QMap<QString, bool> switches) {
    UgcOwnerView o;
    o.perms = perms;
    o.switches = std::move(switches);
    return o;
}

TEST(ShopUgcTools, ShowsTheRantButtonToSignedInVisitorsAndTheOwnersPartsByTheirRights) {
    const QMap<QString, bool> someSwitches{{QStringLiteral("review"), true}};
    struct Case {
        const char* name;
        bool signedIn;
        UgcAreaData area;
        bool button, count, settings;
    };
    // The settings button needs both the right and at least one switch; the count needs an owner,
    // hasCount and a form that is not hidden. An owner gets no rant button, even signed in with
    // rants open.
    const std::vector<Case> cases{
        {"guest, rants open", false, areaWith(UgcAreaState::open, true, std::nullopt), false, false, false},
        {"visitor, rants open", true, areaWith(UgcAreaState::open, true, std::nullopt), true, false, false},
        {"visitor, rants closed", true, areaWith(UgcAreaState::closed, true, std::nullopt), false, false, false},
        {"owner without the switch right", true, areaWith(UgcAreaState::open, true, ownerOf(1, someSwitches)), false,
         true, false},
        {"owner with the right, no switches", true, areaWith(UgcAreaState::open, true, ownerOf(3, {})), false, true,
         false},
        {"owner, rants not counted", true, areaWith(UgcAreaState::open, false, ownerOf(3, someSwitches)), false, false,
         true},
        {"owner, rants hidden", true, areaWith(UgcAreaState::hidden, true, ownerOf(1, {})), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopUgcTools::Args args;
        args.type = 19;
        args.target = QStringLiteral("p1");
        args.area = c.area;
        const bool signedIn = c.signedIn;
        args.loggedIn = [signedIn] { return signedIn; };
        // The parts' own loggedIn says false in every case, so a button for the signed-in visitor
        // proves that the answer in args is the one used.
        ShopUgcTools tools(std::move(args), namedParts([] { return false; }));
        EXPECT_EQ(tools.findChild<QPushButton*>(QStringLiteral("rant")) != nullptr, c.button);
        auto* count = tools.findChild<QLabel*>(QStringLiteral("shop_ugc_rant_count"));
        EXPECT_EQ(count != nullptr, c.count);
        // The expected text goes through the same translator with n as "4", so the check does not
        // depend on the wording.
        if (count) EXPECT_EQ(count->text(), zk::tr(QStringLiteral("shopv_rant_count"), {{QStringLiteral("n"), QStringLiteral("4")}}));
        EXPECT_EQ(tools.findChild<QPushButton*>(QStringLiteral("shop_ugc_settings")) != nullptr, c.settings);
        EXPECT_EQ(tools.objectName() == QLatin1String("shop_ugc_owner_tools"), c.count || c.settings);
    }
}

TEST(ShopUgcTools, TheSheetListsKnownKindsInOrderAndOnlyReviewOrNoAreaReloads) {
    // QMap walks its keys sorted, here note, qa, review. The expected review, qa can therefore not
    // come from the map's order, and "note" drops out as a kind the tools do not list.
    const QMap<QString, bool> switches{{QStringLiteral("qa"), true},
                                       {QStringLiteral("note"), true},
                                       {QStringLiteral("review"), false}};
    EXPECT_EQ(ShopUgcTools::switchKinds(switches), (QStringList{QStringLiteral("review"), QStringLiteral("qa")}));

    ShopUgcTools::Args args;
    args.type = 17;
    args.target = QStringLiteral("1001");
    args.area = areaWith(UgcAreaState::open, true, ownerOf(3, switches));
    std::unique_ptr<QWidget> sheet(ShopUgcTools::switchSheet(args, namedParts()));
    QStringList shown;
    // findChildren also returns the sheet's other widgets; the name prefix keeps just the tiles.
    for (QWidget* w : sheet->findChildren<QWidget*>())
        if (w->objectName().startsWith(QLatin1String("switch-"))) shown << w->objectName();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("switch-review"), QStringLiteral("switch-qa")}));
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("switch-review"))->property("on").toBool());

    struct Case {
        const char* kind;
        bool withArea;
        int areas, reloads;
    };
    // An answer with an area hands it to onArea, and "review" asks for a reload on top. Without an
    // area there is nothing to hand over, so the host is asked to reload instead.
    for (const Case& c : {Case{"comment", true, 1, 0}, Case{"review", true, 1, 1}, Case{"comment", false, 0, 1}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.withArea ? " with area" : " without area"));
        int areas = 0, reloads = 0;
        args.onArea = [&areas](const UgcAreaData&) { ++areas; };
        args.onReload = [&reloads] { ++reloads; };
        ShopUgcTools::switched(args, QLatin1String(c.kind),
                               c.withArea ? std::optional<UgcAreaData>(args.area) : std::nullopt);
        EXPECT_EQ(areas, c.areas);
        EXPECT_EQ(reloads, c.reloads);
    }
}

TEST(ShopManageReviews, OnlyTheOwnerAndReviewHoldersSeeTheConsoleRow) {
    const QList<ShopConsoleRow> rows = shopManageC15bEntries({});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].key, QStringLiteral("shop_manage_reviews"));
    struct Case {
        const char* name;
        qint64 rel;
        QStringList perms;
        bool shown;
    };
    const std::vector<Case> cases{
        {"owner", 1, {}, true},
        {"staff with review", 2, {QStringLiteral("order"), QStringLiteral("review")}, true},
        {"staff without review", 2, {QStringLiteral("order")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopManage store;
        // rel 1 passes with no perms at all, while rel 2 needs "review" in the list; "order" alone
        // is not enough.
        store.my.rel = c.rel;
        store.my.perms = c.perms;
        EXPECT_EQ(rows[0].shownFor(store), c.shown);
    }
}

TEST(ShopUgcBlock, ShowsNothingForAnUnregisteredType) {
    ShopUgcDeps deps = namedParts();
    int areas = 0;
    // The stub counts its calls, so the test can tell "never asked for an area" from "asked and
    // got null", which block.area() alone would not show.
    deps.area = [&areas](UgcAreaArgs, QWidget*) -> UgcArea* {
        ++areas;
        return nullptr;
    };
    ShopUgcBlock block(ShopUgcBlock::Args{19, QStringLiteral("p1"), 0, 3, {}}, deps);
    EXPECT_EQ(areas, 0);
    EXPECT_EQ(block.area(), nullptr);
    // A QWidget without a parent does not start at zero by zero, so the block must have set this
    // size itself.
    EXPECT_EQ(block.size(), QSize(0, 0));
    EXPECT_TRUE(block.objectName().isEmpty());
}

}  // namespace
}  // namespace zk
