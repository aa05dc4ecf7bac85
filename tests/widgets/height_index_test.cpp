// The running sums of row heights agree with plain sums after every kind of
// edit: appends, tail and middle removals, inserts anywhere, height changes,
// moves of blocks up and down.
#include "widgets/height_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zk {
namespace {

TEST(HeightIndexTest, SumsAndLookupsFollowEveryEditAsAPlainListWould) {
    // Appends, tail and middle removals, inserts anywhere, height changes and
    // moves, each checked against the plain sums. Heights come from a few
    // values, so moves over rows of the same height happen as well as others.
    HeightIndex index;
    std::vector<int> plain;
    std::mt19937 rng(7);
    const auto check = [&] {
        ASSERT_EQ(index.size(), int(plain.size()));
        int top = 0;
        for (int row = 0; row < int(plain.size()); ++row) {
            ASSERT_EQ(index.topOf(row), top) << row;
            ASSERT_EQ(index.heightAt(row), plain[size_t(row)]);
            if (plain[size_t(row)] > 0) {
                ASSERT_EQ(index.rowAt(top), row);
                ASSERT_EQ(index.rowAt(top + plain[size_t(row)] - 1), row);
            }
            top += plain[size_t(row)];
        }
        ASSERT_EQ(index.total(), top);
        ASSERT_EQ(index.rowAt(top), int(plain.size()));
        ASSERT_EQ(index.rowAt(-5), 0);
    };
    for (int step = 0; step < 1500; ++step) {
        const int n = int(plain.size());
        const int op = int(rng() % 7);
        const int h = int(rng() % 3) * 30;  // zero-height rows included
        if (op == 0 || n == 0) {
            index.insert(n, {h, h + 1});
            plain.insert(plain.end(), {h, h + 1});
        } else if (op == 1) {
            const int at = int(rng() % n);
            index.insert(at, {h});
            plain.insert(plain.begin() + at, h);
        } else if (op == 2) {
            const int at = int(rng() % n);
            index.set(at, h);
            plain[size_t(at)] = h;
        } else if (op == 3) {
            index.remove(n - 1, 1);
            plain.pop_back();
        } else if (op == 4) {
            const int at = int(rng() % n);
            const int count = std::min(n - at, 1 + int(rng() % 3));
            index.remove(at, count);
            plain.erase(plain.begin() + at, plain.begin() + at + count);
        } else {
            // A block to before any row, numbered as before the move (onto itself: nothing).
            const int at = int(rng() % n);
            const int count = std::min(n - at, 1 + int(rng() % 4));
            const int before = int(rng() % (n + 1));
            index.move(at, count, before);
            if (before < at) {
                std::rotate(plain.begin() + before, plain.begin() + at, plain.begin() + at + count);
            } else if (before > at + count) {
                std::rotate(plain.begin() + at, plain.begin() + at + count, plain.begin() + before);
            }
        }
        check();
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace zk
