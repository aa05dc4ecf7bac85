/*
 * Checks a byte cache with a fixed budget and the function that counts UTF-8 bytes without
 * encoding. The cache tests fill small budgets with values of known length, so that each put
 * either fits or forces out a predictable key, and then compare the keys left and the total. The
 * length test sets the count against fixed numbers and, for well-formed text, against Qt's
 * encoder.
 */
#include "core/cache/byte_lru.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

QByteArray bytes(int n, char c = 'x') { return QByteArray(n, c); }

TEST(ByteLruTest, EvictsLeastRecentlyUsedWithinBudget) {
    ByteLru lru(10);
    lru.put("a", bytes(6));
    // 6 + 6 = 12 is over the budget of 10, so "a" has to go. The total of 6 shows that values are
    // counted and keys are not.
    lru.put("b", bytes(6));
    EXPECT_FALSE(lru.containsKey("a"));
    EXPECT_TRUE(lru.containsKey("b"));
    EXPECT_EQ(lru.total(), 6);

    ByteLru used(10);
    used.put("a", bytes(4));
    used.put("b", bytes(4));
    // Reading makes "a" the most recent, so when "c" brings the sum to 12 it is "b" that goes,
    // leaving 8.
    ASSERT_TRUE(used.get("a"));
    used.put("c", bytes(4));
    EXPECT_TRUE(used.containsKey("a"));
    EXPECT_FALSE(used.containsKey("b"));
    EXPECT_TRUE(used.containsKey("c"));
    EXPECT_EQ(used.total(), 8);

    // containsKey does not save the oldest entry; get does.
    ByteLru peek(8);
    peek.put("old", bytes(4));
    peek.put("new", bytes(4));
    EXPECT_TRUE(peek.containsKey("old"));
    peek.put("x", bytes(4));
    EXPECT_FALSE(peek.containsKey("old"));
    EXPECT_TRUE(peek.containsKey("new"));
}

TEST(ByteLruTest, OversizedAndExactBudgetPuts) {
    ByteLru lru(10);
    lru.put("k", bytes(3, 'o'));
    lru.put("k", bytes(11));  // too large: the older value stays
    EXPECT_EQ(lru.get("k"), bytes(3, 'o'));
    EXPECT_EQ(lru.total(), 3);

    lru.put("other", bytes(2));
    lru.put("full", bytes(10));  // exactly the budget: everything else goes
    EXPECT_EQ(lru.length(), 1);
    EXPECT_EQ(lru.get("full"), bytes(10));
    EXPECT_EQ(lru.total(), 10);
}

TEST(ByteLruTest, TotalStaysExactAcrossReplaceRemoveClear) {
    ByteLru lru(100);
    lru.put("a", bytes(10));
    lru.put("b", bytes(20));
    lru.put("a", bytes(5));  // replaced with another length
    EXPECT_EQ(lru.total(), 25);
    EXPECT_EQ(lru.length(), 2);
    EXPECT_EQ(lru.remove("b"), bytes(20));
    EXPECT_EQ(lru.remove("b"), std::nullopt);
    EXPECT_EQ(lru.total(), 5);
    EXPECT_EQ(lru.get("missing"), std::nullopt);
    lru.clear();
    EXPECT_EQ(lru.total(), 0);
    EXPECT_EQ(lru.length(), 0);
    // Replacing the most recent key keeps it most recent; the other one is evicted first.
    ByteLru order(10);
    order.put("x", bytes(4));
    order.put("y", bytes(4));
    order.put("x", bytes(4));
    order.put("z", bytes(4));
    EXPECT_TRUE(order.containsKey("x"));
    EXPECT_FALSE(order.containsKey("y"));
}

TEST(Utf8LenTest, CountsLikeTheEncoder) {
    // A surrogate without its partner counts as 3 bytes: "a" and a lone half give 1 + 3 = 4, and
    // two halves in the wrong order 3 + 3 = 6, while a proper pair is 4.
    const char16_t loneHigh[] = {u'a', 0xD83D};
    const char16_t loneLow[] = {0xDE00, u'b'};
    const char16_t swapped[] = {0xDE00, 0xD83D};
    const struct {
        QString text;
        qint64 want;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 3},
        {QString(QChar(0x00E9)), 2},
        {QString(QChar(0x4E2D)), 3},
        {QString::fromUcs4(U"\U0001F600"), 4},
        {QString(reinterpret_cast<const QChar*>(loneHigh), 2), 4},
        {QString(reinterpret_cast<const QChar*>(loneLow), 2), 4},
        {QString(reinterpret_cast<const QChar*>(swapped), 2), 6},
        {QStringLiteral("a\u00e9\u4e2d") + QString::fromUcs4(U"\U0001F600"), 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8Len(c.text), c.want) << c.text.toStdString();
        // Well-formed texts agree with the real encoder.
        bool wellFormed = true;
        for (qsizetype i = 0; i < c.text.size(); ++i) {
            const QChar ch = c.text[i];
            // Steps over the low half too, or the next round would take it for a lone one.
            if (ch.isHighSurrogate() && i + 1 < c.text.size() && c.text[i + 1].isLowSurrogate()) { ++i; continue; }
            if (ch.isSurrogate()) wellFormed = false;
        }
        if (wellFormed) EXPECT_EQ(utf8Len(c.text), c.text.toUtf8().size());
    }
}

}  // namespace
}  // namespace zk
