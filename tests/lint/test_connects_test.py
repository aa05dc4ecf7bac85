#!/usr/bin/env python3
"""check_test_connects.py against a small source tree: which lambdas connected
without a context object it refuses (those capturing by reference), and what
it leaves (a context given, captures by value or of this, QCoro's connect,
old-style connects, comments and strings, the peer's own program).
Usage: test_connects_test.py <scripts dir>
"""
import pathlib
import sys
import tempfile

from lint_harness import faulty_then_clean, tally, write_tree

BAD = r'''
TEST(RelayTest, Echo) {
    Rig rig;
    QList<int> tags;
    QObject::connect(&rig.relay, &Relay::published, [&](const QString&, int tag) { tags << tag; });  // 5
    int n = 0;
    connect(button, &QPushButton::clicked, [&n] { ++n; });                                          // 7
    QObject::connect(timer, &QTimer::timeout,                                                        // 8
                     [=, &n] { n += step; });
    QObject::connect(store.get(), &Store::failed, [&, id](const QString& e) { seen[id] = e; });     // 10
    const auto onRow = [&](int row) { rows << row; };
    QObject::connect(model, &Model::changed, onRow);                                                 // 12
    std::function<void()> bump = [&n] { ++n; };
    connect(timer, &QTimer::timeout, std::move(bump));                                               // 14
}
'''

GOOD = r'''
// QObject::connect(&rig.relay, &Relay::published, [&](int tag) { tags << tag; });
TEST(RelayTest, Framed) {
    Rig rig;
    QList<int> tags;
    QObject frame;
    QObject::connect(&rig.relay, &Relay::published, &frame, [&](const QString&, int tag) { tags << tag; });
    auto count = std::make_shared<int>(0);
    QObject::connect(&service, &Service::announced, [count] { ++*count; });
    QObject::connect(&service, &Service::announced, [this] { ++announced; });
    QObject::connect(&service, &Service::announced, [] { qDebug() << "x"; });
    QObject::connect(model, &Model::changed, model, [&](int row) { rows << row; }, Qt::QueuedConnection);
    QCoro::connect(cache->load(key), &ctx, [&] { ++done; });
    QObject::connect(sender, SIGNAL(changed()), receiver, SLOT(update()));
    qDebug() << "connect(a, b, [&] { })";
    flow.connect(peer, [&] { ++n; }, 3);
    t->connect(&x, [&] { ++n; });
    auto m = [&](int v) { return v; };
    QObject::connect(&slider, &QSlider::valueChanged, &slider, m);
    auto count2 = std::make_shared<int>(0);
    auto tally = [count2] { ++*count2; };
    QObject::connect(&service, &Service::announced, tally);
    QObject::connect(&service, &Service::announced, &QCoreApplication::quit);
}
TEST(RelayTest, SameNameByValueLater) {
    auto onRow = [rows = std::make_shared<QList<int>>()](int row) { *rows << row; };
    QObject::connect(model, &Model::changed, onRow);
}

'''

PEER = r'''
int main() {
    ImFriend imFriend;
    QObject::connect(&imFriend, &ImFriend::wrote, [&imFriend](const QString& sn) { print(imFriend.of(sn)); });
}
'''


def main():
    script = pathlib.Path(sys.argv[1]) / "check_test_connects.py"
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "tests"
        write_tree(src, {"services/bad_test.cpp": BAD, "services/good_test.cpp": GOOD, "peer/main/main.cpp": PEER})
        failures = faulty_then_clean(script, src, src / "services/bad_test.cpp", r"tests/([\w/.]+):(\d+): ",
                                     [("services/bad_test.cpp", n) for n in (5, 7, 8, 10, 12, 14)])
    return tally(2, failures)


if __name__ == "__main__":
    sys.exit(main())
