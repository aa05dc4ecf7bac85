/*
 * Tests how instants, counts and durations become short display texts, and how a millisecond value
 * is read from JSON. The fixture fixes "now" and the local zone in one TimeBasis that is passed to
 * the time functions, so the results do not depend on the machine's clock or zone. Its translator
 * returns keys instead of translated text, which lets a test see the choice that was made. The
 * same translator supplies the language that decides the units for compact counts.
 */
#include "core/text/time_format.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Shows the key with its "n" parameter, so tests see which text was chosen.
class KeyTranslator : public Translator {
public:
    // Read afresh on each call, so a test can switch language by assigning lang while the
    // translator stays bound.
    QString languageCode() const override { return lang; }
    // A key with an "n" parameter comes out as news_time_min(1), so both the key and the number
    // are checked by one comparison.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        return params.contains(QStringLiteral("n"))
                   ? key + QLatin1Char('(') + params.value(QStringLiteral("n")) + QLatin1Char(')')
                   : key;
    }
    QString lang = QStringLiteral("en_US");
};

class TimeFormatTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test binds its own translator and starts
    // again in en_US.
    void SetUp() override { Registry::instance().bind<Translator>(&translator); }

    // Local time is UTC+8; "now" is Wednesday 2025-03-12 10:00 there.
    const QTimeZone zone{8 * 3600};
    const QDateTime now{QDate(2025, 3, 12), QTime(10, 0), zone};
    // Members are initialised in the order they are declared, so zone and now must stay above this
    // line.
    const TimeBasis basis{now, zone};
    KeyTranslator translator;

    // A negative argument gives a time in the future.
    QDateTime ago(qint64 seconds) const { return now.addSecs(-seconds); }
    qint64 ms(const QDateTime& t) const { return t.toMSecsSinceEpoch(); }
};

// The steps change at exactly 60 seconds, one hour, one day and seven days, and amounts are cut,
// not rounded: 86399 seconds are 23 hours. From seven days on a date is shown, with the year only
// if it differs from that of "now". A missing time and an invalid QDateTime both give an empty
// text, and years before 1000 are not padded.
TEST_F(TimeFormatTest, RelativeTime) {
    const std::vector<std::pair<std::optional<QDateTime>, QString>> cases = {
        {std::nullopt, QString()},
        {QDateTime(), QString()},
        {ago(59), QStringLiteral("news_time_now")},
        {ago(-3600), QStringLiteral("news_time_now")},  // in the future
        {ago(60), QStringLiteral("news_time_min(1)")},
        {ago(3599), QStringLiteral("news_time_min(59)")},
        {ago(3600), QStringLiteral("news_time_hour(1)")},
        {ago(86399), QStringLiteral("news_time_hour(23)")},
        {ago(86400), QStringLiteral("news_time_day(1)")},
        {ago(7 * 86400 - 1), QStringLiteral("news_time_day(6)")},
        {ago(7 * 86400), QStringLiteral("03-05")},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 0), zone), QStringLiteral("2024-12-31")},
        {QDateTime(QDate(987, 1, 2), QTime(0, 0), zone), QStringLiteral("987-01-02")},
        // The date as the value carries it: 2025-01-01 02:00 UTC stays January 1st.
        {QDateTime(QDate(2025, 1, 1), QTime(2, 0), QTimeZone::utc()), QStringLiteral("01-01")},
    };
    for (const auto& [time, expected] : cases) {
        EXPECT_EQ(relativeTime(time, basis), expected) << (time ? time->toString(Qt::ISODate).toStdString() : "none");
    }
}

// Below ten units there is one decimal, which is dropped when zero; from ten on the number is
// whole. 9949 is 9.949 and gives 9.9K, while 9950 rounds to 10K. The unit is chosen before
// rounding, so 999999 becomes 1000K and not 1M. Halves need care: the double nearest to 1.15 lies
// just below it and would round down to 1.1. Chinese counts in steps of ten thousand and a hundred
// million, so 9999 is still written out in full there.
TEST_F(TimeFormatTest, CompactCount) {
    const std::vector<std::tuple<qint64, const char*, QString>> cases = {
        {-5, "en_US", QStringLiteral("0")},
        {999, "en_US", QStringLiteral("999")},
        {1000, "en_US", QStringLiteral("1K")},
        {1050, "en_US", QStringLiteral("1.1K")},
        {1150, "en_US", QStringLiteral("1.2K")},  // exact halves go up
        {1250, "en_US", QStringLiteral("1.3K")},
        {9949, "en_US", QStringLiteral("9.9K")},
        {9950, "en_US", QStringLiteral("10K")},
        {15400, "en_US", QStringLiteral("15K")},
        {15500, "en_US", QStringLiteral("16K")},
        {999999, "en_US", QStringLiteral("1000K")},
        {2500000, "en_US", QStringLiteral("2.5M")},
        {std::numeric_limits<qint64>::max(), "en_US", QStringLiteral("9223372036855M")},
        {9999, "zh_CN", QStringLiteral("9999")},
        {10000, "zh_CN", QString::fromUtf8("1万")},
        {12000, "zh_CN", QString::fromUtf8("1.2万")},
        {99999999, "zh_TW", QString::fromUtf8("10000万")},
        {150000000, "zh", QString::fromUtf8("1.5亿")},
        {12000, "ms_MY", QStringLiteral("12K")},
        {12000, "", QStringLiteral("12K")},
    };
    for (const auto& [count, lang, expected] : cases) {
        // Must be set before the call, since compactCount takes the language from the bound
        // translator.
        translator.lang = QString::fromLatin1(lang);
        EXPECT_EQ(compactCount(count), expected) << count << " " << lang;
    }
}

// Calendar days decide, not spans of 24 hours: 23:30 yesterday is only ten and a half hours ago
// but shows its weekday. Weekdays count from Monday as 1, so Tuesday is wk_2. March 6th at
// 10:00:01 is one second short of a week and still gets wk_4; exactly a week back the date is
// shown. The year appears only when it is not the present one.
TEST_F(TimeFormatTest, ChatListTime) {
    const std::vector<std::pair<QDateTime, QString>> cases = {
        {QDateTime(QDate(2025, 3, 12), QTime(0, 5), zone), QStringLiteral("00:05")},
        {QDateTime(QDate(2025, 3, 12), QTime(23, 59), zone), QStringLiteral("23:59")},  // later today
        {QDateTime(QDate(2025, 3, 11), QTime(23, 30), zone), QStringLiteral("wk_2")},   // late yesterday
        {QDateTime(QDate(2025, 3, 6), QTime(10, 0, 1), zone), QStringLiteral("wk_4")},
        {QDateTime(QDate(2025, 3, 5), QTime(10, 0), zone), QStringLiteral("3/5")},   // a week ago, same weekday
        {QDateTime(QDate(2025, 3, 13), QTime(9, 0), zone), QStringLiteral("3/13")},  // future, another day
        {QDateTime(QDate(2026, 1, 2), QTime(9, 0), zone), QStringLiteral("2026/1/2")},
        {QDateTime(QDate(2024, 12, 30), QTime(9, 0), zone), QStringLiteral("2024/12/30")},
        // 2025-03-11 20:00 UTC is 04:00 on the 12th in UTC+8: today.
        {QDateTime(QDate(2025, 3, 11), QTime(20, 0), QTimeZone::utc()), QStringLiteral("04:00")},
        {QDateTime(), QString()},
    };
    for (const auto& [time, expected] : cases) {
        EXPECT_EQ(chatListTime(time, basis), expected) << time.toString(Qt::ISODate).toStdString();
    }
}

// Zero and negative values mean that there is no time and give an empty text, as does a value too
// large for a date. One millisecond is already a real instant, shown as 08:00 on the first day of
// 1970 in UTC+8.
TEST_F(TimeFormatTest, LocalTimeTexts) {
    const qint64 today = ms(QDateTime(QDate(2025, 3, 12), QTime(7, 5), zone));
    const qint64 lastYear = ms(QDateTime(QDate(2024, 1, 2), QTime(23, 9), zone));
    EXPECT_EQ(localTimeText(today, basis), QStringLiteral("2025-03-12 07:05"));
    EXPECT_EQ(localTimeText(lastYear, basis), QStringLiteral("2024-01-02 23:09"));
    EXPECT_EQ(localTimeText(1, basis), QStringLiteral("1970-01-01 08:00"));
    EXPECT_EQ(localTimeText(0, basis), QString());
    EXPECT_EQ(localTimeText(-1, basis), QString());
    EXPECT_EQ(localTimeText(std::numeric_limits<qint64>::max(), basis), QString());

    EXPECT_EQ(localShortTimeText(today, basis), QStringLiteral("07:05"));
    EXPECT_EQ(localShortTimeText(lastYear, basis), QStringLiteral("01-02 23:09"));
    EXPECT_EQ(localShortTimeText(0, basis), QString());
    // The same instant in another zone falls on another day.
    const TimeBasis utcBasis{now, QTimeZone::utc()};
    // 07:05 in UTC+8 is 23:05 of the day before in UTC, while "now" is 02:00 on the 12th there.
    // The time is no longer today, so the short form adds the date.
    EXPECT_EQ(localShortTimeText(today, utcBasis), QStringLiteral("03-11 23:05"));
    EXPECT_EQ(localTimeText(today, utcBasis), QStringLiteral("2025-03-11 23:05"));

    // A positive millisecond value wins over the text. Otherwise the text is used, and its seconds
    // are cut off only if the whole of it has the expected form: a trailing line break or a "T" in
    // the middle leaves it untouched.
    EXPECT_EQ(localTimeOr(today, QStringLiteral("x"), basis), QStringLiteral("2025-03-12 07:05"));
    EXPECT_EQ(localTimeOr(0, QStringLiteral("2025-03-01 12:34:56"), basis), QStringLiteral("2025-03-01 12:34"));
    EXPECT_EQ(localTimeOr(-1, QStringLiteral("2025-03-01 12:34"), basis), QStringLiteral("2025-03-01 12:34"));
    EXPECT_EQ(localTimeOr(0, QStringLiteral("2025-03-01 12:34:56\n"), basis), QStringLiteral("2025-03-01 12:34:56\n"));
    EXPECT_EQ(localTimeOr(0, QStringLiteral("2025-03-01T12:34:56"), basis), QStringLiteral("2025-03-01T12:34:56"));
    EXPECT_EQ(localTimeOr(0, QString(), basis), QString());
}

// Anything that is not a whole number in range reads as 0, which the time functions treat as no
// time. Reals are cut towards zero, so -1.9 gives -1. Texts are trimmed and must be decimal
// integers. The largest unsigned value would turn into -1 in a plain cast, and 1e300 does not fit
// at all, so both need a range check before conversion.
TEST(MsOfTest, ReadsIntegersRealsAndDecimalTexts) {
    const std::vector<std::pair<Json, qint64>> cases = {
        {Json(1700000000123LL), 1700000000123LL},
        {Json(-5), -5},
        {Json(1.9), 1},
        {Json(-1.9), -1},
        {Json("1700000000123"), 1700000000123LL},
        {Json(" 42 "), 42},
        {Json("abc"), 0},
        {Json("0x1F"), 0},
        {Json("1.5"), 0},
        {Json("99999999999999999999"), 0},
        {Json(std::uint64_t(18446744073709551615ULL)), 0},
        {Json(1e300), 0},
        {Json(), 0},
        {Json::array({1}), 0},
        {Json(true), 0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(msOf(value), expected) << value.dump();
}

// Hours appear from 3600 seconds on, without padding, and are not split into days: 90061 is 25 *
// 3600 + 60 + 1, so 25:01:01. Minutes and seconds have two digits throughout, and a negative
// duration is shown as zero.
TEST(FormatDurationTest, Table) {
    const std::vector<std::pair<qint64, QString>> cases = {
        {0, QStringLiteral("00:00")},        {59, QStringLiteral("00:59")},     {61, QStringLiteral("01:01")},
        {3599, QStringLiteral("59:59")},     {3600, QStringLiteral("1:00:00")}, {36000, QStringLiteral("10:00:00")},
        {90061, QStringLiteral("25:01:01")}, {-5, QStringLiteral("00:00")},
    };
    for (const auto& [seconds, expected] : cases) EXPECT_EQ(formatDuration(seconds), expected) << seconds;
}

}  // namespace
}  // namespace zk
