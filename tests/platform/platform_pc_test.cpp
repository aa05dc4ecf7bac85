#include "platform/desktop_tray.h"
#include "platform/host_facts.h"
#include "platform/platform_pc.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

class MemorySecureStorage : public SecureKeyStorage {
public:
    QMap<QString, QString> items;
    int writes = 0;
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!items.contains(key)) co_return std::nullopt;
        co_return items.value(key);
    }
    QCoro::Task<> write(QString key, QString value) override {
        ++writes;
        items.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        items.remove(key);
        co_return;
    }
};

class PlatformPcTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    PlatformPC m_pf{nullptr, m_dir.path()};
};

TEST_F(PlatformPcTest, DeviceInfoIsFetchedOnceAndSharedByConcurrentCallers) {
    int queries = 0;
    m_pf.setDeviceQuery([&] {
        ++queries;
        return HostDeviceFacts{QStringLiteral("guid-1"), QStringLiteral("ThinkPad"), QStringLiteral("desk"),
                               QStringLiteral("12")};
    });
    QStringList guids;
    m_pf.setDeviceIdDeriver([&](QString guid) -> QCoro::Task<QString> {
        guids << guid;
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        co_return QString::fromLatin1("id-of-") + guid;
    });
    // Both callers ask before the first fetch has finished.
    std::optional<DeviceInfo> a, b;
    auto ask = [&](std::optional<DeviceInfo>& out) -> QCoro::Task<> { out = co_await m_pf.getDeviceInfo(); };
    auto first = ask(a);
    auto second = ask(b);
    test::await(std::move(second));
    test::await(std::move(first));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(test::await(m_pf.setDeviceInfo()), *a);
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(guids, QStringList{QStringLiteral("guid-1")});
    EXPECT_EQ(*a, (DeviceInfo{QStringLiteral("id-of-guid-1"), 3, QStringLiteral("Linux"), QStringLiteral("ThinkPad"),
                               QStringLiteral("desk"), QStringLiteral("12")}));
}

TEST_F(PlatformPcTest, DeviceInfoFallbacks) {
    m_pf.setDeviceIdDeriver([](QString g) -> QCoro::Task<QString> { co_return g; });
    m_pf.setDeviceQuery([]() -> HostDeviceFacts { throw std::runtime_error("no dmi"); });
    const DeviceInfo failed = test::await(m_pf.getDeviceInfo());
    EXPECT_EQ(failed, (DeviceInfo{QString(), 3, QStringLiteral("Unknown"), QStringLiteral("unknown"),
                                  QStringLiteral("unknown"), QStringLiteral("0.0.0")}));
    PlatformPC noGuid(nullptr, m_dir.path());
    noGuid.setDeviceQuery([] { return HostDeviceFacts{}; });
    const DeviceInfo empty = test::await(noGuid.getDeviceInfo());
    EXPECT_TRUE(empty.deviceId.isEmpty());
    EXPECT_EQ(empty.osName, QStringLiteral("Linux"));
    EXPECT_EQ(empty.osVersion, QStringLiteral("0.0.0"));
}

TEST_F(PlatformPcTest, DeviceKeyIsMadeOnceAndReplacesAnEmptyItem) {
    auto storage = std::make_shared<MemorySecureStorage>();
    storage->items.insert(QStringLiteral("_dk"), QString());
    m_pf.setSecureStorage(storage);
    const QString key = test::await(m_pf.getOrCreateDeviceKey());
    EXPECT_EQ(key.size(), 44);
    EXPECT_EQ(QByteArray::fromBase64(key.toLatin1()).size(), 32);
    EXPECT_EQ(test::await(m_pf.getOrCreateDeviceKey()), key);
    EXPECT_EQ(storage->writes, 1);
}

TEST_F(PlatformPcTest, ImageWithoutACodeAnswersEmpty) {
    EXPECT_EQ(test::await(m_pf.analyzeBarcodesImage(m_dir.filePath(QStringLiteral("missing.png")))), QString());
}

TEST_F(PlatformPcTest, ThisHostsFacts) {
    EXPECT_EQ(m_pf.hostName(), QStringLiteral("linux"));
    EXPECT_FALSE(m_pf.supportsPush());
    EXPECT_EQ(m_pf.pushProvider(), QString());
    EXPECT_FALSE(test::await(m_pf.openPhotoSettings()));
    EXPECT_FALSE(test::await(m_pf.nativeOAuth()));
    const Json in = {{"a", 1}, {"platform", "macos"}, {"b", 2}};
    const Json out = withHostPlatform(in);
    EXPECT_EQ(out.dump(), R"({"a":1,"platform":"linux","b":2})");
    EXPECT_EQ(withHostPlatform(Json{{"a", 1}}).dump(), R"({"a":1,"platform":"linux"})");
    for (const QSize s : {QSize(320, 640), QSize(1920, 1080), QSize()}) EXPECT_EQ(layoutTypeOf(s), 3);
    EXPECT_FALSE(test::await(hostArch()).isEmpty());
}

class FakeShell : public DesktopShellHost {
public:
    QList<DesktopTrayMenu> shown;
    bool autostartAnswer = false;
    QCoro::Task<> showTrayMenu(DesktopTrayMenu menu) override {
        shown << menu;
        co_return;
    }
    QCoro::Task<bool> autostartEnabled() override { co_return autostartAnswer; }
    QCoro::Task<bool> setAutostart(bool) override { co_return autostartAnswer; }
};

TEST(DesktopTrayTest, SendsChangedMenusOnlyWhileReady) {
    auto shell = std::make_shared<FakeShell>();
    QStringList diags;
    // Counts above 99 build the same menu.
    DesktopTray tray(
        shell, [](int n) { return DesktopTrayMenu{std::min(n, 99), QStringLiteral("Zem Ko"), {}, {}}; },
        [&](const QString& what, const QString& code) { diags << what + QLatin1Char(':') + code; });
    test::await(tray.setUnread(3));
    EXPECT_TRUE(shell->shown.isEmpty());  // not ready: stored only
    EXPECT_EQ(tray.unread(), 3);
    tray.setReady(true);
    test::await(tray.setUnread(-5));
    EXPECT_EQ(tray.unread(), 0);
    test::await(tray.setUnread(120));
    test::await(tray.setUnread(150));
    ASSERT_EQ(shell->shown.size(), 2);
    EXPECT_EQ(shell->shown[1].unread, 99);
    tray.setQuitting(true);
    test::await(tray.setUnread(1));
    EXPECT_EQ(shell->shown.size(), 2);
    EXPECT_FALSE(test::await(tray.setAutostart(true)));
    EXPECT_EQ(diags, QStringList{QStringLiteral("autostart_set:on")});
    shell->autostartAnswer = true;
    EXPECT_TRUE(test::await(tray.setAutostart(false)));
    EXPECT_EQ(diags.size(), 1);
}

TEST(WindowForegroundTest, FollowsTheApplicationState) {
    WindowForeground fg;
    EXPECT_TRUE(fg.value().get());
    for (const auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended}) {
        fg.onStateChanged(Qt::ApplicationActive);
        fg.onStateChanged(state);
        EXPECT_FALSE(fg.value().get());
    }
    fg.onStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(fg.value().get());
    EXPECT_EQ(&hostWindowForeground(), &hostWindowForeground());
}

}  // namespace
}  // namespace zk
