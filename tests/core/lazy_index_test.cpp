/*
 * Checks that LazyIndex finds list entries by key and rebuilds only when told that the list
 * changed. The index is given a pointer to the list, so the list must outlive its use.
 */
#include "core/lazy_index.h"

#include <gtest/gtest.h>

#include <QPair>

namespace zk {
namespace lazy_index_test {

using Entry = QPair<QString, int>;

TEST(LazyIndexTest, LooksUpTheLaterOfTwoEqualKeysAndSeesChangesAfterMarkDirty) {
    QList<Entry> list{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("a"), 3}};
    LazyIndex<Entry> index(&list, [](const Entry& e) { return e.first; });
    // The constructor builds nothing; the first lookup does.
    EXPECT_TRUE(index.stale());
    EXPECT_EQ(index.lookup(QStringLiteral("a"))->second, 3);
    EXPECT_FALSE(index.stale());
    EXPECT_FALSE(index.lookup(QStringLiteral("c")).has_value());

    list.append({QStringLiteral("c"), 4});
    EXPECT_FALSE(index.lookup(QStringLiteral("c")).has_value());  // not rebuilt until told
    index.markDirty();
    EXPECT_EQ(index.lookup(QStringLiteral("c"))->second, 4);

    QList<Entry> other{{QStringLiteral("z"), 9}};
    index.setSource(&other);
    // A new source needs no markDirty(): the entries of the old list are gone at once.
    EXPECT_FALSE(index.lookup(QStringLiteral("a")).has_value());
    EXPECT_EQ(index.lookup(QStringLiteral("z"))->second, 9);
    index.clear();
    EXPECT_TRUE(index.stale());
}

}  // namespace lazy_index_test
}  // namespace zk
