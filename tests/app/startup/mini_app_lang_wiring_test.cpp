// A mini-app's name as the composed app shows it against the test peer: the
// server names the app in the language of the request, and the services page
// follows the present language, switched while signed in as well.
#include "app/startup/ui/app_composition.h"

#include "core/router/router.h"
#include "locales/locales.h"
#include "routing/app_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/scaled_label.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

class MiniAppLangWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QStringLiteral("1001")); }

    // The name on the tile of the seeded calculator in the user's list ("" while none shows).
    QString calculatorName() const {
        for (QWidget* tile : window->findChildren<QWidget*>(QStringLiteral("services_mine_100001")))
            if (auto* name = tile->findChild<ScaledLabel*>(QStringLiteral("service_tile_name"))) return name->fullText();
        return {};
    }
};

TEST_F(MiniAppLangWiringTest, TheServicesPageNamesAMiniAppInThePresentLanguage) {
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QStringLiteral("1001"), {}));
    ASSERT_FALSE(HasFatalFailure());
    find<Router>().open(routePath(RouteId::homeServices));
    Locales& locales = find<Locales>();
    const struct {
        const char* code;
        const char* name;
    } cases[] = {{"en_US", "Calculator"}, {"zh_CN", "计算器"}, {"ms_MY", "Kalkulator"}, {"en_US", "Calculator"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        locales.updateLocale(QString::fromLatin1(c.code));
        EXPECT_TRUE(test::spinUntil([&] { return calculatorName() == QString::fromUtf8(c.name); }, 15000))
            << calculatorName().toStdString();
    }
}

}  // namespace
}  // namespace zk
