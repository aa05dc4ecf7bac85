#include "core/tiered_list.h"

#include <gtest/gtest.h>

#include <QSharedPointer>

#include <random>
#include <string>

namespace zk {
namespace tiered_list_test {

QList<int> upTo(int n) {
    QList<int> out;
    for (int i = 0; i < n; ++i) out << i;
    return out;
}

template <typename T>
void expectSame(const TieredList<T>& list, const QList<T>& want) {
    ASSERT_EQ(list.size(), want.size());
    EXPECT_EQ(list.toList(), want);
    for (qsizetype i = 0; i < want.size(); ++i) ASSERT_EQ(list.at(i), want.at(i)) << "at " << i;
    EXPECT_EQ(QList<T>(list.begin(), list.end()), want);
}

// Moves within a block, to a neighbouring block and across many, both ways,
// at block edges and at the ends, on lists of one block, a partial last block
// and many blocks; then the same moves again on the turned blocks. Elements
// shifted as bytes (int) and by move (std::string).
TEST(TieredListTest, MovesAsAFlatListWouldAcrossBlockEdges) {
    struct Case {
        int size;
        qsizetype from;
        qsizetype to;
    };
    const std::vector<Case> cases = {
        {1, 0, 0},     {10, 7, 0},     {10, 0, 9},      {64, 63, 0},     {64, 0, 63},    {65, 64, 0},
        {65, 0, 64},   {100, 50, 0},   {100, 99, 63},   {128, 64, 63},   {128, 63, 64},  {300, 150, 0},
        {300, 0, 299}, {300, 299, 1},  {300, 130, 190}, {300, 191, 127}, {5000, 2500, 0}, {5000, 17, 4999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << ": " << c.from << " to " << c.to);
        QList<int> want = upTo(c.size);
        TieredList<int> list(want);
        QList<std::string> wantText;
        for (int v : want) wantText << std::to_string(v);
        TieredList<std::string> text(wantText);
        for (int round = 0; round < 3; ++round) {
            for (const auto& [from, to] : {std::pair{c.from, c.to}, std::pair{c.to, c.from / 2}}) {
                list.move(from, to);
                want.move(from, to);
                ASSERT_NO_FATAL_FAILURE(expectSame(list, want));
                text.move(from, to);
                wantText.move(from, to);
                ASSERT_NO_FATAL_FAILURE(expectSame(text, wantText));
            }
        }
    }
}

// A long run of random edits against a flat list: every read agrees.
TEST(TieredListTest, EditsAgreeWithAFlatListOverALongRandomRun) {
    std::mt19937 random(7);
    QList<int> want;
    TieredList<int> list;
    int next = 0;
    for (int step = 0; step < 20000; ++step) {
        const qsizetype n = want.size();
        const auto pick = [&](qsizetype bound) { return qsizetype(random() % quint32(bound)); };
        switch (n < 3 ? 0 : random() % 6) {
            case 0:
            case 1: {
                const qsizetype at = pick(n + 1);
                want.insert(at, next);
                list.insert(at, next++);
                break;
            }
            case 2: {
                const qsizetype at = pick(n);
                want.removeAt(at);
                list.removeAt(at);
                break;
            }
            case 3: {
                const qsizetype at = pick(n);
                want[at] = next;
                list.replace(at, next++);
                break;
            }
            default: {
                const qsizetype from = pick(n);
                const qsizetype to = pick(n);
                want.move(from, to);
                list.move(from, to);
            }
        }
        if (step % 97 == 0) ASSERT_NO_FATAL_FAILURE(expectSame(list, want)) << "step " << step;
    }
    ASSERT_NO_FATAL_FAILURE(expectSame(list, want));
    EXPECT_EQ(list.removeIf([](int v) { return v % 3 == 0; }), want.removeIf([](int v) { return v % 3 == 0; }));
    ASSERT_NO_FATAL_FAILURE(expectSame(list, want));
    list.remove(1, 5);
    want.remove(1, 5);
    expectSame(list, want);
}

// A copy keeps its elements while the other side writes; a removed element is
// let go once no copy holds it.
TEST(TieredListTest, ACopyKeepsItsElementsWhileTheOtherWritesAndRemovedOnesAreReleased) {
    QList<QSharedPointer<int>> items;
    for (int i = 0; i < 200; ++i) items << QSharedPointer<int>::create(i);
    TieredList<QSharedPointer<int>> list(items);
    const QWeakPointer<int> twenty = items.at(20);
    items.clear();
    {
        const TieredList<QSharedPointer<int>> copy = list;
        list.move(150, 0);
        list.removeAt(21);  // 20, one further down after the move
        EXPECT_EQ(*list.at(0), 150);
        EXPECT_EQ(list.size(), 199);
        EXPECT_FALSE(std::any_of(list.begin(), list.end(), [](const QSharedPointer<int>& p) { return *p == 20; }));
        for (int i = 0; i < 200; ++i) ASSERT_EQ(*copy.at(i), i);
        EXPECT_TRUE(twenty.toStrongRef());
    }
    EXPECT_FALSE(twenty.toStrongRef());
}

}  // namespace tiered_list_test
}  // namespace zk
