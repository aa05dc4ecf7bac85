/*
 * Runs the password reset sheet and the handover sheet in a real window and checks what they show,
 * return and leave behind. A sheet appears through the overlay host set in kitPorts(), so each
 * sheet test installs a host first, waits for the sheet's widgets by object name or text, and then
 * clicks as a user would. kitPorts() is shared by the whole process: the overlay pointer and the
 * text scale are put back at the end of each round, so that the next one does not start with a
 * dead host or a leftover size.
 */
#include "features/staff/sysadmin/ui/sys_user_detail_sheets.h"

#include "features/staff/sysadmin/ui/initial_password_field.h"
#include "page_parts/staff/kit/one_time_secret.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "services/clipboard/clipboard_guard.h"
#include "widgets/ui/clamped_label.h"
#include "core/translator.h"

#include "core/async_util.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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
        // Declared after the window, so it is destroyed before the window it was built on.
        auto host = std::make_unique<OverlayHost>(&window);
        kitPorts().overlay = host.get();
        // Two levels: the outer optional tells whether the sheet has answered at all, the inner
        // one whether it gave a password or was dismissed.
        std::optional<std::optional<QString>> answer;
        auto running = showSysResetSheet(QStringLiteral("Ann")).then([&](std::optional<QString> a) { answer = a; });
        ASSERT_TRUE(test::spinUntil([&] { return window.findChild<QPushButton*>(QStringLiteral("sys_reset_confirm")); }));
        // The sheet makes this password itself, so the expected value is read from its label, and
        // before the mode switch below replaces the field.
        QString expected = window.findChild<QLabel*>(QStringLiteral("generated-pwd"))->text();
        if (c.typed) {
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("pwd-mode")), Qt::LeftButton);
            auto* typed = window.findChild<QLineEdit*>(QStringLiteral("custom-pwd"));
            ASSERT_NE(typed, nullptr);
            // Nothing is typed yet, and an empty custom password must not be confirmable. The
            // generated one no longer counts once the mode has changed.
            EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("sys_reset_confirm"))->isEnabled());
            QTest::keyClicks(typed, QString::fromLatin1(c.typed));
            expected = QString::fromLatin1(c.typed);
            // The rule marks under the typed text judge it as the creation page does.
            const bool special = QString::fromLatin1(c.typed).contains(QLatin1Char('!'));
            // Both typed texts meet these four: "Abcdefg1" has eight characters, a capital, small
            // letters and a digit. Only the special character sets them apart, so it alone decides
            // whether the confirm is enabled.
            for (const char* rule : {"sys_pwd_rule_len", "sys_pwd_rule_upper", "sys_pwd_rule_lower", "sys_pwd_rule_digit"})
                EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(rule) + QStringLiteral("-met")), nullptr) << rule;
            EXPECT_NE(window.findChild<QWidget*>(special ? QStringLiteral("sys_pwd_rule_special-met")
                                                         : QStringLiteral("sys_pwd_rule_special-unmet")),
                      nullptr);
        }
        auto* confirm = window.findChild<QPushButton*>(QStringLiteral("sys_reset_confirm"));
        EXPECT_EQ(confirm->isEnabled(), c.confirms);
        // On a disabled button the click does nothing, which is why the rejected case still has no
        // answer below and has to be closed through the host to get one.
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
        // The port holds a bare pointer, and host is destroyed at the end of this round.
        kitPorts().overlay = nullptr;
    }
}

// At a larger text size the sheet's own-sized lines grow with the text around them.
TEST(SysResetSheet, ItsLinesFollowTheTextSize) {
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Set before the sheet is built, so its lines are created at this scale.
        kitPorts().setTextScale(scale);
        QWidget window;
        window.resize(420, 820);
        window.show();
        auto host = std::make_unique<OverlayHost>(&window);
        kitPorts().overlay = host.get();
        auto running = showSysResetSheet(QStringLiteral("Ann"));
        const QString effect = QStringLiteral("\u2022 ") + zk::tr(QStringLiteral("sys_reset_effect_1"));
        QLabel* line = nullptr;
        // The line is found by its full text, bullet included, so the wanted string has to be
        // composed exactly as the sheet does it.
        ASSERT_TRUE(test::spinUntil([&] {
            for (QLabel* l : window.findChildren<QLabel*>())
                if (l->text() == effect) line = l;
            return line != nullptr;
        }));
        // A font that comes from a style sheet is applied only when the widget is polished. The
        // expected size is 13 at scale 1.0 and 20 at 1.5, where 19.5 rounds up.
        line->ensurePolished();
        EXPECT_EQ(line->font().pixelSize(), qRound(13 * scale));
        host->closeTop();
        kitPorts().overlay = nullptr;
        kitPorts().setTextScale(1.0);
    }
}

// The handover's rows keep an underscore (user names, passwords) at every
// text size: the monospace face draws it below its descent at some sizes.
TEST(SysHandoverSheet, AnUnderscoreInARowShowsAtEveryTextSize) {
    for (const double scale : {1.0, 1.1, 1.15, 1.25, 1.35, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE(scale);
        kitPorts().setTextScale(scale);
        SysInfoRow row(QStringLiteral("User name"), QStringLiteral("_"), true);
        // heightForWidth() is negative for a widget whose height does not depend on its width; the
        // size hint's height is used then.
        row.resize(300, row.heightForWidth(300) > 0 ? row.heightForWidth(300) : row.sizeHint().height());
        row.show();
        QCoreApplication::processEvents();
        ClampedLabel* value = row.valueText();
        // Only the value label is drawn, so the row's caption cannot supply the dark pixels. Its
        // size is final because the events were processed after show().
        QImage shot(value->size(), QImage::Format_ARGB32);
        shot.fill(Qt::white);
        value->setColor(Qt::black);
        value->render(&shot);
        bool inked = false;
        // Black text on white: one pixel darker than mid-grey proves the underscore was drawn, and
        // the scan stops there. Had it been cut off below the label's edge, the image would stay
        // white.
        for (int y = 0; y < shot.height() && !inked; ++y)
            for (int x = 0; x < shot.width() && !inked; ++x) inked = qGray(shot.pixel(x, y)) < 128;
        EXPECT_TRUE(inked);
        kitPorts().setTextScale(1.0);
    }
}

// A creation and a reset hand over on the one sheet, only its title tells
// them apart; its copy holds the account and the password, and it leaves the
// clipboard with the sheet, the password zero-filled.
TEST(SysHandoverSheet, ACreationAndAResetHandOverOnTheSameSheet) {
    struct Case {
        const char* name;
        bool reset;
        const char* title;
    } cases[] = {
        {"creation", false, "sys_handover_title"},
        {"reset", true, "sys_handover_title_reset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard outlives the sheet, as the session's does: the sheet's
        // teardown still clears it.
        QString board;
        ClipboardGuard guard;
        // The guard reads and writes this local string in place of the system clipboard. Both
        // functions refer to board, so it is declared before the guard and outlives it.
        guard.setClipboard({[&board]() -> std::optional<QString> { return board; }, [&board](const QString& t) { board = t; }});
        QWidget window;
        window.resize(420, 820);
        window.show();
        auto host = std::make_unique<OverlayHost>(&window);
        kitPorts().overlay = host.get();
        const QString plain = QStringLiteral("Ab3$Ab3$Ab3$Ab3$");
        SysHandover h;
        h.sn = 100045;
        h.uname = QStringLiteral("ann_ops");
        // Building the string from a pointer and a length makes a deep copy. A plain QString copy
        // would share its buffer with plain, which the checks below still need after the secret is
        // wiped.
        h.password = std::make_shared<OneTimeSecret>(QString(plain.constData(), plain.size()));
        h.deadline = QDateTime::fromMSecsSinceEpoch(1767520800000);
        h.reset = c.reset;
        h.clipboard = &guard;
        // Kept because h is moved into the sheet; this second owner lets the test look at the
        // secret after the sheet has closed.
        std::shared_ptr<OneTimeSecret> secret = h.password;
        bool closed = false;
        auto running = showHandover(std::move(h)).then([&] { closed = true; });
        QWidget* sheet = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return sheet = window.findChild<QWidget*>(QStringLiteral("sys_handover_sheet")); }));
        auto* title = sheet->findChild<ClampedLabel*>(QStringLiteral("app_sheet_title_text"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), zk::tr(QString::fromLatin1(c.title)));
        // Everything down to the done button shows without scrolling where the window has room.
        auto* scroll = sheet->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // A scroll bar that has not been laid out also reports a maximum of 0, so the check waits
        // for a viewport with a height and for pending layout events.
        ASSERT_TRUE(test::spinUntil([&] { return scroll->viewport()->height() > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        auto* row = sheet->findChild<SysInfoRow*>(QStringLiteral("sys_handover_pwd_row"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->valueText()->text(), plain);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("sys_handover_copy")), Qt::LeftButton);
        // Looked up within the copied text, not compared with the whole of it, so other lines in
        // the copy do not matter here.
        EXPECT_NE(board.indexOf(zk::tr(QStringLiteral("sys_handover_uname"), {{QStringLiteral("v"), QStringLiteral("ann_ops")}})), -1);
        EXPECT_NE(board.indexOf(zk::tr(QStringLiteral("sys_handover_pwd"), {{QStringLiteral("v"), plain}})), -1);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("sys_handover_done")), Qt::LeftButton);
        // The clipboard and the secret are checked only after the handover task has finished,
        // since the clearing belongs to the sheet's end.
        ASSERT_TRUE(test::spinUntil([&] { return closed; }));
        EXPECT_TRUE(board.isEmpty());
        EXPECT_TRUE(secret->isEmpty());
        kitPorts().overlay = nullptr;
    }
}

}  // namespace zk
