/*
 * Checks how a staff account is shown: the badges for its standing, the coloured avatar with its
 * letter, and the drawn row with its tags. The first three tests are tables of cases built by
 * account(), each run under SCOPED_TRACE so that a failure names its case. Colours are read back
 * from a grabbed picture and compared within a tolerance, since the avatar paints itself. The row
 * test keeps one tile alive throughout: it reads the tags before and after the role names load,
 * then shows the tile at two widths and clicks it.
 */
#include "features/staff/sysadmin/ui/sys_user_tile.h"

#include "core/translator.h"
#include "features/staff/sysadmin/sys_users_controller.h"
#include "models/staff/admin/sys_state_labels.h"
#include "support/test_util.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace zk {

namespace {

SysUser account(UserKind kind, qint64 state, SysSetup setup, const QString& name = QStringLiteral("ann")) {
    SysUser u;
    u.sn = 100045;
    u.name = name;
    u.kind = kind;
    u.state = state;
    u.setup = setup;
    return u;
}

// Source-over blending on an opaque base, done by hand so that a translucent expectation can be
// compared with a painted pixel. Black at 12 % over white gives 0 * 0.12 * 255 + 1 * 0.88 * 255 =
// 224.4, so each channel becomes 224. An opaque top comes back unchanged.
QColor over(const QColor& top, const QColor& base) {
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) { return int(std::lround(t * a * 255 + b * (1 - a) * 255)); };
    return QColor(mix(top.redF(), base.redF()), mix(top.greenF(), base.greenF()), mix(top.blueF(), base.blueF()));
}

// The largest difference in one channel, not a sum: (10, 20, 30) against (12, 20, 25) is 5. A
// tolerance of 3 therefore bounds red, green and blue separately. Alpha is ignored, so both
// colours must be blended first.
int distance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

}  // namespace

TEST(UserStatusBadges, EachStandingHasItsBadgesInTheirOrder) {
    struct Mark {
        const char* key;
        BadgeTone tone;
        std::optional<AppIcon> icon;
    };
    struct Case {
        const char* name;
        SysUser user;
        std::vector<Mark> marks;
    } cases[] = {
        {"an active account: none", account(UserKind::staff, 1, SysSetup::none), {}},
        {"the super administrator", account(UserKind::superAdmin, 1, SysSetup::none),
         {{"badge-super", BadgeTone::primary, AppIcon::shield}}},
        {"banned, its set-up pending",
         account(UserKind::staff, 2, SysSetup::pending),
         {{"badge-banned", BadgeTone::critical, std::nullopt},
          {"badge-setup-pending", BadgeTone::neutral, AppIcon::hourglass}}},
        {"frozen, its set-up expired",
         account(UserKind::staff, 3, SysSetup::expired),
         {{"badge-frozen", BadgeTone::warn, std::nullopt}, {"badge-setup-expired", BadgeTone::warn, AppIcon::history}}},
        {"a super administrator in another state keeps its badge first",
         account(UserKind::superAdmin, 3, SysSetup::none),
         {{"badge-super", BadgeTone::primary, AppIcon::shield}, {"badge-frozen", BadgeTone::warn, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        const QList<QWidget*> badges = userStatusBadges(c.user, &parent);
        // Must stop the test rather than just record a failure, because the loop below indexes
        // marks by the badge's position.
        ASSERT_EQ(badges.size(), qsizetype(c.marks.size()));
        for (qsizetype i = 0; i < badges.size(); ++i) {
            auto* badge = qobject_cast<AppBadge*>(badges[i]);
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->objectName(), QString::fromLatin1(c.marks[i].key));
            EXPECT_EQ(badge->tone(), c.marks[i].tone);
            EXPECT_EQ(badge->icon(), c.marks[i].icon);
            EXPECT_FALSE(badge->text().isEmpty());
        }
    }
}

TEST(UserAvatar, TheStateColoursTheCircleAndTheLetter) {
    const ThemeColor& theme = presentThemeColor();
    struct Case {
        const char* name;
        qint64 state;
        bool neutral;  // the text colour at 12 % behind the text colour
        QColor bg;
        QColor fg;
    } cases[] = {
        {"banned", 2, false, theme.dangerBg(), theme.dangerAction()},
        {"frozen", 3, false, theme.warnBg(), QColor(0xFF, 0x78, 0x00)},
        {"active", 1, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserAvatar avatar(account(UserKind::staff, c.state, SysSetup::none, QStringLiteral("  wei ")), 52);
        EXPECT_EQ(avatar.letter(), QStringLiteral("W"));
        // The circle may be translucent, so what shows is its colour mixed with the window colour
        // behind it. Both are taken from the avatar's own palette, which keeps the neutral case
        // right under whichever theme is in force.
        const QColor base = avatar.palette().color(QPalette::Window);
        QColor fg = c.fg;
        QColor bg = c.bg;
        if (c.neutral) {
            fg = avatar.palette().color(QPalette::WindowText);
            bg = fg;
            bg.setAlphaF(0.12);
        }
        // On a high-density screen grab() returns more pixels than the widget's 52 by 52. Scaling
        // back makes the fixed sample points below mean the same place everywhere.
        const QImage shot = avatar.grab().toImage().scaled(52, 52);
        // Above the letter, inside the circle.
        const QColor shownBg = shot.pixelColor(26, 6);
        EXPECT_LE(distance(shownBg, over(bg, base)), 3);
        // The letter: the pixel furthest from the circle's colour.
        QColor letter = shownBg;
        // Scans the middle of the circle, 8 to 43 both ways, and keeps the pixel least like the
        // background. That is the core of a glyph stroke whatever the font's shape is, so no
        // letter position has to be known.
        for (int y = 8; y < 44; ++y) {
            for (int x = 8; x < 44; ++x) {
                if (distance(shot.pixelColor(x, y), shownBg) > distance(letter, shownBg)) letter = shot.pixelColor(x, y);
            }
        }
        // Far looser than the 3 allowed for the flat circle: thin antialiased strokes may never
        // reach the full text colour, even at their darkest pixel.
        EXPECT_LE(distance(letter, over(fg, shownBg)), 24);
    }
}

TEST(UserAvatar, TheLetterIsTheNamesFirstCharacterOrAMark) {
    struct Case {
        const char* name;
        SysUser user;
        QString letter;
    } cases[] = {
        {"trimmed and upper case", account(UserKind::staff, 1, SysSetup::none, QStringLiteral("  bob")), QStringLiteral("B")},
        {"a blank name", account(UserKind::staff, 1, SysSetup::none, QStringLiteral("   ")), QStringLiteral("#")},
        {"a letter with its accent is one character",
         account(UserKind::staff, 1, SysSetup::none, QString::fromUtf8("e\xCC\x81va")), QString::fromUtf8("E\xCC\x81")},
        {"the super administrator shows the shield", account(UserKind::superAdmin, 1, SysSetup::none), QString()},
    };
    // The accent case is an "e" followed by the combining mark U+0301, two QChars in one visible
    // character, so taking only the first QChar would lose the accent. An empty expected letter
    // means that no letter is drawn at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserAvatar(c.user, 40).letter(), c.letter);
    }
}

// The row is drawn, not built of labels and badges: it still shows its
// account, its tags in their order (roles by name once the names are in),
// sizes itself to them and opens the account on a click.
TEST(SysUserRow, ShowsItsAccountAndTagsFollowsTheRoleNamesAndOpensOnAClick) {
    SysUsersDeps deps;
    // The reply names role 2 only. The user below holds 2 and 15, so after loading one tag turns
    // into a name and the other keeps its "#15" form.
    deps.roles = []() -> QCoro::Task<Result> {
        co_return Result::fromMap(Json{{"state", 1}, {"value", {{"roles", Json::array({Json{{"id", 2}, {"name", "Sysadmin"}}})}}}});
    };
    SysUsersController controller(std::move(deps));
    SysUser user = account(UserKind::superAdmin, 3, SysSetup::pending, QStringLiteral("Ann Example"));
    user.roles = {2, 15};
    int opened = 0;
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    // Without margins the tile is exactly as wide as the host, which the wait for a width of 260
    // below relies on. The stretch added after the tile takes the spare height, so the tile can
    // settle at its own heightForWidth.
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* tile = userTile(user, controller, [&opened] { ++opened; });
    column->addWidget(tile);
    column->addStretch(1);
    auto* row = tile->findChild<SysUserRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(tile->objectName(), QStringLiteral("user-100045"));
    EXPECT_EQ(row->name(), QStringLiteral("Ann Example"));
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Ann Example"));
    EXPECT_EQ(row->snText(), zk::tr(QStringLiteral("sn")) + QStringLiteral(" 100045"));
    const QStringList status{zk::tr(QStringLiteral("sys_kind_super")), userStateLabel(3), zk::tr(QStringLiteral("sys_setup_pending"))};
    EXPECT_EQ(row->tagTexts(), status + QStringList({QStringLiteral("#2"), QStringLiteral("#15")}));
    const int before = row->heightForWidth(200);
    test::await(controller.loadRoles());
    EXPECT_EQ(row->tagTexts(), status + QStringList({QStringLiteral("Sysadmin"), QStringLiteral("#15")}));
    EXPECT_TRUE(row->accessibleDescription().contains(QStringLiteral("Sysadmin")));
    // A longer tag: the tags take more room at a narrow width, and wrap there.
    EXPECT_GE(row->heightForWidth(200), before);
    EXPECT_GT(row->heightForWidth(120), row->heightForWidth(400));

    host.resize(420, 400);
    host.show();
    // Layout runs through posted events after show(), so the size is waited for. The elision
    // checks that follow mean something only once the row has its final width.
    ASSERT_TRUE(test::spinUntil([&] { return tile->isVisible() && tile->height() == tile->heightForWidth(tile->width()); }));
    EXPECT_EQ(row->shownName(), row->name());
    // The name gives way to the serial number on a narrow row.
    host.resize(260, 400);
    ASSERT_TRUE(test::spinUntil([&] { return tile->width() == 260 && tile->height() == tile->heightForWidth(260); }));
    EXPECT_NE(row->shownName(), row->name());
    EXPECT_TRUE(row->shownName().endsWith(QStringLiteral("…"))) << row->shownName().toStdString();
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, tile->height() / 2));
    EXPECT_EQ(opened, 1);
}

}  // namespace zk
