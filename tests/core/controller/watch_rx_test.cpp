#include "core/controller/watch_rx.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace zk {
namespace {

void drainEvents() {
    // Queued deliveries need one pass of the loop; two passes make sure nothing
    // else is on its way.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(WatchRxTest, EachChangeIsDeliveredLaterWithTheValueReadAtThatChange) {
    Rx<int> v(0);
    std::vector<int> seen;
    auto cancel = watchRx<int>(v, [&](const int& x) { seen.push_back(x); });
    v.set(1);
    v.set(2);
    v.set(2);  // equal value: no change
    EXPECT_TRUE(seen.empty());  // never inside the code that changed the value
    drainEvents();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    cancel();
}

TEST(WatchRxTest, CancelDropsQueuedDeliveriesAndLaterCallsDoNothing) {
    Rx<QString> v;
    int calls = 0;
    auto cancel = watchRx<QString>(v, [&](const QString&) { ++calls; });
    v.set(QStringLiteral("a"));
    cancel();
    cancel();
    v.set(QStringLiteral("b"));
    drainEvents();
    EXPECT_EQ(calls, 0);
}

TEST(WatchRxTest, CollectionsDeliverEveryWriteAndAGoneContextStopsDelivery) {
    Rx<QList<int>> list;
    std::vector<qsizetype> sizes;
    auto* ctx = new QObject;
    auto cancel = watchRx<QList<int>>(list, [&](const QList<int>& l) { sizes.push_back(l.size()); }, ctx);
    list.update([](QList<int>& l) { l.append(1); });
    list.update([](QList<int>& l) { l.append(2); });
    drainEvents();
    EXPECT_EQ(sizes, (std::vector<qsizetype>{1, 2}));

    list.update([](QList<int>& l) { l.append(3); });
    delete ctx;  // the queued call belongs to a deleted owner
    drainEvents();
    EXPECT_EQ(sizes.size(), 2u);
    cancel();  // safe after the owner is gone
}

}  // namespace
}  // namespace zk
