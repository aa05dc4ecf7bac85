// The definitions page and the editor offscreen over the in-process peer:
// the empty and failed states, a disabled definition and a type without one,
// the spinner of a switch in flight on its row alone, and the editor's
// controls by mode (20 nodes, read-only).
#include "features/flow/pages/ui/flow_defs_views.h"

#include "core/translator.h"
#include "features/flow/pages/flow_def_editor.h"
#include "features/flow/pages/flow_defs_console.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace flow_defs_view_test_detail {

using namespace flow_defs_console;

// Finds the first shown widget of that name, or null. isVisible() needs the ancestors shown as
// well, so the root must be on show first. Callers look a widget up again after a state change
// instead of keeping the pointer.
template <typename T>
T* visible(QWidget& root, const QString& name) {
    for (T* w : root.findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

}  // namespace flow_defs_view_test_detail

using namespace flow_defs_view_test_detail;

// Holds one controller and the view that refers to it, over a console whose data a test changes
// before it calls show().
class FlowDefsViewTest : public ::testing::Test {
protected:
    Console console;
    std::unique_ptr<FlowDefsController> c;
    std::unique_ptr<FlowDefsView> view;

    void show() {
        // Assigning here destroys an earlier controller, so a test that calls show() twice must
        // first drop the view and close the old controller.
        c = std::make_unique<FlowDefsController>(console.deps());
        c->onInit();
        view = std::make_unique<FlowDefsView>(*c);
        view->resize(480, 1600);
        view->show();
        // A fatal assertion leaves just this method, which is why callers wrap show() in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(spinUntil([this] { return c->loadState().get() != LoadState::loading; }));
    }
    void TearDown() override {
        // The view goes before the controller it refers to. The null check covers a test that
        // ended before show() built one.
        view.reset();
        if (c) c->onClose();
        c.reset();
    }
};

TEST_F(FlowDefsViewTest, EmptyAndFailedStates) {
    console.flow.bizs.clear();
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(spinUntil([this] { return visible<QWidget>(*view, QStringLiteral("flow_defs_empty")); }));
    view.reset();
    c->onClose();

    // Set before the second show(), whose new controller loads again and meets the failure.
    console.failZones = true;
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(spinUntil([this] { return visible<QWidget>(*view, QStringLiteral("flow_defs_error")); }));
    EXPECT_EQ(visible<QWidget>(*view, QStringLiteral("flow_def_kyc_review")), nullptr);
}

TEST_F(FlowDefsViewTest, RowsFollowTheStateAndOnlyTheSwitchedRowWaits) {
    for (Json& d : console.flow.defs)
        if (d.value("defid", std::string()) == "302") d["state"] = 2;
    // The definitions go while the business type stays listed, so its row must appear without a
    // badge or a switch.
    console.flow.defs.removeIf([](const Json& d) { return d.value("biztype", std::string()) == "shop_unfreeze"; });
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(spinUntil([this] { return visible<QWidget>(*view, QStringLiteral("flow_def_kyc_review")); }));
    auto* badge = visible<AppBadge>(*view, QStringLiteral("flow_def_badge_kyc_review"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), zk::tr(QStringLiteral("flow_def_disabled")));
    auto* toggle = visible<AppSwitch>(*view, QStringLiteral("flow_def_toggle_kyc_review"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    // No current definition: no badge, no switch.
    EXPECT_NE(visible<QWidget>(*view, QStringLiteral("flow_def_shop_unfreeze")), nullptr);
    EXPECT_EQ(visible<QWidget>(*view, QStringLiteral("flow_def_badge_shop_unfreeze")), nullptr);
    EXPECT_EQ(visible<QWidget>(*view, QStringLiteral("flow_def_switch_shop_unfreeze")), nullptr);

    // Armed before the click, so the change stops at the step and the waiting row can be examined.
    // Releasing held, a copy of the hold, lets it go on.
    console.stepHold.arm();
    Hold held = console.stepHold;
    toggle->click();
    ASSERT_TRUE(spinUntil([this] { return visible<QWidget>(*view, QStringLiteral("flow_def_busy_kyc_review")); }));
    EXPECT_EQ(visible<QWidget>(*view, QStringLiteral("flow_def_toggle_kyc_review")), nullptr);
    // Another row keeps its switch while this one waits.
    EXPECT_NE(visible<QWidget>(*view, QStringLiteral("flow_def_toggle_balance_grant")), nullptr);
    held.release();
    ASSERT_TRUE(spinUntil([this] {
        // Looked up anew on each pass, since no switch is visible on this row while the spinner
        // shows.
        auto* t = visible<AppSwitch>(*view, QStringLiteral("flow_def_toggle_kyc_review"));
        return t && t->isChecked();
    }));
    EXPECT_EQ(visible<AppBadge>(*view, QStringLiteral("flow_def_badge_kyc_review"))->text(),
              zk::tr(QStringLiteral("flow_def_enabled")));
}

TEST_F(FlowDefsViewTest, TheEditorsControlsByMode) {
    ASSERT_NO_FATAL_FAILURE(show());
    QList<FlowNode> nodes;
    for (int i = 0; i < kFlowMaxNodes; ++i) {
        FlowNode n;
        n.key = QStringLiteral("k%1").arg(i);
        n.kind = 3;
        // The first node gets reject mode 3 and the other nineteen get 1.
        n.reject = i == 0 ? 3 : 1;
        n.roleId = 10;
        nodes << n;
    }
    FlowDef def;
    def.nodes = nodes;
    for (const bool readOnly : {false, true}) {
        // Names the mode in a failure message, as both passes run the same checks.
        SCOPED_TRACE(readOnly);
        // Needs the business types that show() loaded; entry 1 is the KYC one.
        FlowDefEditArgs args = c->editArgs(c->bizs().get().at(1), def, readOnly);
        FlowDefEditController editor(std::move(args), {});
        editor.onInit();
        // Declared after its controller, so it is destroyed first at the end of each pass.
        FlowDefEditView edit(editor);
        edit.resize(480, 2400);
        edit.show();
        auto* add = visible<QPushButton>(edit, QStringLiteral("flow_node_add"));
        // The save button and the drag handle must exist when editing and be absent when
        // read-only, so one comparison covers both modes.
        EXPECT_EQ(visible<QWidget>(edit, QStringLiteral("flow_def_save")) != nullptr, !readOnly);
        EXPECT_EQ(visible<QWidget>(edit, QStringLiteral("flow_def_drag_k0")) != nullptr, !readOnly);
        EXPECT_NE(visible<QWidget>(edit, QStringLiteral("flow_extra_notice")), nullptr);  // KYC has extra nodes
        EXPECT_FALSE(editor.dirty().get());  // filling the fields is no edit
        if (readOnly) {
            EXPECT_EQ(add, nullptr);
        } else {
            ASSERT_NE(add, nullptr);
            EXPECT_FALSE(add->isEnabled());  // 20 nodes already
            auto* en = visible<QLineEdit>(edit, QStringLiteral("flow_def_name_en"));
            ASSERT_NE(en, nullptr);
            // Typed through key events, as a user would, to set this apart from the view filling
            // its own fields, which must leave the editor unchanged.
            QTest::keyClicks(en, QStringLiteral("KYC"));
            EXPECT_TRUE(editor.dirty().get());
        }
        editor.onClose();
    }
}

}  // namespace zk::test
