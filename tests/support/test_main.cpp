// Test entry: an offscreen Qt application so that widgets, timers and
// coroutines work in every test executable. Every test starts from an empty
// registry and the application's first font, palette and style sheet: a test
// that themes the application leaves it so for the next one otherwise.
#include "core/registry.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class FreshRegistry : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override {
        zk::Registry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (qApp->styleSheet() != m_sheet) qApp->setStyleSheet(m_sheet);
        if (QApplication::font() != m_font) QApplication::setFont(m_font);
        if (QApplication::palette() != m_palette) QApplication::setPalette(m_palette);
    }

private:
    const QString m_sheet = qApp->styleSheet();
    const QFont m_font = QApplication::font();
    const QPalette m_palette = QApplication::palette();
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("zemko-tests"));
    QApplication::setApplicationName(QStringLiteral("zemko-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRegistry);
    return RUN_ALL_TESTS();
}
