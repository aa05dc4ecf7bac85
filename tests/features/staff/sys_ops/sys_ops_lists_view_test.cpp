#include "core/json.h"
#include "core/ready_task.h"
#include "core/uncaught_error.h"
#include "features/staff/sys_ops/ui/sys_errors_view.h"
#include "features/staff/sys_ops/ui/sys_features_view.h"
#include "support/test_util.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace sys_ops_lists_view_test {

Json issue(int n) {
    return Json{{"fingerprint", "fp" + std::to_string(n)}, {"state", 1}, {"message", "Error " + std::to_string(n)},
                {"area", "wallet"}, {"code", ""}, {"platforms", Json::array({"linux"})}, {"reports", 1}, {"hits", 1},
                {"devices", 1}, {"first_at", 1'800'000'000}, {"last_at", 1'800'000'000 + n}, {"fixed_build", 0},
                {"fixed_builds", Json::object()}, {"regressed", false}};
}

// Pages of 20 after the cursor; `base` renames every issue, as a reload after a change would.
Result errorPage(int from, int total, int base) {
    Json items = Json::array();
    for (int i = from; i < from + 20 && i < total; ++i) items.push_back(issue(base + i));
    const std::string next = from + 20 < total ? std::to_string(from + 20) : "";
    return Result::fromMap(Json{{"state", 1}, {"value", {{"items", items}, {"cursor", next}, {"facets", Json::object()}}}});
}

// The tiles shown, top to bottom, by their fingerprints.
QStringList shownTiles(QWidget& view) {
    QList<QPair<int, QString>> at;
    QWidget* content = view.findChild<QScrollArea*>(QStringLiteral("sys_err_list"))->widget();
    for (QWidget* w : content->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!name.startsWith(QStringLiteral("sys_err_item_")) || !w->isVisibleTo(content)) continue;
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
    ports.api = std::make_shared<SysErrorsApi>(
            [&base](QString, Json body) {
                const std::string cursor = body.value("cursor", std::string());
                return readyTask(errorPage(cursor.empty() ? 0 : std::stoi(cursor), 70, base));
            },
            nullptr);
    auto view = std::make_unique<SysErrorsView>(new SysErrorsController(ports));
    view->resize(420, 800);
    view->show();
    ASSERT_TRUE(test::spinUntil([&] { return view->tileCount() == 20; }));
    while (!view->model().done()) runDetached(view->model().more(), QStringLiteral("test"));
    QStringList want;
    for (int i = 0; i < 70; ++i) want << QStringLiteral("fp%1").arg(i);
    ASSERT_TRUE(test::spinUntil([&] { return shownTiles(*view) == want; })) << shownTiles(*view).join(u' ').toStdString();

    base = 1000;
    runDetached(view->model().reload(), QStringLiteral("test"));
    want.clear();
    for (int i = 0; i < 20; ++i) want << QStringLiteral("fp%1").arg(1000 + i);
    EXPECT_TRUE(test::spinUntil([&] { return shownTiles(*view) == want; })) << shownTiles(*view).join(u' ').toStdString();
}

Json featureTable(int n) {
    Json builds = Json::object(), counts = Json::object();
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
    view.resize(420, 2400);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return view.shownCards() > 0; }));
    for (int i = 0; i < kFeatures; ++i) view.toggle(QStringLiteral("feature_%1").arg(i));
    EXPECT_TRUE(test::spinUntil([&] { return view.shownCards() == kFeatures; })) << view.shownCards();
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("sys_feature_summary_feature_29")), nullptr);
}

}  // namespace sys_ops_lists_view_test
}  // namespace zk
