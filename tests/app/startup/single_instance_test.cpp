#include "app/startup/single_instance.h"
#include "support/test_util.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace single_instance_test {

TEST(SingleInstanceTest, ASecondStartHandsItsLocationToTheFirst) {
    QTemporaryDir dir;
    SingleInstance first(dir.path(), QStringLiteral("app.sock"));
    ASSERT_TRUE(first.listen());
    // Only the owner may connect.
    EXPECT_EQ(QFileInfo(first.socketPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    QSignalSpy got(&first, &SingleInstance::received);

    SingleInstance second(dir.path(), QStringLiteral("app.sock"));
    EXPECT_FALSE(second.listen());  // the first copy answers
    // handOff blocks until the line is written; the first copy reads it on its loop.
    auto sent = std::async(std::launch::async, [&] { return second.handOff(QStringLiteral("/main/system?x=1")); });
    ASSERT_TRUE(test::spinUntil([&] { return got.count() == 1; }));
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(got.at(0).at(0).toString(), QStringLiteral("/main/system?x=1"));
}

TEST(SingleInstanceTest, NoRunningCopyMeansNoHandOffAndAStaleSocketIsReplaced) {
    QTemporaryDir dir;
    SingleInstance alone(dir.path(), QStringLiteral("app.sock"));
    EXPECT_FALSE(alone.handOff(QStringLiteral("/x"), 200));
    QFile stale(alone.socketPath());  // left by a copy that crashed
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(alone.listen());
}

TEST(SingleInstanceTest, OnlyPlainLocationsAndAppLinksAreAccepted) {
    const struct {
        QString text;
        bool ok;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("/main/system"), true},
        {QStringLiteral("zemko://p/abc"), true},
        {QStringLiteral("ZEMKO:qrlogin:1"), true},
        {QStringLiteral("https://evil.example/"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("/a\u0000b"), false},
        {QStringLiteral("/a\u202eb"), false},
        {QStringLiteral("/") + QString(SingleInstance::kMaxLocationLength, QLatin1Char('a')), false},
    };
    for (const auto& c : cases) EXPECT_EQ(SingleInstance::acceptable(c.text), c.ok) << c.text.toStdString();
}

TEST(SingleInstanceTest, AnUnacceptableOrEndlessMessageIsDropped) {
    QTemporaryDir dir;
    SingleInstance first(dir.path(), QStringLiteral("app.sock"));
    ASSERT_TRUE(first.listen());
    QSignalSpy got(&first, &SingleInstance::received);
    QLocalSocket bad;
    bad.connectToServer(first.socketPath());
    ASSERT_TRUE(bad.waitForConnected(1000));
    bad.write("https://evil.example/\n");
    bad.flush();
    QLocalSocket endless;
    endless.connectToServer(first.socketPath());
    ASSERT_TRUE(endless.waitForConnected(1000));
    endless.write(QByteArray(SingleInstance::kMaxLocationLength * 5, 'a'));
    endless.flush();
    ASSERT_TRUE(test::spinUntil([&] {
        return bad.state() == QLocalSocket::UnconnectedState && endless.state() == QLocalSocket::UnconnectedState;
    }));
    EXPECT_EQ(got.count(), 0);
}

}  // namespace single_instance_test
}  // namespace zk
