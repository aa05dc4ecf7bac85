#include "core/controller/controller_test_env.h"
#include "core/controller/ui/form_scope.h"
#include "core/controller/ui/view_scope.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ViewScopeTest : public ::testing::Test {
protected:
    test::ControllerEnv env;
    BaseController a;
    BaseController b;
};

TEST_F(ViewScopeTest, AttachesWhileShownAndMovesBetweenControllers) {
    auto scope = std::make_unique<ViewScope>(&a, new QLabel);
    EXPECT_EQ(a.viewCount(), 1);
    EXPECT_TRUE(a.isScoped());
    scope->setController(&b);
    EXPECT_EQ(a.viewCount(), 0);
    EXPECT_EQ(b.viewCount(), 1);
    scope.reset();
    EXPECT_EQ(b.viewCount(), 0);
}

TEST_F(ViewScopeTest, ControllerGoneBeforeTheViewIsHarmless) {
    auto* c = new BaseController;
    ViewScope scope(c, new QLabel);
    delete c;
    EXPECT_EQ(scope.controller(), nullptr);
}

TEST_F(ViewScopeTest, FormScopeValidatesItsFieldsAndLeavesCleanly) {
    int checked = 0;
    bool firstOk = false;
    auto form = std::make_unique<FormScope>(&a, new QLabel);
    EXPECT_EQ(a.viewCount(), 1);
    form->addValidator(form.get(), [&] {
        ++checked;
        return firstOk;
    });
    form->addValidator(form.get(), [&] {
        ++checked;
        return true;
    });
    EXPECT_FALSE(a.validateForm());
    EXPECT_EQ(checked, 2);  // every field shows its error
    firstOk = true;
    EXPECT_TRUE(a.validateForm());

    // Another scope's provider does not clear this one's.
    FormScope other(&b, new QLabel);
    a.detachForm(other.provider());
    EXPECT_TRUE(a.formProvider().isSet());

    form->setController(&b);
    EXPECT_FALSE(a.formProvider().isSet());
    EXPECT_EQ(a.viewCount(), 0);
    form.reset();
    EXPECT_TRUE(b.validateForm());
    EXPECT_FALSE(b.formProvider().isSet());  // the removed scope took its own provider away
    EXPECT_EQ(b.viewCount(), 1);
}

}  // namespace
}  // namespace zk
