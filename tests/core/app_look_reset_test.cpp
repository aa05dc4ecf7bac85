// The test main puts the application's font, palette and style sheet back after
// each test: a themed page's sizes must not depend on which test ran before.
#include <QApplication>
#include <QFont>
#include <QPalette>

#include <gtest/gtest.h>

namespace zk::app_look_reset_test {

constexpr int kOddPointSize = 41;
const QColor kOddWindow(0x12, 0x34, 0x56);

// The two tests run in this order in one process, as a suite does.
TEST(AppLookReset, AThemingTestChangesTheApplication) {
    QFont font = QApplication::font();
    font.setPointSize(kOddPointSize);
    QApplication::setFont(font);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, kOddWindow);
    QApplication::setPalette(palette);
    qApp->setStyleSheet(QStringLiteral("QWidget { margin: 7px; }"));
    EXPECT_EQ(QApplication::font().pointSize(), kOddPointSize);
}

TEST(AppLookReset, TheNextTestStartsFromTheFirstLook) {
    EXPECT_NE(QApplication::font().pointSize(), kOddPointSize);
    EXPECT_NE(QApplication::palette().color(QPalette::Window), kOddWindow);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

}  // namespace zk::app_look_reset_test
