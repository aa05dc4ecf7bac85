// Answers the open step-up dialog's code step as a user would: waits for its
// code field, types the code and submits once the button allows it.
#pragma once

#include "core/registry.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace zk::test {

// Waits until the step-up dialog asks for its code: what the server is to do
// with the verified request can be set up before it is sent.
inline void awaitStepUpCode() {
    ASSERT_TRUE(spinUntil([&] {
        auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
        return d && d->view() && d->view()->findChild<QLineEdit*>(QStringLiteral("verify_code_input"));
    }, 10000));
}

inline void answerStepUpCode(const QString& code) {
    ValidateView* v = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
        v = d ? d->view() : nullptr;
        if (v) v->flush();
        return v && v->isVisible() && v->findChild<QLineEdit*>(QStringLiteral("verify_code_input"));
    }, 10000));
    v->findChild<QLineEdit*>(QStringLiteral("verify_code_input"))->setText(code);
    ASSERT_TRUE(spinUntil([&] {
        auto* b = v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
        return b && b->isEnabled();
    }));
    v->findChild<QPushButton*>(QStringLiteral("step_up_submit"))->click();
}

// The dialog's button shows whole, and the dialog does not scroll to reach it:
// looked at as the dialog stands (a flush would rebuild and measure it afresh).
inline void expectVerifyInSight(ValidateView* v) {
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the dialog's queued measure
    auto* scroll = v->findChild<QScrollArea*>(QStringLiteral("step_up_scroll"));
    auto* verify = v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the dialog scrolls";
    const QRect shown(verify->mapTo(scroll->viewport(), QPoint(0, 0)), verify->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
        << "Verify at " << shown.y() << ".." << shown.bottom() << " of " << scroll->viewport()->height();
}

}  // namespace zk::test
