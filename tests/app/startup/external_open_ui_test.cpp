#include "app/startup/ui/external_open_ui.h"

#include "core/translator.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace zk::external_open_ui_test {

TEST(ExternalOpenUiTest, AWebAddressNothingOpenedIsSaidAndARefusedOneNeverReachesTheDesktop) {
    struct Case {
        const char* url;
        bool desktopOpens;
        bool reachesDesktop;
        bool said;
    };
    for (const Case& c : {Case{"https://example.com/a", true, true, false},
                          Case{"https://example.com/a", false, true, true},
                          Case{"http://example.com", false, true, true},
                          Case{"javascript:alert(1)", false, false, false},
                          Case{"file:///etc/passwd", true, false, false}}) {
        QStringList launched, said;
        const UrlLauncher launcher = [&](const QUrl& url) {
            launched << url.toString();
            return c.desktopOpens;
        };
        const bool opened = test::await(
            openInBrowserOrSay(QString::fromLatin1(c.url), launcher, [&](const QString& text) { said << text; }));
        EXPECT_EQ(opened, c.desktopOpens && c.reachesDesktop) << c.url;
        EXPECT_EQ(!launched.isEmpty(), c.reachesDesktop) << c.url;
        EXPECT_EQ(said, c.said ? QStringList{zk::tr(QStringLiteral("external_open_failed"))} : QStringList()) << c.url;
    }
}

}  // namespace zk::external_open_ui_test
