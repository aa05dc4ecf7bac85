#!/usr/bin/env python3
"""check_test_waits.py against a small source tree: which waits it refuses (a
list reached through a call, indexed in a spinUntil predicate that did not
check it first) and what it leaves (a checked list, a local built before the
wait, a map's key, an element of an element, .value(i), a check outside the
predicate, comments and strings).
Usage: test_waits_test.py <scripts dir>
"""
import pathlib
import sys
import tempfile

from lint_harness import faulty_then_clean, tally, write_tree

BAD = r'''
TEST(GroupsTest, Requests) {
    ASSERT_TRUE(test::spinUntil([&] { return shown(name + group->requests().get().first().id); }));       // 3
    ASSERT_TRUE(spinUntil([&] { return page->rows()[2].done; }, 5000));                                     // 4
    ASSERT_TRUE(spinUntil([&] {
        page = tryFind<Page>();
        return page && page->preview()->stores.last().method == 2;                                          // 7
    }));
    EXPECT_TRUE(spinUntil([&] { return model().at(1).key == key; }));                                       // 9
    ASSERT_FALSE(page->rows().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return page->rows().back().done; }));                                       // 11
    ASSERT_TRUE(spinUntil([&] { return lines(me())[0].state == 4 && !lines(me()).isEmpty(); }));           // 12
}
'''

GOOD = r'''
// ASSERT_TRUE(spinUntil([&] { return page->rows().first().done; }));
TEST(GroupsTest, Checked) {
    ASSERT_TRUE(test::spinUntil([&] { return !group->requests().get().isEmpty() && group->requests().get().first().id == id; }));
    ASSERT_TRUE(spinUntil([&] { return page->rows().size() > 2 && page->rows()[2].done; }));
    ASSERT_TRUE(spinUntil([&] { return model().rowCount() > 1 && model().at(1).key == key; }));
    ASSERT_TRUE(spinUntil([&] {
        const auto requests = group->requests().get();
        return !requests.isEmpty() && requests.first().id == id;
    }));
    const QList<Row*> built = rows(5);
    ASSERT_TRUE(spinUntil([&] { return built.last()->paints > 0 && built[0]->paints > 0; }));
    ASSERT_TRUE(spinUntil([&] { return server.bodies[QStringLiteral("/list")].size() == 2; }));
    ASSERT_TRUE(spinUntil([&] { return wallet.signRequest(id)["state"] == 3; }));
    ASSERT_TRUE(spinUntil([&] { return s.at("result") != nullptr; }));
    ASSERT_TRUE(spinUntil([&] { return spy.count() >= 4 && spy.last()[0].toInt() == 2; }));
    ASSERT_TRUE(spinUntil([&] { return ids(page->rows()).value(0) == id; }));
    qDebug() << "spinUntil([&] { return page->rows()[0].done; })";

    EXPECT_EQ(page->rows().first().id, id);
    auto pick = [&] { return page->rows().first(); };
}
'''


def main():
    script = pathlib.Path(sys.argv[1]) / "check_test_waits.py"
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "tests"
        write_tree(src, {"app/bad_test.cpp": BAD, "app/good_test.cpp": GOOD})
        failures = faulty_then_clean(script, src, src / "app/bad_test.cpp", r"tests/([\w/.]+):(\d+): ",
                                     [("app/bad_test.cpp", n) for n in (3, 4, 7, 9, 11, 12)])
    return tally(2, failures)


if __name__ == "__main__":
    sys.exit(main())
