// The window phase builds on the first phase's parts: a composition that
// lacks one fails naming it, rather than leaving a page out without a word.
#include "app/startup/app_startup.h"
#include "app/startup/startup_part.h"
#include "support/composed_app_test.h"

#include <functional>

#include <gtest/gtest.h>

namespace zk {
namespace startup_parts_test {

class StartupPartsTest : public test::ComposedAppTest {};

TEST_F(StartupPartsTest, AMissingPartFailsTheWindowPhaseNamingIt) {
    struct Case {
        const char* name;
        std::function<void(StartupServices&)> drop;
    } cases[] = {
        {"im.opener", [](StartupServices& app) { app.im.opener = nullptr; }},
        {"im.service", [](StartupServices& app) { app.im.service = nullptr; }},
        {"im.groupKeys", [](StartupServices& app) { app.im.groupKeys = nullptr; }},
        {"im.pairing", [](StartupServices& app) { app.im.pairing = nullptr; }},
        {"wallet.stores", [](StartupServices& app) { app.wallet.stores = nullptr; }},
        {"walletExt.sweep", [](StartupServices& app) { app.walletExt.sweep = nullptr; }},
        {"walletSetup.stash", [](StartupServices& app) { app.walletSetup.stash = nullptr; }},
        {"balance.uncertain", [](StartupServices& app) { app.balance.uncertain = nullptr; }},
        {"diag.reports", [](StartupServices& app) { app.diag.reports = nullptr; }},
        {"display.screenHost", [](StartupServices& app) { app.display.screenHost = nullptr; }},
    };
    for (const Case& c : cases) {
        StartupServices app = test::await(AppStartup::init());
        c.drop(app);
        try {
            composeWindow(app, {});
            ADD_FAILURE() << c.name << ": the window phase ran without it";
        } catch (const StartupPartMissing& e) {
            EXPECT_EQ(e.name(), c.name);
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        closeComposition();
    }
}

TEST_F(StartupPartsTest, EveryPartThereBuildsTheWindow) {
    StartupServices app = test::await(AppStartup::init());
    window = composeWindow(app, {});
    EXPECT_NE(window, nullptr);
}

}  // namespace startup_parts_test
}  // namespace zk
