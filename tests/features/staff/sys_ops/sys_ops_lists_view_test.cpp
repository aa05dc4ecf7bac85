/*
 * Drives two staff list views as real widgets, with API callbacks that answer from JSON built
 * here. The error tests read the tiles back from the scroll area to check paging, order, reload
 * and what a drawn tile shows; the feature tests do the same for cards, platform cells and
 * folding. Views settle through the event loop, so checks on what they show first wait with
 * `spinUntil`. Callbacks that capture a local by reference, such as `base` or `opened`, need that
 * local declared before the view, so that it outlives it.
 */
#include "core/json.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/staff/sys_ops/ui/sys_errors_view.h"
#include "features/staff/sys_ops/ui/sys_features_view.h"
#include "support/test_util.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace sys_ops_lists_view_test {

// The number sets the fingerprint, the message and the last second of `last_at`: issue(7) is fp7
// with last_at 1'800'000'007, the time the painted tile test expects among its counts.
Json issue(int n) {
    return Json{{"fingerprint", "fp" + std::to_string(n)}, {"state", 1}, {"message", "Error " + std::to_string(n)},
                {"area", "wallet"}, {"code", ""}, {"platforms", Json::array({"linux"})}, {"reports", 1}, {"hits", 1},
                {"devices", 1}, {"first_at", 1'800'000'000}, {"last_at", 1'800'000'000 + n}, {"fixed_build", 0},
                {"fixed_builds", Json::object()}, {"regressed", false}};
}

// Pages of 20 after the cursor; `base` renames every issue, as a reload after a change would.
Result errorPage(int from, int total, int base) {
    // The cursor is the index of the next page's first item, written as text. With a total of 70
    // the pages start at 0, 20, 40 and 60; the last holds 10 items and carries an empty cursor,
    // since 60 + 20 is not below 70.
    Json items = Json::array();
    for (int i = from; i < from + 20 && i < total; ++i) items.push_back(issue(base + i));
    const std::string next = from + 20 < total ? std::to_string(from + 20) : "";
    return Result::fromMap(Json{{"state", 1}, {"value", {{"items", items}, {"cursor", next}, {"facets", Json::object()}}}});
}

// The tiles shown, top to bottom, by their fingerprints.
QStringList shownTiles(QWidget& view) {
    // Position comes first in each pair, so sorting orders by height on the page; the fingerprint
    // decides only between tiles at the same height.
    QList<QPair<int, QString>> at;
    QWidget* content = view.findChild<QScrollArea*>(QStringLiteral("sys_err_list"))->widget();
    for (QWidget* w : content->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Visibility is asked relative to the content widget, so a tile scrolled out of the window
        // still counts, while one that was hidden on purpose does not.
        if (!name.startsWith(QStringLiteral("sys_err_item_")) || !w->isVisibleTo(content)) continue;
        // The prefix `sys_err_item_` is 13 characters long, so mid(13) leaves the bare
        // fingerprint. Change both together.
        at.append({w->mapTo(content, QPoint(0, 0)).y(), name.mid(13)});
    }
    std::sort(at.begin(), at.end());
    QStringList out;
    for (const auto& [y, fp] : at) out << fp;
    return out;
}

TEST(SysOpsListsViewTest, ErrorTilesComePageByPageInOrderAndAReloadLeavesNoneOfTheOldOnes) {
    int base = 0;
    SysErrorsPorts ports;
    // `base` is held by reference, so setting it later changes what the next request returns
    // without building a new API.
    ports.api = std::make_shared<SysErrorsApi>(
            [&base](QString, Json body) {
                // The first request has no cursor and starts at item 0; a later one sends back the
                // text that errorPage gave, such as "20".
                const std::string cursor = body.value("cursor", std::string());
                return readyTask(errorPage(cursor.empty() ? 0 : std::stoi(cursor), 70, base));
            },
            nullptr);
    auto view = std::make_unique<SysErrorsView>(new SysErrorsController(ports));
    view->resize(420, 800);
    view->show();
    ASSERT_TRUE(test::spinUntil([&] { return view->tileCount() == 20; }));
    while (!view->model().done()) runDetached(view->model().more(), QStringLiteral("test"));
    // The wanted order is numeric, fp2 before fp10, which sorting the names as text would not
    // give. A match therefore proves the layout order, and a lost, doubled or extra tile fails it
    // too.
    QStringList want;
    for (int i = 0; i < 70; ++i) want << QStringLiteral("fp%1").arg(i);
    ASSERT_TRUE(test::spinUntil([&] { return shownTiles(*view) == want; })) << shownTiles(*view).join(u' ').toStdString();

    // The new names start at fp1000 and share none with fp0 to fp69, so an old tile left on the
    // page shows up as an extra entry. Just the first page of 20 is expected, as a reload starts
    // over.
    base = 1000;
    runDetached(view->model().reload(), QStringLiteral("test"));
    want.clear();
    for (int i = 0; i < 20; ++i) want << QStringLiteral("fp%1").arg(1000 + i);
    EXPECT_TRUE(test::spinUntil([&] { return shownTiles(*view) == want; })) << shownTiles(*view).join(u' ').toStdString();
}

// Gives each listed platform the same highest and lowest released build, 200, and a count of 3,
// with no rules on any feature. Tests that need a rule write it into the result.
Json featureTable(int n) {
    Json builds = Json::object(), counts = Json::object();
    // Taking the platforms from the view's own list keeps the table complete when a platform is
    // added there.
    for (const QString& p : sysFeaturePlatforms()) {
        builds[p.toStdString()] = 200;
        counts[p.toStdString()] = 3;
    }
    Json features = Json::array();
    for (int i = 0; i < n; ++i)
        features.push_back(Json{{"fkey", "feature_" + std::to_string(i)}, {"name", "Feature " + std::to_string(i)},
                                {"seq", i}, {"rules", Json::array()}});
    return Json{{"released_max", builds}, {"released_min", builds}, {"released_count", counts}, {"features", features}, {"rev", "7"}};
}

// Folded cards are short: a tall window's first batch of them fills nothing to scroll, and
// the rest must still come (a scroll is what used to bring them).
TEST(SysOpsListsViewTest, FoldedFeatureCardsThatLeaveNothingToScrollStillBringTheRest) {
    constexpr int kFeatures = 30;
    const Json value = featureTable(kFeatures);
    SysFeaturesPorts ports;
    ports.api = std::make_shared<SysFeatureApi>(
            [value](QString, Json) { return readyTask(Result::fromMap(Json{{"state", 1}, {"value", value}})); }, nullptr);
    SysFeaturesView view(new SysFeaturesController(ports));
    // The height matters: the folded cards of the first batch must fit in 2400 pixels, or a scroll
    // bar would appear and the case under test would not arise.
    view.resize(420, 2400);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return view.shownCards() > 0; }));
    // Folds by key over the whole range, not just over the cards shown so far, so cards that come
    // later are meant to arrive folded as well.
    for (int i = 0; i < kFeatures; ++i) view.toggle(QStringLiteral("feature_%1").arg(i));
    EXPECT_TRUE(test::spinUntil([&] { return view.shownCards() == kFeatures; })) << view.shownCards();
    // Feature 29 is the last of the 30, counted from 0. Its summary being there shows that the
    // last card came and came folded, and with no rules its text is the one for a feature that is
    // on everywhere.
    const QObject* summary = view.findChild<QObject*>(QStringLiteral("sys_feature_summary_feature_29"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->property("text").toString(), zk::tr(QStringLiteral("sys_feature_all_on")));
}

// A drawn row acts as a button does: a click, or Return or Space once the
// keyboard has brought the focus to it, runs the same handler.
void activate(QWidget* row, int how, QPoint at) {
    // 0 is a click at `at`, 1 is Return and any other value is Space; the point plays no part for
    // the keys.
    if (how == 0) {
        QTest::mouseClick(row, Qt::LeftButton, {}, at);
        return;
    }
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, how == 1 ? Qt::Key_Return : Qt::Key_Space);
}
// Loops run `how` from 0 up to this number, so it has to match the ways that `activate` tells
// apart.
constexpr int kActivations = 3;

// The error tiles are drawn, not built of labels: each still shows its issue's
// message, tags and counts in order, and a click or the keyboard opens that issue.
TEST(SysOpsListsViewTest, APaintedErrorTileShowsItsIssueAndAClickOpensIt) {
    // Starts from issue(7) and sets the same 12 reports and 3 devices each time, so one list of
    // expected count texts serves both tiles.
    const auto item = [](const char* fp, const char* message, int state, const char* area, Json platforms, bool regressed) {
        Json j = issue(7);
        j["fingerprint"] = fp;
        j["message"] = message;
        j["state"] = state;
        j["area"] = area;
        j["platforms"] = std::move(platforms);
        j["regressed"] = regressed;
        j["reports"] = 12;
        j["devices"] = 3;
        return j;
    };
    // The first issue fills each tag the tile can show here; the second leaves message, area and
    // platforms empty to check what is left out.
    const Json items = Json::array({item("fa", "TypeError: x is null", 2, "wallet", Json::array({"linux", "ios"}), true),
                                    item("fb", "", 0, "", Json::array(), false)});
    QString opened;
    SysErrorsPorts ports;
    ports.api = std::make_shared<SysErrorsApi>(
            [items](QString, Json) {
                return readyTask(Result::fromMap(Json{{"state", 1}, {"value", {{"items", items}, {"cursor", ""}, {"facets", Json::object()}}}}));
            },
            nullptr);
    // Records which issue the tile asked to open, so the test can compare it with the tile that
    // was activated.
    ports.openDetail = [&opened](SysErrorIssue i, qint64, qint64) {
        opened = i.fingerprint;
        return readyTask(false);
    };
    auto view = std::make_unique<SysErrorsView>(new SysErrorsController(ports));
    view->resize(420, 800);
    view->show();
    ASSERT_TRUE(test::spinUntil([&] { return view->tileCount() == 2; }));
    const QStringList counts{zk::tr(QStringLiteral("sys_err_reports_n"), {{QStringLiteral("n"), QStringLiteral("12")}}),
                             zk::tr(QStringLiteral("sys_err_devices_n"), {{QStringLiteral("n"), QStringLiteral("3")}}),
                             sysErrorTime(1'800'000'007)};
    // State 2 reads as fixed and 0 as open. An empty message is shown as a dash, and an empty
    // area, an empty platform list and a false `regressed` add no tag, which leaves `fb` with its
    // state alone.
    const struct {
        const char* fp;
        QString message;
        QStringList badges;
    } cases[] = {
            {"fa", QStringLiteral("TypeError: x is null"),
             {zk::tr(QStringLiteral("sys_err_state_fixed")), zk::tr(QStringLiteral("sys_err_regressed")), QStringLiteral("wallet"),
              sysErrorPlatformLabel(QStringLiteral("linux")), sysErrorPlatformLabel(QStringLiteral("ios"))}},
            {"fb", QStringLiteral("-"), {zk::tr(QStringLiteral("sys_err_state_open"))}},
    };
    for (const auto& c : cases) {
        auto* tile = view->findChild<SysErrorTile*>(QStringLiteral("sys_err_item_") + QString::fromLatin1(c.fp));
        ASSERT_NE(tile, nullptr) << c.fp;
        EXPECT_EQ(tile->message(), c.message) << c.fp;
        EXPECT_EQ(tile->accessibleName(), c.message) << c.fp;
        EXPECT_EQ(tile->badgeTexts(), c.badges) << c.fp;
        EXPECT_EQ(tile->countTexts(), counts) << c.fp;
        // A drawn tile's height follows from its width. Waiting until the two agree means the
        // layout has settled, so the click point worked out from the height lies inside the tile.
        ASSERT_TRUE(test::spinUntil([&] { return tile->isVisible() && tile->height() == tile->heightForWidth(tile->width()); })) << c.fp;
        for (int how = 0; how < kActivations; ++how) {
            // Cleared before each activation, or the fingerprint left by the one before would let
            // a dead key pass.
            opened.clear();
            // The point lies 4 pixels above the bottom edge, so the click must work away from the
            // message text too.
            activate(tile, how, QPoint(tile->width() / 2, tile->height() - 4));
            EXPECT_TRUE(test::spinUntil([&] { return opened == QString::fromLatin1(c.fp); })) << c.fp << " by " << how;
        }
        // Strong focus is made of several bits. Masking with the Tab bit accepts any policy that
        // includes it.
        EXPECT_EQ(tile->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << c.fp << ": reached by Tab";
    }
    // The tags wrap on a narrow tile rather than run past it.
    auto* tile = view->findChild<SysErrorTile*>(QStringLiteral("sys_err_item_fa"));
    // `fa` has five tags, enough to need more lines at 160 pixels than at 400.
    EXPECT_GT(tile->heightForWidth(160), tile->heightForWidth(400));
}

// A feature card's drawn rows show each platform's state, open that platform's
// rule on a click or from the keyboard, and its head folds the card either way.
TEST(SysOpsListsViewTest, APaintedFeatureCardShowsEachPlatformsStateAndAnswersClicks) {
    Json value = featureTable(1);
    // Three outcomes from two rules: ios is enabled from build 301, above the released 200; web is
    // switched off; linux has no rule and so counts as on.
    value["features"][0]["rules"] = Json::array({Json{{"platform", "ios"}, {"enable", 1}, {"min_build", 301}},
                                                 Json{{"platform", "web"}, {"enable", 0}, {"min_build", 0}}});
    QString opened;
    SysFeaturesPorts ports;
    ports.api = std::make_shared<SysFeatureApi>(
            [value](QString, Json) { return readyTask(Result::fromMap(Json{{"state", 1}, {"value", value}})); }, nullptr);
    ports.ruleSheet = [&opened](std::shared_ptr<FeatureRuleSheetState> s) {
        opened = s->platform();
        return readyTask();
    };
    SysFeaturesView view(new SysFeaturesController(ports));
    view.resize(420, 800);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return view.shownCards() == 1; }));
    const struct {
        const char* platform;
        QString text;
        BadgeTone tone;
    } cases[] = {
            {"ios", zk::tr(QStringLiteral("sys_feature_gated"), {{QStringLiteral("n"), QStringLiteral("301")}}), BadgeTone::primary},
            {"web", zk::tr(QStringLiteral("sys_feature_off")), BadgeTone::neutral},
            {"linux", zk::tr(QStringLiteral("sys_feature_on")), BadgeTone::success},
    };
    for (const auto& c : cases) {
        const QString p = QString::fromLatin1(c.platform);
        auto* cell = view.findChild<SysFeatureCell*>(QStringLiteral("sys_feature_cell_feature_0_") + p);
        ASSERT_NE(cell, nullptr) << c.platform;
        EXPECT_EQ(cell->title(), sysFeaturePlatformLabel(p)) << c.platform;
        EXPECT_EQ(cell->badgeText(), c.text) << c.platform;
        EXPECT_EQ(cell->badgeTone(), c.tone) << c.platform;
        // The cell must have been laid out first, since the click point is taken from its height.
        ASSERT_TRUE(test::spinUntil([&] { return cell->isVisible() && cell->width() > 0; })) << c.platform;
        for (int how = 0; how < kActivations; ++how) {
            opened.clear();
            activate(cell, how, QPoint(8, cell->height() / 2));
            EXPECT_TRUE(test::spinUntil([&] { return opened == p; })) << c.platform << " by " << how;
        }
        EXPECT_EQ(cell->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << c.platform << ": reached by Tab";
    }
    // Folded by a click, opened again by Return, folded by Space: the card is drawn
    // anew each time, the old one hidden until it goes.
    const auto head = [&view]() -> QWidget* {
        // Looks through all heads of that name, because a redraw can leave the old one hidden
        // beside the new; a plain findChild might return the hidden one.
        for (QWidget* w : view.findChildren<QWidget*>(QStringLiteral("sys_feature_head_feature_0")))
            if (w->isVisible()) return w;
        return nullptr;
    };
    // The summary is present in a folded head and absent from an open one, so finding it is how
    // the test reads the fold state. A null head gives null.
    const auto summaryOf = [](QWidget* h) { return h ? h->findChild<QObject*>(QStringLiteral("sys_feature_summary_feature_0")) : nullptr; };
    for (int how = 0; how < kActivations; ++how) {
        QWidget* h = head();
        ASSERT_NE(h, nullptr) << how;
        const bool was = summaryOf(h) != nullptr;
        // The condition also assigns `h`, so after the wait it points at the head now shown,
        // already laid out, and not at one replaced meanwhile.
        ASSERT_TRUE(test::spinUntil([&] { return (h = head()) && h->height() > 0; })) << how;
        activate(h, how, QPoint(8, 8));
        // Waits for both signs of a redraw: another head widget, and a fold state opposite to
        // `was`.
        ASSERT_TRUE(test::spinUntil([&] { return head() && head() != h && (summaryOf(head()) != nullptr) != was; })) << "by " << how;
    }
    // Three activations from an open card give folded, open, folded, so the summary must be there
    // at the end.
    const QObject* summary = summaryOf(head());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->property("text").toString(), sysFeatureSummary(view.model().snapshot()->features[0]));
}

}  // namespace sys_ops_lists_view_test
}  // namespace zk
