#include "display_fixture.h"

#include "platform/channels/screen_host.h"
#include "services/display/desktop_shell_service.h"
#include "services/display/screen_service.h"
#include "support/test_util.h"
#include "services/display/ui/theme_applier.h"
#include "services/display/ui/desktop_privacy_mask.h"
#include "themes/themes.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace zk::display_test {

class PrivacyMaskTest : public DisplayFixture {
protected:
    // A window with a button under the mask; answers how often a click at the
    // button's centre reached it.
    int clicksThrough(DesktopPrivacyMask*& mask, DesktopShellService* shell = nullptr) {
        QWidget window;
        window.resize(300, 200);
        auto* button = new QPushButton(QStringLiteral("pay"), &window);
        button->setGeometry(50, 50, 100, 40);
        mask = new DesktopPrivacyMask(&window, nullptr, shell);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return -1;
        int clicks = 0;
        QObject frame;  // dies before the locals the lambdas below write, and ends their connections
        QObject::connect(button, &QPushButton::clicked, &frame, [&] { clicks++; });
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        m_maskVisible = mask->isVisible();
        m_maskGeometry = mask->geometry();
        return clicks;
    }
    bool m_maskVisible = false;
    QRect m_maskGeometry;
};

TEST_F(PrivacyMaskTest, WithoutDesktopShellNothingIsCovered) {
    DesktopPrivacyMask* mask = nullptr;
    EXPECT_EQ(clicksThrough(mask), 1);
    EXPECT_FALSE(m_maskVisible);
}

TEST_F(PrivacyMaskTest, CoversTheWindowAndSwallowsClicksWhileAsked) {
    auto* shell = Registry::instance().put(std::make_unique<DesktopShellService>(), {}, true);
    shell->privacyMask().set(true);
    DesktopPrivacyMask* mask = nullptr;
    EXPECT_EQ(clicksThrough(mask, shell), 0);
    EXPECT_TRUE(m_maskVisible);
    EXPECT_EQ(m_maskGeometry, QRect(0, 0, 300, 200));

    shell->privacyMask().set(false);
    EXPECT_EQ(clicksThrough(mask, shell), 1);
    EXPECT_FALSE(m_maskVisible);
}

TEST_F(PrivacyMaskTest, AScreenHoldCoversTheWindowOnlyWhileItIsNotTheActiveOne) {
    ScreenHost host;  // the screen channel's native side
    ScreenService screen;
    QWidget window;
    window.resize(300, 200);
    auto* secret = new QLabel(QStringLiteral("receive code 123 456"), &window);
    secret->setGeometry(20, 20, 260, 40);
    auto* mask = new DesktopPrivacyMask(&window, &host.maskRequested());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    auto activate = [](QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
    };
    ASSERT_NO_FATAL_FAILURE(activate(&window));

    auto hold = screen.holdSecure(QStringLiteral("balance_receive"), [] { return true; });
    ASSERT_TRUE(test::spinUntil([&] { return host.maskRequested().get(); }));
    EXPECT_FALSE(mask->covering());  // the user is looking at it
    ASSERT_NO_FATAL_FAILURE(activate(&other));  // focus moves away
    EXPECT_TRUE(mask->covering());
    window.grab().save(test::shotPath(QStringLiteral("privacy_mask_covering")));
    EXPECT_EQ(mask->geometry(), QRect(0, 0, 300, 200));
    ASSERT_NO_FATAL_FAILURE(activate(&window));
    EXPECT_FALSE(mask->covering());
    window.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(mask->covering());
    window.setWindowState(Qt::WindowNoState);
    ASSERT_NO_FATAL_FAILURE(activate(&window));

    hold->release();
    ASSERT_TRUE(test::spinUntil([&] { return !host.maskRequested().get(); }));
    ASSERT_NO_FATAL_FAILURE(activate(&other));
    EXPECT_FALSE(mask->covering());  // nothing sensitive left on screen
}

class ThemeApplierTest : public DisplayFixture {
protected:
    void TearDown() override {
        qApp->setStyleSheet({});
        QApplication::setPalette(QPalette());
        DisplayFixture::TearDown();
    }
};

TEST_F(ThemeApplierTest, AppliesThePresentSkinAndFollowsSwitches) {
    auto* themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
    Rx<QString> language{QStringLiteral("en_US")};
    ThemeApplier applier(*themes, language);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(qApp->styleSheet(), themeDataOf(Skins::light).styleSheet);
    // Outside Chinese only the platform's family: the system's matching finds
    // fallbacks when a character needs one.
    const QStringList plain = QApplication::font().families();
    EXPECT_EQ(plain, appliedFontFamilies(QStringLiteral("en_US")));
    for (const QString& cjk : themeFontFamilies()) EXPECT_FALSE(plain.contains(cjk)) << cjk.toStdString();

    // A Chinese interface adds the Chinese fallbacks in order, after the platform's family.
    language.set(QStringLiteral("zh_CN"));
    const QStringList families = QApplication::font().families();
    const QStringList fallbacks = themeFontFamilies();
    ASSERT_GE(families.size(), fallbacks.size());
    EXPECT_EQ(families.mid(families.size() - fallbacks.size()), fallbacks);
    EXPECT_EQ(families, appliedFontFamilies(QStringLiteral("zh_CN")));

    themes->updateTheme(Skins::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFF2C2C2Cu);
    EXPECT_EQ(qApp->styleSheet(), themeDataOf(Skins::dark).styleSheet);
    // Applying again does not pile up families.
    EXPECT_EQ(QApplication::font().families(), families);

    language.set(QStringLiteral("en_US"));
    EXPECT_EQ(QApplication::font().families(), plain);
}

// Counts the re-polishes a widget gets.
class StyleChanges : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::StyleChange) ++count;
        return false;
    }
};

// A language change only touches the font's families: re-applying the style
// sheet re-polished every widget of the window, the larger part of the switch.
// A text size change scales the application font and the sheet's text sizes.
TEST_F(ThemeApplierTest, ALanguageChangeKeepsTheStyleSheetAndTheTextSizeScalesFontAndSheet) {
    auto* themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
    Rx<QString> language{QStringLiteral("en_US")};
    Rx<double> scale{1.0};
    ThemeApplier applier(*themes, language, &scale);
    const double base = QApplication::font().pointSizeF();
    QLabel label(QStringLiteral("x"));
    label.show();
    StyleChanges changes;
    label.installEventFilter(&changes);

    language.set(QStringLiteral("zh_CN"));
    EXPECT_EQ(QApplication::font().families(), appliedFontFamilies(QStringLiteral("zh_CN")));
    EXPECT_EQ(changes.count, 0) << "a language change re-polished the widgets";

    scale.set(1.5);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), base * 1.5);
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("font-size: 24px")));  // the titles' 16px
    EXPECT_EQ(QApplication::font().families(), appliedFontFamilies(QStringLiteral("zh_CN")));
    EXPECT_GT(changes.count, 0);
    scale.set(1.0);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), base);
}

}  // namespace zk::display_test
