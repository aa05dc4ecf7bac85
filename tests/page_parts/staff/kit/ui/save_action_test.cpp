/*
 * Checks a save button that is enabled exactly while it holds an action and that shrinks a label
 * too long for it. The action can be given at construction or swapped later through setAction, and
 * clicks then run whichever one is set. The last test shows real buttons in a host widget, because
 * the label's scale depends on the width they get.
 */
#include "page_parts/staff/kit/ui/save_action.h"

#include <QFontMetricsF>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace zk {

TEST(SaveAction, LabelAndEnablingFollowTheAction) {
    struct Case {
        const char* name;
        QString label;
        bool withAction;
        QString shown;
    } cases[] = {
        {"no label reads save", QString(), true, QStringLiteral("save")},
        {"a given label", QStringLiteral("Create"), true, QStringLiteral("Create")},
        {"no action is disabled", QString(), false, QStringLiteral("save")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        SaveAction button(c.withAction ? SaveAction::Action([&runs] { ++runs; }) : SaveAction::Action(), c.label);
        EXPECT_EQ(button.text(), c.shown);
        EXPECT_EQ(button.isEnabled(), c.withAction);
        // Qt ignores click() on a disabled button, so the case without an action expects 0 runs.
        button.click();
        EXPECT_EQ(runs, c.withAction ? 1 : 0);
    }
}

TEST(SaveAction, ReEvaluatingSwapsTheActionAndItsEnabling) {
    QStringList ran;
    SaveAction button;
    EXPECT_FALSE(button.isEnabled());
    button.setAction([&ran] { ran << QStringLiteral("first"); });
    button.click();
    button.setAction([&ran] { ran << QStringLiteral("second"); });
    button.click();
    button.setAction({});
    EXPECT_FALSE(button.isEnabled());
    button.click();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// The action replaces the very function object that is running, so the button must keep the
// running one alive until it returns. The second click finds the button disabled, and runs stays
// 1.
TEST(SaveAction, AnActionMayClearItselfWhileItRuns) {
    int runs = 0;
    SaveAction button;
    button.setAction([&] {
        ++runs;
        button.setAction({});
    });
    button.click();
    button.click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(button.isEnabled());
}

TEST(SaveAction, ALongLabelShrinksToTheCompactWidth) {
    QWidget host;
    host.resize(400, 80);
    auto* shortOne = new SaveAction([] {}, QStringLiteral("OK"), &host);
    auto* longOne = new SaveAction([] {}, QStringLiteral("Create the account now"), &host);
    shortOne->setGeometry(0, 0, 200, 46);
    longOne->setGeometry(0, 46, 200, 46);
    host.show();
    // Both buttons are given 200 px, but a widget's geometry is bounded by its maximum width, so
    // neither may end up wider than the cap.
    for (SaveAction* b : {shortOne, longOne}) {
        EXPECT_LE(b->width(), SaveAction::kMaxWidth);
        EXPECT_LE(b->maximumWidth(), SaveAction::kMaxWidth);
    }
    EXPECT_DOUBLE_EQ(shortOne->labelScale(), 1.0);
    // The scale must reach the font itself, not only the reported number, so the point sizes are
    // compared as well.
    EXPECT_LT(longOne->labelScale(), 1.0);
    EXPECT_LT(longOne->font().pointSizeF(), shortOne->font().pointSizeF());
    // Back to a short label, back to the full size.
    longOne->setLabel(QStringLiteral("OK"));
    EXPECT_DOUBLE_EQ(longOne->labelScale(), 1.0);
    EXPECT_DOUBLE_EQ(longOne->font().pointSizeF(), shortOne->font().pointSizeF());
}

}  // namespace zk
