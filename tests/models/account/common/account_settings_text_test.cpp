/*
 * Checks the helpers that turn plain account values into what a settings page shows: countdowns,
 * times, link rows, wallet names and the narrow-layout choice. The time zone and the translation
 * function are passed in, so expected texts do not hang on the machine's zone or on a bound
 * translator. Most cases sit in tables of input and expected result, with the values on both sides
 * of a limit next to each other.
 */
#include "models/account/common/account_settings_text.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(AccountSettingsText, CountdownTable) {
    // Zero and negative seconds give an empty text, and the day part appears from 86400 on. For
    // example, 90061 = 86400 + 3600 + 60 + 1, hence "1d 01:01:01".
    const struct {
        qint64 seconds;
        const char* text;
    } rows[] = {
        {-5, ""},           {0, ""},          {1, "00:00:01"},           {3, "00:00:03"},
        {59, "00:00:59"},   {3600, "01:00:00"}, {86399, "23:59:59"}, {86400, "1d 00:00:00"},
        {90061, "1d 01:01:01"}, {30 * 86400 + 5, "30d 00:00:05"},
    };
    for (const auto& r : rows) EXPECT_EQ(formatCountdown(r.seconds, QStringLiteral("d")), QString::fromLatin1(r.text)) << r.seconds;
}

TEST(AccountSettingsText, NextTimeFromMillisecondsElseTheTextWithoutSeconds) {
    const QTimeZone utc = QTimeZone::utc();
    const TimeBasis basis{QDateTime(QDate(2025, 1, 1), QTime(0, 0), utc), utc};
    UsernameState s;
    s.nextTime = QStringLiteral("2025-01-02 03:04:05");
    EXPECT_EQ(usernameNextTime(s, basis), QStringLiteral("2025-01-02 03:04"));
    s.nextTimeMs = 0;  // not positive: the text still wins
    EXPECT_EQ(usernameNextTime(s, basis), QStringLiteral("2025-01-02 03:04"));
    // Text and milliseconds now name different years, so the result shows which one won. The 7
    // seconds are cut off, not rounded.
    s.nextTimeMs = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), utc).toMSecsSinceEpoch();
    EXPECT_EQ(usernameNextTime(s, basis), QStringLiteral("2026-03-04 05:06"));
}

TEST(AccountSettingsText, LinkRowsInFixedOrderOfKnownProviders) {
    const Json links = parseJson(R"({"bindings": [
        {"provider": "microsoft", "email": "old@x"}, "junk", {"provider": "microsoft", "email": "m@x"},
        {"provider": "apple"}]})").value();
    const QStringList offered{QStringLiteral("github"), QStringLiteral("google"), QStringLiteral("microsoft")};
    // The result follows a fixed order, not that of the offered list, and github is left out
    // although offered. Of the two microsoft entries the later address wins, and the text entry
    // "junk" is skipped.
    const QList<LinkRow> rows = linkRowsOf(offered, std::nullopt, links);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (LinkRow{QStringLiteral("google"), QString(), false, true}));
    // apple: linked but not offered, so not linkable again from here
    EXPECT_EQ(rows[1], (LinkRow{QStringLiteral("apple"), QString(), true, false}));
    EXPECT_EQ(rows[2], (LinkRow{QStringLiteral("microsoft"), QStringLiteral("m@x"), true, true}));
    EXPECT_EQ(rows[2].name(), QStringLiteral("Microsoft"));

    // A web list that leaves a provider out makes it unsupported on this host.
    const QList<LinkRow> web = linkRowsOf(offered, QStringList{QStringLiteral("microsoft")}, Json::object());
    // The google row stays, because it is offered, but cannot be linked; apple is neither offered
    // nor linked here and gets no row.
    ASSERT_EQ(web.size(), 2);
    EXPECT_FALSE(web[0].canLink);
    EXPECT_TRUE(web[1].canLink);
    // A failed list (no map) shows every offered known provider as not linked.
    EXPECT_EQ(linkRowsOf(offered, std::nullopt, Json()).size(), 2);
}

TEST(AccountSettingsText, WalletNameTable) {
    const auto tr = [](const QString& key) { return QStringLiteral("T:") + key; };
    // Source 1 ignores the wallet's own name. Sources 2 and 3 use it, trimmed in the case of "
    // Rabby ", and fall back to their label when it is blank; the unlisted source 7 with no name
    // gets the same label as 2.
    const struct {
        int source;
        const char* wallet;
        const char* name;
    } rows[] = {
        {1, "Rabby", "T:wallet_login_src_local"}, {2, "  Rabby ", "Rabby"}, {2, "  ", "T:wallet_login_src_wc"},
        {3, "", "T:wallet_login_src_injected"},   {3, "Frame", "Frame"},    {7, "", "T:wallet_login_src_wc"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(walletName(WalletLoginRow{QStringLiteral("0x1"), r.source, QString::fromLatin1(r.wallet)}, tr),
                  QString::fromLatin1(r.name));
}

TEST(AccountSettingsText, NarrowRowAtThreeGlyphsOfText) {
    // width - 112 - 0.35 width < 48 * scale  <=>  width < (112 + 48 scale) / 0.65
    EXPECT_FALSE(narrowRow(400, 1.0));  // 400 - 112 - 140 = 148
    // At scale 1.0 the limit is 160 / 0.65 = 246.15, so 246 and 247 lie on either side of it.
    EXPECT_FALSE(narrowRow(247, 1.0));  // 48.55: just enough
    EXPECT_TRUE(narrowRow(246, 1.0));   // 47.9
    EXPECT_TRUE(narrowRow(400, 3.2));   // 148 < 153.6
    // Three times 48 is 144, which still fits into the 148 left at this width.
    EXPECT_FALSE(narrowRow(400, 3.0));
}

}  // namespace zk::test
