#include "features/staff/sysadmin/ui/sys_user_detail_sheets.h"

#include "core/async_util.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace zk {

// The reset offers the creation page's field: a generated password, or one
// typed by the rules; the confirm follows the rules and yields what is shown.
TEST(SysResetSheet, ConfirmsTheGeneratedOrTheTypedPasswordOnlyByTheRules) {
    struct Case {
        const char* name;
        const char* typed;  // null: the generated one
        bool confirms;
    } cases[] = {
        {"generated", nullptr, true},
        {"typed by the rules", "Abcdefg1!", true},
        {"typed without a special character", "Abcdefg1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(420, 820);
        window.show();
        auto host = std::make_unique<OverlayHost>(&window);
        kitPorts().overlay = host.get();
        std::optional<std::optional<QString>> answer;
        auto running = showSysResetSheet(QStringLiteral("Ann")).then([&](std::optional<QString> a) { answer = a; });
        ASSERT_TRUE(test::spinUntil([&] { return window.findChild<QPushButton*>(QStringLiteral("sys_reset_confirm")); }));
        QString expected = window.findChild<QLabel*>(QStringLiteral("generated-pwd"))->text();
        if (c.typed) {
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("pwd-mode")), Qt::LeftButton);
            auto* typed = window.findChild<QLineEdit*>(QStringLiteral("custom-pwd"));
            ASSERT_NE(typed, nullptr);
            EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("sys_reset_confirm"))->isEnabled());
            QTest::keyClicks(typed, QString::fromLatin1(c.typed));
            expected = QString::fromLatin1(c.typed);
        }
        auto* confirm = window.findChild<QPushButton*>(QStringLiteral("sys_reset_confirm"));
        EXPECT_EQ(confirm->isEnabled(), c.confirms);
        QTest::mouseClick(confirm, Qt::LeftButton);
        if (c.confirms) {
            ASSERT_TRUE(test::spinUntil([&] { return answer.has_value(); }));
            EXPECT_EQ(*answer, std::optional<QString>(expected));
        } else {
            EXPECT_FALSE(answer.has_value());
            host->closeTop();
            ASSERT_TRUE(test::spinUntil([&] { return answer.has_value(); }));
            EXPECT_FALSE(answer->has_value());
        }
        kitPorts().overlay = nullptr;
    }
}

}  // namespace zk
