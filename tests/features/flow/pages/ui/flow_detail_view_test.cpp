// The instance page offscreen over a controller against the test peer: what
// each kind of instance shows and offers, and the gate over approve.
#include "features/flow/pages/flow_detail_fixture.h"
#include "features/flow/pages/ui/register_flow_detail_page.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_step_timeline.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zk::test {

class FlowDetailViewTest : public FlowDetailFixture {
protected:
    template <typename T = QWidget>
    T* child(QWidget& root, const QString& name) {
        for (T* w : root.findChildren<T*>(name))
            if (!w->isHidden()) return w;
        return nullptr;
    }
    // The history's steps over its pieces, in order.
    QList<QWidget*> steps(QWidget& root) {
        QList<QWidget*> out;
        for (AppStepTimeline* piece : root.findChildren<AppStepTimeline*>()) out << piece->rows();
        std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        return out;
    }
    QStringList actionKeys(QWidget& root) {
        QStringList out;
        for (QPushButton* b : root.findChildren<QPushButton*>())
            if (b->objectName().startsWith(QStringLiteral("flow_act_")) && !b->isHidden()) out << b->objectName();
        out.sort();
        return out;
    }
};

TEST_F(FlowDetailViewTest, EachInstanceShowsWhatItAllows) {
    admin.setStaff(kStaff, {}, {peer::AdminPeer::kStaffRole, peer::FlowPeer::kComplianceRole});
    struct Case {
        const char* biztype;
        int nodeidx;
        bool fail;
        QStringList actions;
        bool unsupported;
    };
    const QList<Case> cases = {
        {"balance_grant", 1, false, {QStringLiteral("flow_act_submit")}, false},
        {"shop_unfreeze", 0, false, {}, true},
        {"kyc_review", 0, false, {QStringLiteral("flow_act_approve"), QStringLiteral("flow_act_reject")}, false},
        {"shop_unfreeze", 1, true, {QStringLiteral("flow_act_retry")}, false},
    };
    FlowFormSpec check;
    check.build = [](const QString&, const Json&, bool, QWidget*) -> FlowFormEditor* { return nullptr; };
    registries.registerForms(QStringLiteral("balance_grant"), {{QStringLiteral("check"), check}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.biztype);
        const QString id = flow.addInstance(QString::fromLatin1(k.biztype), QStringLiteral("T"), k.nodeidx, kFiler);
        if (k.fail) {
            flow.instance(id)->exec = peer::FlowPeer::Exec::fail;
            await(make(id)->approve());
        }
        auto c = make(id);
        FlowDetailView view(*c, flowDetailViewParts(&registries, &zoneNames));
        view.resize(480, 900);
        view.show();
        EXPECT_EQ(actionKeys(view), k.actions);
        EXPECT_EQ(child(view, QStringLiteral("flow_form_unsupported")) != nullptr, k.unsupported);
        EXPECT_NE(child(view, QStringLiteral("flow_detail_header")), nullptr);
    }
}

TEST_F(FlowDetailViewTest, NodesTimelineFormsAndTheGate) {
    const QString id = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant 5"), 2, kFiler);
    flow.instance(id)->data["grant"] = Json{{"amount", "5"}, {"to", "42"}};  // "check" has no data: no section
    auto c = make(id);
    FlowDetailView view(*c, flowDetailViewParts(&registries, &zoneNames));
    view.resize(480, 1200);
    view.show();
    ASSERT_NE(child(view, QStringLiteral("flow_nodes_card")), nullptr);
    EXPECT_NE(child(view, QStringLiteral("flow_node_compliance_compliance")), nullptr);
    EXPECT_NE(child(view, QStringLiteral("flow_node_current")), nullptr);
    EXPECT_NE(child(view, QStringLiteral("flow_node_role_n3")), nullptr);
    ASSERT_NE(view.findChild<AppStepTimeline*>(), nullptr);
    EXPECT_EQ(steps(view).size(), 1);  // submitted
    EXPECT_NE(child(view, QStringLiteral("flow_form_grant")), nullptr);
    EXPECT_EQ(child(view, QStringLiteral("flow_form_check")), nullptr);
    EXPECT_NE(child(view, QStringLiteral("flow_detail_zone")), nullptr);
    EXPECT_EQ(child(view, QStringLiteral("flow_detail_origin")), nullptr);  // the console's

    // Below the first screen of a page built before it had its window's size: a turn later.
    ASSERT_TRUE(test::spinUntil([&] { return child<QPushButton>(view, QStringLiteral("flow_act_approve")) != nullptr; }));
    auto* approve = child<QPushButton>(view, QStringLiteral("flow_act_approve"));
    EXPECT_TRUE(approve->isEnabled());
    c->setApproveGate(FlowApproveGate{QStringLiteral("Wait for the check"), true, QStringLiteral("grant_gate")});
    QCoreApplication::processEvents();  // the new action bar's controls show on the next turn
    auto* gate = child<QLabel>(view, QStringLiteral("grant_gate"));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->text(), QStringLiteral("Wait for the check"));
    EXPECT_FALSE(child<QPushButton>(view, QStringLiteral("flow_act_approve"))->isEnabled());
    EXPECT_NE(child(view, QStringLiteral("flow_nodes_card")), nullptr);  // the body stays
}

TEST_F(FlowDetailViewTest, ALongHistoryArrivesAPartPerTurn) {
    const QString id = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Long"), 1, kFiler);
    for (int i = 0; i < 59; ++i) flow.instance(id)->steps.push_back(Json{{"sn", 7}, {"action", 3}, {"name", "Mei"}});
    auto c = make(id);
    FlowDetailView view(*c, flowDetailViewParts(&registries, &zoneNames));
    view.show();
    ASSERT_NE(view.findChild<AppStepTimeline*>(), nullptr);
    EXPECT_LT(steps(view).size(), 60);
    // The page may draw its body again meanwhile: follow the history it shows.
    ASSERT_TRUE(spinUntil([&] { return steps(view).size() == 60; }));
    ASSERT_TRUE(spinUntil([&] { return view.complete(); }));
    // One history: each step runs on to the next, under it with no gap between pieces, but the last.
    const QList<QWidget*> all = steps(view);
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i]->findChild<AppStepRail*>()->hasLine(), i + 1 < all.size());
        if (i > 0)
            EXPECT_EQ(all[i]->mapTo(&view, QPoint()).y(), all[i - 1]->mapTo(&view, QPoint(0, all[i - 1]->height())).y());
    }
}

// A page longer than a screen: the header and nodes come at once, the rest a
// part a turn in the page's order; the zone's name changes the header alone;
// a reload while scrolled down makes at once what lies down to the place
// scrolled to, so it stays.
TEST_F(FlowDetailViewTest, ALongPageComesInItsOrderAndAReloadKeepsThePlaceScrolledTo) {
    const QString id = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant 5"), 2, kFiler);
    Json fields = Json::object();
    for (int i = 0; i < 12; ++i) fields["field_" + std::to_string(i)] = "value " + std::to_string(i);
    flow.instance(id)->data["grant"] = fields;
    flow.instance(id)->data["check"] = fields;
    for (int i = 0; i < 99; ++i) flow.instance(id)->steps.push_back(Json{{"sn", 7}, {"action", 3}, {"name", "Mei"}});
    auto c = make(id);
    FlowDetailView view(*c, flowDetailViewParts(&registries, &zoneNames));
    view.resize(480, 900);
    view.show();
    EXPECT_FALSE(view.complete());
    EXPECT_NE(child(view, QStringLiteral("flow_detail_header")), nullptr);
    const QPointer<QWidget> nodes = child(view, QStringLiteral("flow_nodes_card"));
    EXPECT_NE(nodes, nullptr);
    EXPECT_EQ(child(view, QStringLiteral("flow_act_approve")), nullptr);
    ASSERT_TRUE(spinUntil([&] { return view.complete(); }));
    // The zone's name, once the zones load, comes in the header alone: the body stays.
    ASSERT_TRUE(spinUntil([&] {
        auto* zone = child<AppBadge>(view, QStringLiteral("flow_detail_zone"));
        return zone && zone->text() == QStringLiteral("Money");
    }));
    EXPECT_EQ(child(view, QStringLiteral("flow_nodes_card")), nodes.data());
    EXPECT_EQ(steps(view).size(), 100);
    // The column holds the parts as one build made them.
    auto* col = static_cast<QVBoxLayout*>(view.scroll()->widget()->layout());
    QList<int> at;
    for (const char* key : {"flow_detail_header", "flow_nodes_card", "flow_timeline_card", "flow_form_grant",
                            "flow_form_check", "flow_detail_actions"}) {
        QWidget* w = child(view, QString::fromLatin1(key));
        ASSERT_NE(w, nullptr) << key;
        while (w->parentWidget() != view.scroll()->widget()) w = w->parentWidget();
        at << col->indexOf(w);
    }
    EXPECT_EQ(at, (QList<int>{0, 2, 4, 5, 5, 6})) << "header, nodes, history, forms' box, actions";
    EXPECT_EQ(col->count(), 8);  // with the two section headings and the closing stretch
    QWidget* grant = child(view, QStringLiteral("flow_form_grant"));
    EXPECT_LT(grant->y(), child(view, QStringLiteral("flow_form_check"))->y());

    QScrollBar* bar = view.scroll()->verticalScrollBar();
    ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 2000; }));
    bar->setValue(bar->maximum());
    const int place = bar->value();
    const int loads = int(sent("/admin/flow/detail").size());
    int keptAtRebuild = -1;
    QObject ctx;
    c->detail().changes(&ctx, [&](const auto&) { keptAtRebuild = bar->value(); });
    c->reload();
    ASSERT_TRUE(spinUntil([&] { return keptAtRebuild >= 0; }));
    EXPECT_EQ(int(sent("/admin/flow/detail").size()), loads + 1);
    EXPECT_EQ(keptAtRebuild, place);
    ASSERT_TRUE(spinUntil([&] { return view.complete(); }));
    EXPECT_EQ(bar->value(), place);
}

// A business type's own review view comes on a later turn of a long page and
// still stands before the actions in the tab order.
TEST_F(FlowDetailViewTest, AReviewViewMadeLaterStandsBeforeTheActionsInTheTabOrder) {
    FlowDetailViewSpec spec;
    spec.build = [](const FlowDetail&, FlowDetailHost&, QWidget* parent) -> QWidget* {
        return new QPushButton(QStringLiteral("Open the document"), parent);
    };
    registries.registerDetailView(QStringLiteral("doc"), spec);
    const QString id = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant 6"), 2, kFiler);
    flow.instance(id)->view = QStringLiteral("doc");
    for (int i = 0; i < 59; ++i) flow.instance(id)->steps.push_back(Json{{"sn", 7}, {"action", 3}, {"name", "Mei"}});
    auto c = make(id);
    FlowDetailView view(*c, flowDetailViewParts(&registries, &zoneNames));
    view.resize(480, 900);
    view.show();
    const QString key = QStringLiteral("flow_view_doc_") + id;
    EXPECT_EQ(child(view, key), nullptr);
    ASSERT_TRUE(spinUntil([&] { return view.complete(); }));
    QWidget* review = child(view, key);
    QWidget* approve = child(view, QStringLiteral("flow_act_approve"));
    ASSERT_NE(review, nullptr);
    ASSERT_NE(approve, nullptr);
    QList<QWidget*> chain;
    for (QWidget* w = view.nextInFocusChain(); w != &view && chain.size() < 1000; w = w->nextInFocusChain()) chain << w;
    EXPECT_LT(chain.indexOf(review), chain.indexOf(approve));
}

TEST_F(FlowDetailViewTest, AFailedFirstLoadShowsTheNotFoundState) {
    auto c = make(QStringLiteral("404"));
    FlowDetailView view(*c, flowDetailViewParts(&registries, &zoneNames));
    view.show();
    EXPECT_NE(child(view, QStringLiteral("flow_detail_error")), nullptr);
    EXPECT_EQ(child(view, QStringLiteral("flow_detail_header")), nullptr);
}

}  // namespace zk::test
