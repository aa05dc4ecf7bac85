/*
 * Checks the colour roles of the skins, the palette and style sheet built from them, and the
 * Themes object that stores the chosen skin. One table of roles serves two tests: exact values for
 * the light and dark skins, then validity in every skin. The style sheet tests put the sheet on
 * real widgets and polish them without showing a window. The fixture at the end points the
 * key-value store at a temporary folder, so that a choice can be written, reloaded and damaged
 * there.
 */
#include "themes/themes.h"

#include "core/kv_box.h"
#include "core/registry.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zk {
namespace themes_test {

using Role = std::function<QColor(const ThemeColor&)>;

// One role with its two expected values, packed as 0xAARRGGBB: 0xA0000000 is black at alpha 160. A
// std::function takes a pointer to a const getter as well as a lambda, so the getters of
// ThemeColor go into the table directly.
struct RoleCase {
    const char* name;
    Role get;
    QRgb light;  // expected in the light skin (c = opaque black)
    QRgb dark;   // expected in the dark skin (c = white at alpha 0xB3)
};

const std::vector<RoleCase>& roleCases() {
    static const std::vector<RoleCase> cases{
        {"muted", &ThemeColor::muted, 0xA0000000, 0xC8FFFFFF},
        {"onSurfaceFaint", &ThemeColor::onSurfaceFaint, 0x99000000, 0x99FFFFFF},
        {"divider", &ThemeColor::divider, 0x26000000, 0x26FFFFFF},
        {"metaOnTheirs", &ThemeColor::metaOnTheirs, 0xCC000000, 0xCCFFFFFF},
        {"unreadMuted", &ThemeColor::unreadMuted, 0x80000000, 0x80FFFFFF},
        {"onPrimary", &ThemeColor::onPrimary, 0xFFFFFFFF, 0xFF000000},
        {"metaOnMine", &ThemeColor::metaOnMine, 0xB8FFFFFF, 0xB8000000},
        {"fieldFill", &ThemeColor::fieldFill, 0xFFEBEBEB, 0xFF4D4D4D},
        {"chatBg", &ThemeColor::chatBg, 0xFFEFEFEF, 0xFF1C1C1C},
        {"shadow", &ThemeColor::shadow, 0x28000000, 0xFF000000},
        {"dangerAction", &ThemeColor::dangerAction, 0xFFBC2323, 0xFFFF6B6B},
        {"dangerBg", &ThemeColor::dangerBg, 0x1F780000, 0x47780000},
        {"warnBg", &ThemeColor::warnBg, 0x26FF7800, 0x47FF7800},
        {"cameraMask", &ThemeColor::cameraMask, 0x8C000000, 0x8C000000},
        {"avatarBg", &ThemeColor::avatarBg, 0x1F000000, 0x38FFFFFF},
        {"oauthLogoBg", &ThemeColor::oauthLogoBg, 0x1F000000, 0xFFF2F2F2},
        {"tilePinned", &ThemeColor::tilePinned, 0x0D000000, 0x1FFFFFFF},
        {"link", &ThemeColor::link, 0xFF000078, 0xFF9E9ECC},
        {"surface", &ThemeColor::surface, 0xFFFFFFFF, 0xFF2C2C2C},
        {"warnText", &ThemeColor::warnText, 0xFFA34A00, 0xFFFFB454},
        {"successText", &ThemeColor::successText, 0xFF1E7A34, 0xFF6FD08C},
    };
    return cases;
}

// Compares packed 8-bit values, since QColor's own equality also looks at the colour spec and at
// 16-bit components. The message repeats the actual value in hex, to be read against the table.
TEST(ThemeColorTest, RolesOfTheLightAndDarkSkins) {
    const ThemeColor& light = ThemeColor::of(Skins::light);
    const ThemeColor& dark = ThemeColor::of(Skins::dark);
    for (const RoleCase& r : roleCases()) {
        EXPECT_EQ(r.get(light).rgba(), r.light) << r.name << " light " << std::hex << r.get(light).rgba();
        EXPECT_EQ(r.get(dark).rgba(), r.dark) << r.name << " dark " << std::hex << r.get(dark).rgba();
    }
}

TEST(ThemeColorTest, EverySkinDefinesEveryRole) {
    for (Skins skin : allSkins()) {
        const ThemeColor& tc = ThemeColor::of(skin);
        // Compares addresses, not values: callers may hold the reference because a second call
        // gives the same object.
        EXPECT_EQ(&tc, &ThemeColor::of(skin));  // made once
        EXPECT_EQ(tc.name(), skinName(skin));
        EXPECT_EQ(skinByName(tc.name()), skin);
        EXPECT_EQ(tc.primaryRgba(), skinPrimary(skin));
        for (const RoleCase& r : roleCases()) EXPECT_TRUE(r.get(tc).isValid()) << r.name;
        // Roles derived from c keep its hue and change only the alpha.
        EXPECT_EQ(tc.divider().rgb(), tc.primary().rgb());
        // The same numbers as the "muted" row of the table: 0xC8 is 200 for dark, 0xA0 is 160 for
        // the others.
        EXPECT_EQ(tc.muted().alpha(), skin == Skins::dark ? 200 : 160);
        // Every coloured light skin is dark enough for white text on it.
        if (!tc.isDark()) {
            EXPECT_EQ(tc.onPrimary(), QColor(Qt::white)) << tc.name().toStdString();
            EXPECT_EQ(tc.surface(), QColor(Qt::white));
        }
        const ThemeData& data = themeDataOf(skin);
        EXPECT_EQ(&data, &themeDataOf(skin));
        EXPECT_EQ(data.color, tc);
        EXPECT_EQ(data.palette.color(QPalette::Active, QPalette::Window), tc.surface());
        EXPECT_EQ(data.palette.color(QPalette::Active, QPalette::Text), tc.primary());
        EXPECT_EQ(data.palette.color(QPalette::Active, QPalette::HighlightedText), tc.onPrimary());
        EXPECT_TRUE(data.styleSheet.contains(theme_colors::css(tc.primaryRgba())));
        // This rule is what gives the polished button its height of at least 46 in
        // StyleSheetParsesForEverySkin.
        EXPECT_TRUE(data.styleSheet.contains(QStringLiteral("min-height: 46px")));
        EXPECT_EQ(data.fontFamilies.first(), QStringLiteral("PingFang SC"));
        EXPECT_EQ(data.font().families().last(), QStringLiteral("WenQuanYi Micro Hei"));
    }
    // An unknown name gives no skin rather than a default; the fallback to light is checked on
    // Themes below.
    EXPECT_FALSE(skinByName(QStringLiteral("purple")));
}

// Light's primary is 0xFF000000 and dark's 0xB3FFFFFF. At 0.25 the alpha is 255 - 76 * 0.25 = 236
// (0xEC) and each channel 63.75, rounded to 64 (0x40). Name and flag cannot be blended, so they
// switch at 0.5 itself, not after it. A NaN position must give the same result as 1.0.
TEST(ThemeColorTest, LerpTakesNameAndFlagFromTheOtherFromHalfway) {
    const ThemeColor& light = ThemeColor::of(Skins::light);
    const ThemeColor& dark = ThemeColor::of(Skins::dark);
    struct Case {
        double t;
        QString name;
        bool isDark;
        QRgb primary;
    } cases[] = {
        {0.0, "light", false, 0xFF000000}, {0.25, "light", false, 0xEC404040},       {0.5, "dark", true, 0xD9808080},
        {1.0, "dark", true, 0xB3FFFFFF},   {std::nan(""), "dark", true, 0xB3FFFFFF},
    };
    for (const Case& c : cases) {
        const ThemeColor out = light.lerp(&dark, c.t);
        EXPECT_EQ(out.name(), c.name) << c.t;
        EXPECT_EQ(out.isDark(), c.isDark) << c.t;
        EXPECT_EQ(out.primaryRgba(), c.primary) << c.t << " " << std::hex << out.primaryRgba();
    }
    // With nothing to blend towards, the colour comes back unchanged whatever the position.
    EXPECT_EQ(light.lerp(nullptr, 0.9), light);
}

namespace themes_test_detail {
// A Qt message handler is a plain function pointer and cannot capture, so the messages it collects
// live in this static list.
QStringList& warnings() {
    static QStringList w;
    return w;
}
// Drops debug output alone; information, warnings and worse are kept, and a single one fails the
// skin that caused it.
void collect(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type != QtDebugMsg) warnings() << msg;
}
}  // namespace themes_test_detail

TEST(ThemeDataTest, StyleSheetParsesForEverySkin) {
    for (Skins skin : allSkins()) {
        // The list outlives the loop pass, so the messages of one skin would otherwise be blamed
        // on the next.
        themes_test_detail::warnings().clear();
        // Installed before the widgets exist and put back after their block ends, so that messages
        // from parsing, polishing and destruction are all caught. The old handler is back before
        // the expectations run.
        QtMessageHandler previous = qInstallMessageHandler(&themes_test_detail::collect);
        {
            QWidget root;
            root.setStyleSheet(themeDataOf(skin).styleSheet);
            auto* button = new QPushButton(QStringLiteral("OK"), &root);
            // Set before polishing: Qt does not evaluate property selectors again by itself when a
            // dynamic property changes later.
            button->setProperty("variant", "filled");
            // The widgets are never shown, so the sheet has to be applied by hand before the size
            // hint can reflect it.
            root.ensurePolished();
            button->ensurePolished();
            EXPECT_GE(button->minimumSizeHint().height(), 46);
        }
        qInstallMessageHandler(previous);
        EXPECT_TRUE(themes_test_detail::warnings().isEmpty())
            << skinName(skin).toStdString() << ": "
            << themes_test_detail::warnings().join(QLatin1Char('|')).toStdString();
    }
}

// Every text role the pages set has a colour: a role missing from the sheet
// would draw its text in the plain colour.
TEST(ThemeDataTest, TextRolesOfThePagesHaveTheirColours) {
    struct Case {
        const char* role;
        Role colour;
    };
    // Three role names share the soft colour, so a change to soft() moves them together.
    const Case cases[] = {
        {"secondary", [](const ThemeColor& tc) { return tc.soft(); }},
        {"muted", [](const ThemeColor& tc) { return tc.soft(); }},
        {"soft", [](const ThemeColor& tc) { return tc.soft(); }},
        {"warning", [](const ThemeColor& tc) { return tc.warnText(); }},
    };
    for (Skins skin : allSkins()) {
        const ThemeData data = themeDataOf(skin);
        for (const Case& c : cases) {
            QWidget root;
            root.setStyleSheet(data.styleSheet);
            auto* label = new QLabel(QStringLiteral("text"), &root);
            label->setProperty("textRole", QString::fromLatin1(c.role));
            label->ensurePolished();
            // Polishing writes the sheet's text colour into the label's palette, which lets the
            // test read it without painting.
            EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), c.colour(data.color).rgba())
                << skinName(skin).toStdString() << " " << c.role;
        }
    }
}

// GoogleTest builds a new fixture for each test, so each gets a folder of its own, removed after
// TearDown has run.
class ThemesTest : public ::testing::Test {
protected:
    void SetUp() override {
        KvBox::setDirectory(m_dir.path());
    }
    void TearDown() override {
        // The first test keeps its Themes on the stack, so this also runs with none registered.
        Registry::instance().remove<Themes>({}, true);
    }
    QTemporaryDir m_dir;
};

TEST_F(ThemesTest, PresentSkinIsStoredAndRestoredAfterRestart) {
    {
        Themes themes;
        EXPECT_EQ(themes.current().get(), Skins::light);
        int changes = 0;
        QObject ctx;
        themes.current().changes(&ctx, [&](Skins) { ++changes; });
        themes.updateTheme(Skins::dark);
        themes.updateTheme(Skins::dark);
        // One notification for two equal updates: setting the present skin again is silent, and
        // subscribing did not report the value already there.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(themes.themeColor().name(), QStringLiteral("dark"));
        EXPECT_EQ(&themes.presentTheme(), &themeDataOf(Skins::dark));
        EXPECT_EQ(KvBox::defaultBox().text(Themes::presentKey()), QStringLiteral("dark"));
    }
    // Stands in for a restart: the boxes are closed, so the new Themes has to find "dark" in the
    // store.
    KvBox::closeAll();
    EXPECT_EQ(Themes().current().get(), Skins::dark);

    struct Stored {
        Json value;
        Skins want;
    } stored[] = {{"pink", Skins::pink}, {"purple", Skins::light}, {"", Skins::light}, {42, Skins::light}};
    for (const Stored& s : stored) {
        // Written past updateTheme, which takes a skin and could not store these values. An
        // unknown name, an empty text and a number all fall back to light, and a new Themes is
        // made for each because it picks up the stored value.
        KvBox::defaultBox().put(Themes::presentKey(), s.value);
        EXPECT_EQ(Themes().current().get(), s.want) << s.value.dump();
    }
}

TEST_F(ThemesTest, PresentThemeColorFollowsTheRegisteredThemes) {
    // Nothing is registered yet, and the free function still answers, with the light skin.
    EXPECT_EQ(presentThemeColor().name(), QStringLiteral("light"));
    Themes* themes = Registry::instance().put(std::make_unique<Themes>());
    themes->updateTheme(Skins::green);
    EXPECT_EQ(presentThemeColor().name(), QStringLiteral("green"));
    EXPECT_EQ(presentThemeColor().primaryRgba(), 0xFF1B5E20u);
}

}  // namespace themes_test
}  // namespace zk
