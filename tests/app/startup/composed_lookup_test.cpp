// The composed tests' control look-up: a page that rebuilds its controls while
// a test waits for one to be enabled deletes the one the test saw first, so
// the look-up hands over the control shown at the end of the wait.
#include "support/composed_app_test.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace composed_lookup_test {

// A page of one button named "go", rebuilt the way the app's pages do it:
// the old page leaves the stack and is deleted later, a new one comes in.
class RebuiltPage {
public:
    RebuiltPage() {
        auto* box = new QVBoxLayout(&root);
        box->addWidget(stack);
        rebuild(false);
        root.show();
    }
    void rebuild(bool enabled) {
        while (stack->count() > 0) {
            QWidget* old = stack->widget(0);
            stack->removeWidget(old);
            old->deleteLater();
        }
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        current = new QPushButton(QStringLiteral("go"));
        current->setObjectName(QStringLiteral("go"));
        current->setEnabled(enabled);
        QObject::connect(current, &QPushButton::clicked, current, [this] { ++clicks; });
        col->addWidget(current);
        stack->addWidget(page);
        stack->setCurrentWidget(page);
    }
    QWidget root;
    QStackedWidget* stack = new QStackedWidget;
    QPointer<QPushButton> current;
    int clicks = 0;
};

TEST(ComposedLookupTest, AControlRebuiltWhileDisabledIsFoundAnewOnceEnabled) {
    RebuiltPage page;
    const QPointer<QPushButton> first = page.current;
    ASSERT_TRUE(first);
    // The state that enables it arrives later, on the event loop, with a rebuild.
    QTimer::singleShot(0, &page.root, [&page] { page.rebuild(false); });
    QTimer::singleShot(0, &page.root, [&page] { page.rebuild(true); });
    QPushButton* button = test::enabledIn<QPushButton>(&page.root, QStringLiteral("go"), 10000);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, page.current.data());
    // The first button is gone by the time the enabled one is handed over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    button->click();
    EXPECT_EQ(page.clicks, 1);
}

TEST(ComposedLookupTest, AControlThatStaysDisabledOrIsGoneGivesNone) {
    RebuiltPage page;
    EXPECT_EQ(test::enabledIn<QPushButton>(&page.root, QStringLiteral("go"), 0), nullptr);
    EXPECT_EQ(test::enabledIn<QPushButton>(&page.root, QStringLiteral("other"), 0), nullptr);
    page.rebuild(true);
    page.current->hide();
    EXPECT_EQ(test::enabledIn<QPushButton>(&page.root, QStringLiteral("go"), 0), nullptr) << "a hidden one is not shown";
    EXPECT_EQ(test::enabledIn<QPushButton>(nullptr, QStringLiteral("go"), 0), nullptr);
}

}  // namespace composed_lookup_test
}  // namespace zk
