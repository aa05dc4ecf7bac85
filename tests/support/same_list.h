// Compares two lists element by element. Qt 6.4's QList operator== compares a
// list of numbers, enums or pointers with memcmp, and hands it a null pointer
// for an empty list that never allocated when the other empty one reserved
// room: undefined behaviour that the asan preset's UBSan stops at. Use this
// (EXPECT_TRUE(test::sameList(a, b))) where both sides are computed lists of
// such a type; a literal on one side is never empty and never null.
#pragma once

#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zk::test {

template <typename T>
::testing::AssertionResult sameList(const QList<T>& actual, const QList<T>& expected) {
    if (actual.size() == expected.size() && std::equal(actual.cbegin(), actual.cend(), expected.cbegin()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(std::vector<T>(actual.cbegin(), actual.cend()))
                                         << " is not "
                                         << ::testing::PrintToString(std::vector<T>(expected.cbegin(), expected.cend()));
}

}  // namespace zk::test
