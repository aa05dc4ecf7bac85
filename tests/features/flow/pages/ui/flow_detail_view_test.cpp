// The instance page offscreen over a controller against the test peer: what
// each kind of instance shows and offers, and the gate over approve.
#include "features/flow/pages/flow_detail_fixture.h"
#include "features/flow/pages/ui/register_flow_detail_page.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "widgets/ui/app_step_timeline.h"

#include <QLabel>
#include <QPushButton>

namespace zk::test {

class FlowDetailViewTest : public FlowDetailFixture {
protected:
    template <typename T = QWidget>
    T* child(QWidget& root, const QString& name) {
        for (T* w : root.findChildren<T*>(name))
            if (!w->isHidden()) return w;
        return nullptr;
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
    auto* timeline = view.findChild<AppStepTimeline*>();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->rows().size(), 1);  // submitted
    EXPECT_NE(child(view, QStringLiteral("flow_form_grant")), nullptr);
    EXPECT_EQ(child(view, QStringLiteral("flow_form_check")), nullptr);
    EXPECT_NE(child(view, QStringLiteral("flow_detail_zone")), nullptr);
    EXPECT_EQ(child(view, QStringLiteral("flow_detail_origin")), nullptr);  // the console's

    auto* approve = child<QPushButton>(view, QStringLiteral("flow_act_approve"));
    ASSERT_NE(approve, nullptr);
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
    QPointer<AppStepTimeline> first = view.findChild<AppStepTimeline*>();
    ASSERT_NE(first, nullptr);
    EXPECT_LT(first->rows().size(), 60);
    // The page may draw its body again meanwhile: follow the timeline it shows.
    AppStepTimeline* timeline = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        timeline = view.findChild<AppStepTimeline*>();
        return timeline && timeline->rows().size() == 60;
    }));
    EXPECT_FALSE(timeline->rows().last()->findChild<AppStepRail*>()->hasLine());
}

TEST_F(FlowDetailViewTest, AFailedFirstLoadShowsTheNotFoundState) {
    auto c = make(QStringLiteral("404"));
    FlowDetailView view(*c, flowDetailViewParts(&registries, &zoneNames));
    view.show();
    EXPECT_NE(child(view, QStringLiteral("flow_detail_error")), nullptr);
    EXPECT_EQ(child(view, QStringLiteral("flow_detail_header")), nullptr);
}

}  // namespace zk::test
