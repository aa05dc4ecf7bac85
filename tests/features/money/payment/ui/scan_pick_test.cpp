/*
 * Stacks two scan pickers on one navigator and checks that each keeps its own registered
 * controller and closes with the first answer it gets. StackNavigator turns a push into a
 * coroutine that sleeps until its own entry is popped, and QuietSource is a camera that stays
 * silent until the test feeds it a code. The test ends the upper picker with a code and the lower
 * one with its manual button, then reads the outcome from the registry, the stack and the two
 * result variables.
 */
#include "features/money/payment/ui/scan_pages.h"

#include "core/keep_captures.h"
#include "core/registry.h"
#include "routing/root_navigator.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QWidget>

#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace scan_pick_test_ns {

// Plain pages on a stack; pop closes the top one with a result.
class StackNavigator : public QObject, public RootNavigator {
    Q_OBJECT
public:
    // Shared, because pop drops the entry from the stack while the suspended pushPlain still has
    // to read done and result from it.
    struct Entry {
        QWidget* page;
        std::any result;
        bool done = false;
    };
    std::vector<std::shared_ptr<Entry>> stack;

    bool canPop() const override { return !stack.empty(); }
    bool pop(std::any result) override {
        if (stack.empty()) return false;
        auto e = stack.back();
        stack.pop_back();
        // Result and done are set before the signal: a push woken by changed tests done at once
        // and would go back to sleep if it were still false.
        e->result = std::move(result);
        e->done = true;
        Q_EMIT changed();
        return true;
    }
    // Runs up to its first co_await inside the call, so the entry is on the stack when the caller
    // gets the task back. One changed signal serves the whole stack: popping the upper page wakes
    // the lower push too, which finds its own done still false and waits again.
    QCoro::Task<std::any> pushPlain(QString, std::any, QWidget* page, std::function<void()> onDisposed) override {
        auto e = std::make_shared<Entry>(Entry{page, {}});
        stack.push_back(e);
        while (!e->done) co_await qCoro(this, &StackNavigator::changed);
        // Later, as the window does: the pop may come from the page's own button.
        page->deleteLater();
        // deleteLater has merely queued the deletion, so the page still exists while this callback
        // runs.
        if (onDisposed) onDisposed();
        std::any result = e->result;
        co_return result;
    }

Q_SIGNALS:
    void changed();
};

class QuietSource : public ScanSource {
public:
    Rx<ScanSourceState> st;
    QCoro::Task<> start() override { co_return; }
    QCoro::Task<> stop() override { co_return; }
    QCoro::Task<> dispose() override { co_return; }
    QCoro::Task<> toggleTorch() override { co_return; }
    QCoro::Task<> switchCamera() override { co_return; }
    std::function<QCoro::Task<bool>()> openSettings() override { return {}; }
    QWidget* buildPreview(QWidget* parent) override { return new QWidget(parent); }
    const Rx<ScanSourceState>& state() const override { return st; }
    void read(const QString& t) { Q_EMIT code(t); }
};

}  // namespace scan_pick_test_ns

using scan_pick_test_ns::QuietSource;
using scan_pick_test_ns::StackNavigator;

TEST(ScanPickTest, StackedPickersKeepTheirOwnControllersAndCloseOnce) {
    StackNavigator nav;
    Registry& reg = Registry::instance();
    reg.bind<RootNavigator>(&nav);
    // Borrowed pointers in opening order: index 0 is the lower picker's camera, index 1 the upper
    // one's.
    std::vector<QuietSource*> sources;
    ScanPickService picker(reg, [&] {
        ScanDeps d;
        d.createSource = [&](bool) {
            auto s = std::make_unique<QuietSource>();
            sources.push_back(s.get());
            return s;
        };
        return d;
    });
    std::optional<QString> lower, upper;
    bool lowerDone = false, upperDone = false;
    // The task outlives the call that starts it, so label is taken by value and the answers go out
    // through pointers to locals that live to the end of the test.
    auto run = keepCaptures([&picker](bool barcodes, QString label, std::optional<QString>* out, bool* done) -> QCoro::Task<> {
        *out = co_await picker.pickScanValue(barcodes, label);
        *done = true;
    });
    // Neither task is awaited here: both stop inside pushPlain, which is why two pages and two
    // sources can be checked without running the event loop.
    auto t1 = run(true, QStringLiteral("Type it"), &lower, &lowerDone);
    auto t2 = run(false, QString(), &upper, &upperDone);
    ASSERT_EQ(nav.stack.size(), 2u);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(reg.isRegistered<ScanController>(QStringLiteral("scan_pick_1")));
    EXPECT_TRUE(reg.isRegistered<ScanController>(QStringLiteral("scan_pick_2")));
    EXPECT_NE(&reg.find<ScanController>(QStringLiteral("scan_pick_1")),
              &reg.find<ScanController>(QStringLiteral("scan_pick_2")));

    // The upper one reads a code: it closes with it; the lower one keeps scanning.
    sources[1]->read(QStringLiteral("otpauth://totp/x"));
    ASSERT_TRUE(test::spinUntil([&] { return upperDone; }));
    EXPECT_EQ(upper, QStringLiteral("otpauth://totp/x"));
    EXPECT_FALSE(reg.isRegistered<ScanController>(QStringLiteral("scan_pick_2")));
    EXPECT_TRUE(reg.isRegistered<ScanController>(QStringLiteral("scan_pick_1")));
    EXPECT_FALSE(lowerDone);

    // Manual first, then a code: one close, with the manual value.
    auto* manual = nav.stack.back()->page->findChild<QAbstractButton*>(QStringLiteral("scan_pick_manual"));
    ASSERT_TRUE(manual);
    manual->click();
    sources[0]->read(QStringLiteral("later"));
    ASSERT_TRUE(test::spinUntil([&] { return lowerDone; }));
    EXPECT_EQ(lower, ScanPicker::scanPickManual());
    EXPECT_TRUE(nav.stack.empty());
    EXPECT_FALSE(reg.isRegistered<ScanController>(QStringLiteral("scan_pick_1")));
    // The registry was given the address of a local, so the binding must go before nav does.
    reg.remove<RootNavigator>();
}

}  // namespace zk

#include "scan_pick_test.moc"
