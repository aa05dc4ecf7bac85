// Answers the open step-up dialog's code step as a user would: waits for its
// code field, types the code and submits once the button allows it.
#pragma once

#include "core/registry.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "support/test_util.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {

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

}  // namespace zk::test
