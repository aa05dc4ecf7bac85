/*
 * Checks KvBox against real files in a temporary directory: values that survive closing, integer
 * reads at the limits, and unreadable files that are moved aside. The directory is static state,
 * so the fixture sets it before each test. Tests that need broken or odd contents write
 * default.box.json first and open the default box afterwards.
 */
#include "core/kv_box.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace zk {
namespace {

class KvBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        KvBox::setDirectory(dir.path());
    }
    QTemporaryDir dir;
};

TEST_F(KvBoxTest, ValuesSurviveReopenAndBoxesAreSeparate) {
    KvBox::defaultBox().put(QStringLiteral("locales:present"), "zh_CN");
    KvBox::open(QStringLiteral("langs")).put(QStringLiteral("ms_MY"), Json{{"k", "v"}});
    // This is 2^53 + 1, the first whole number a double cannot hold. Stored as a double it would
    // come back as 9007199254740992.
    KvBox::defaultBox().put(QStringLiteral("n"), 9007199254740993LL);
    KvBox::closeAll();
    EXPECT_EQ(KvBox::defaultBox().text(QStringLiteral("locales:present")), QStringLiteral("zh_CN"));
    EXPECT_EQ(KvBox::defaultBox().integer(QStringLiteral("n")), 9007199254740993LL);
    EXPECT_FALSE(KvBox::defaultBox().contains(QStringLiteral("ms_MY")));
    EXPECT_EQ(KvBox::open(QStringLiteral("langs")).value(QStringLiteral("ms_MY"))["k"], "v");
    EXPECT_TRUE(KvBox::defaultBox().remove(QStringLiteral("n")));
    EXPECT_FALSE(KvBox::defaultBox().get(QStringLiteral("n")));
    const auto perms = QFileInfo(KvBox::defaultBox().filePath()).permissions();
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(KvBoxTest, DamagedFileIsSetAsideNotLost) {
    {
        // The inner block closes the file, which flushes it, before the box reads it.
        QFile f(dir.path() + QStringLiteral("/default.box.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{not json");
    }
    EXPECT_TRUE(KvBox::defaultBox().keys().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/default.box.json.bad")));
    EXPECT_THROW(KvBox::open(QStringLiteral("../x")), std::invalid_argument);
}

TEST_F(KvBoxTest, NumbersOutsideTheIntegerRangeReadAsTheFallback) {
    {
        QFile f(dir.path() + QStringLiteral("/default.box.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 9.3e18 lies just over the qint64 maximum of about 9.22e18, and 18446744073709551615 is
        // 2^64 - 1, which fits unsigned only.
        f.write(R"({"server_time_offset_ms":1e300,"low":-1e300,"over":9.3e18,"huge":18446744073709551615,)"
                R"("max":9223372036854775807,"min":-9223372036854775808,"up":2.9,"down":-2.9,"text":"5"})");
    }
    KvBox& box = KvBox::defaultBox();
    // The string "5" is not parsed as a number, so it gives the fallback like the missing key.
    for (const char* key : {"server_time_offset_ms", "low", "over", "huge", "text", "missing"}) {
        EXPECT_EQ(box.integer(QString::fromLatin1(key), 42), 42) << key;
    }
    EXPECT_EQ(box.integer(QStringLiteral("max")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(box.integer(QStringLiteral("min")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(box.integer(QStringLiteral("up")), 2);
    // Fractions are cut towards zero; rounding down would give -3.
    EXPECT_EQ(box.integer(QStringLiteral("down")), -2);
}

TEST_F(KvBoxTest, TooDeepAFileIsSetAside) {
    {
        QFile f(dir.path() + QStringLiteral("/default.box.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The brackets balance, so this is well-formed JSON and depth is the one reason to refuse
        // it.
        f.write(R"({"a":)" + QByteArray(70000, '[') + QByteArray(70000, ']') + "}");
    }
    EXPECT_TRUE(KvBox::defaultBox().keys().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/default.box.json.bad")));
}

}  // namespace
}  // namespace zk
