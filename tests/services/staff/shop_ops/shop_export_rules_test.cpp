// The data export's rules: which list elements make a record, when a ready
// file counts as expired and is offered, and the request form's start values,
// its one blocking reason at a time, the data it files in the server's key
// order and the rows of a filed request.
#include "core/translator.h"
#include "models/staff/shop_ops/admin_shop_export.h"
#include "services/staff/shop_ops/shop_export_form_rules.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::shop_export_rules_test {

// Midnight is fixed to UTC so that the expected dates do not depend on the time zone of the
// machine running the test.
QDateTime day(const char* text) {
    return QDateTime(QDate::fromString(QString::fromLatin1(text), Qt::ISODate), QTime(0, 0), QTimeZone::utc());
}

// The text has to end in Z, as ISO text without an offset is read as local time. Fractions of a
// second count too: the .999 used below must survive for one added millisecond to reach the next
// day.
qint64 utcMs(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch(); }

// The exportid decides whether a record exists at all, while a bad instid or requester merely
// empties that field. So {"exportid": 9301, "instid": 0} is kept with an empty instid, and an
// element with a good instid but no exportid is dropped.
TEST(AdminShopPExportTest, ListElementsWithoutAValidIdAreLeftOutAndBadIdsBecomeEmpty) {
    struct Case {
        Json element;
        bool kept;
        const char* instid;
        const char* requester;
    };
    // Ids may arrive as text or as numbers and are held as text. Zero, a sign, letters and a
    // twenty-first digit make an exportid invalid; the leading zero in "07" does the same to an
    // instid.
    const QList<Case> cases = {
        {Json{{"exportid", "9301"}, {"instid", "7301"}, {"requester", 100000000000000048LL}}, true, "7301", "100000000000000048"},
        {Json{{"exportid", 9301}, {"instid", 0}}, true, "", ""},
        {Json{{"exportid", "9301"}, {"instid", "07"}, {"requester", "x"}}, true, "", ""},
        {Json{{"exportid", "12345678901234567890"}}, true, "", ""},  // twenty digits still an id
        {Json{{"exportid", "123456789012345678901"}}, false, "", ""},
        {Json{{"exportid", 0}}, false, "", ""},
        {Json{{"exportid", "abc"}}, false, "", ""},
        {Json{{"exportid", "-5"}}, false, "", ""},
        {Json{{"instid", "7301"}}, false, "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<AdminShopPExport> e = AdminShopPExport::fromJson(c.element);
        // Once this holds, e and kept agree, so a dropped element can skip the field checks and
        // the empty strings in its case are never compared.
        ASSERT_EQ(e.has_value(), c.kept) << c.element.dump();
        if (!e) continue;
        EXPECT_EQ(e->instid, QString::fromLatin1(c.instid)) << c.element.dump();
        EXPECT_EQ(e->requester, QString::fromLatin1(c.requester)) << c.element.dump();
    }
    // Dereferenced without a check, which is fine as long as the element keeps a valid exportid.
    // The kind is given as the text "2" to show that counts and codes are read from text as well
    // as from numbers.
    const AdminShopPExport full = *AdminShopPExport::fromJson(
        Json{{"exportid", "9301"}, {"from", "2026-12-01"}, {"to", "2026-12-07"}, {"error", "too_many"}, {"kind", "2"},
             {"method", 3}, {"state", 3}, {"rows_n", 12}, {"expire_ms", 5000}, {"create_ms", 1000}});
    EXPECT_EQ(full.from, QStringLiteral("2026-12-01"));
    EXPECT_EQ(full.to, QStringLiteral("2026-12-07"));
    EXPECT_EQ(full.error, QStringLiteral("too_many"));
    EXPECT_EQ(full.kind, 2);
    EXPECT_EQ(full.method, 3);
    EXPECT_EQ(full.rows, 12);
    EXPECT_EQ(full.expireMs, 5000);
    EXPECT_EQ(full.createMs, 1000);
}

// The time is passed in instead of being read from the system, so the exact millisecond of expiry
// can be tested.
TEST(AdminShopPExportTest, ExpiryAndTheDownloadFollowTheClock) {
    struct Case {
        qint64 state;
        qint64 rows;
        qint64 expire;
        qint64 now;
        bool expired;
        bool downloadable;
        bool rowsShown;
    };
    // State 3 is a ready file and state 5 one the server has expired. With an expiry of 5000, a
    // ready file can be fetched at 4999 and no longer at 5000. An expiry of 0 means none was set,
    // so even 999999 is not past it. The row count is shown for a ready file even when it is 0,
    // but in state 1 only once it is above 0.
    const QList<Case> cases = {
        {3, 12, 5000, 4999, false, true, true},
        {3, 12, 5000, 5000, true, false, true},  // the expiry itself is past
        {3, 0, 0, 999999, false, false, true},   // ready without an expiry: not expired, nothing to fetch
        {5, 12, 5000, 1000, true, false, true},  // expired on the server whatever the clock says
        {1, 0, 0, 1000, false, false, false},
        {1, 12, 0, 1000, false, false, true},
        {2, 0, 5000, 6000, false, false, false},  // only a ready file runs out
        {4, 0, 5000, 6000, false, false, false},
    };
    for (const Case& c : cases) {
        // Filled field by field instead of through fromJson, so a failure here points at the clock
        // rules and not at the reading of JSON.
        AdminShopPExport e;
        e.exportid = QStringLiteral("1");
        e.state = c.state;
        e.rows = c.rows;
        e.expireMs = c.expire;
        EXPECT_EQ(e.expired(c.now), c.expired) << c.state << " at " << c.now;
        EXPECT_EQ(e.downloadable(c.now), c.downloadable) << c.state << " at " << c.now;
        EXPECT_EQ(e.showsRows(), c.rowsShown) << c.state << " rows " << c.rows;
    }
}

TEST(ShopExportFormTest, StartValuesReadBackWhatIsValidAndTodayIsTheUtcDay) {
    // Near midnight the day is the UTC one: 00:30 on 1 January in Kuala Lumpur
    // (UTC+8) is still 31 December.
    const qint64 lateUtc = utcMs("2026-12-31T23:59:59.999Z");
    // 16:30 UTC plus eight hours is 00:30 on the next day in local time, yet the expected day
    // stays the 31st.
    const qint64 earlyLocal = utcMs("2026-12-31T16:30:00Z");
    EXPECT_EQ(shopExportTodayUtc(lateUtc), day("2026-12-31"));
    EXPECT_EQ(shopExportTodayUtc(earlyLocal), day("2026-12-31"));
    // One millisecond after 23:59:59.999 the UTC day, and here the year, changes.
    EXPECT_EQ(shopExportTodayUtc(lateUtc + 1), day("2027-01-01"));
    struct Case {
        Json initial;
        // The two choices fall back differently: a kind that can't be used becomes no choice at
        // all, which blocks filing until one is picked, while a method that can't be used becomes
        // 0, which stands for all methods.
        std::optional<qint64> kind;
        qint64 method;
        const char* from;
        const char* to;
        const char* merchant;
    };
    // Without usable dates the range ends today and starts six days earlier: 25 to 31 December. A
    // valid end alone moves the start with it, so 2024-02-29 gives 2024-02-23 across a leap day,
    // whereas 2024-02-30 does not exist and falls back to today. A valid start alone is kept and
    // the end is today. The fraction in 3.9 is cut off, giving method 3, and the merchant "0123"
    // is dropped for its leading zero.
    const QList<Case> cases = {
        {Json::object(), std::nullopt, 0, "2026-12-25", "2026-12-31", ""},
        {Json{{"kind", 3}, {"method", 5}, {"from", "2026-01-01"}, {"to", "2026-02-28"}, {"merchantid", "3001"}}, 3, 5,
         "2026-01-01", "2026-02-28", "3001"},
        {Json{{"kind", "2"}, {"method", "4"}}, 2, 4, "2026-12-25", "2026-12-31", ""},
        {Json{{"kind", 0}, {"method", 9}, {"to", "2024-02-30"}}, std::nullopt, 0, "2026-12-25", "2026-12-31", ""},
        {Json{{"kind", "x"}, {"method", "x"}, {"to", "2024-02-29"}}, std::nullopt, 0, "2024-02-23", "2024-02-29", ""},
        {Json{{"kind", 5}, {"method", -1}, {"from", "2026-12-01"}, {"merchantid", "0123"}}, std::nullopt, 0, "2026-12-01",
         "2026-12-31", ""},
        // Numbers beyond 64 bits read as nothing, not as a wrapped or undefined integer.
        {Json{{"kind", 1e300}, {"method", -1e300}}, std::nullopt, 0, "2026-12-25", "2026-12-31", ""},
        {Json{{"kind", 18446744073709551615ULL}, {"method", 3.9}}, std::nullopt, 3, "2026-12-25", "2026-12-31", ""},
    };
    for (const Case& c : cases) {
        // The clock is the last millisecond of 31 December 2026 in UTC, the source of each default
        // end date above.
        const ShopExportForm f = shopExportSetup(c.initial, lateUtc);
        EXPECT_EQ(f.kind, c.kind) << c.initial.dump();
        EXPECT_EQ(f.method, c.method) << c.initial.dump();
        EXPECT_EQ(f.from, day(c.from)) << c.initial.dump();
        EXPECT_EQ(f.to, day(c.to)) << c.initial.dump();
        EXPECT_EQ(f.merchant, QString::fromLatin1(c.merchant)) << c.initial.dump();
    }
    const ShopExportForm empty = shopExportSetup(Json::object(), lateUtc);
    // Both end days count: the 25th to the 31st is seven days, not six.
    EXPECT_EQ(shopExportDays(empty.from, empty.to), 7);
}

// The checks run in the order kind, date order, span, merchant, and the first that fails is the
// one reported. The first case breaks several of them and yields just the kind; with a kind set,
// the same dates and merchant yield the date order.
TEST(ShopExportFormTest, OneBlockingReasonAtATimeInItsOrder) {
    struct Case {
        std::optional<qint64> kind;
        const char* from;
        const char* to;
        const char* merchant;
        const char* field;  // "" when it may be filed
        const char* key;
    };
    // The longest range is 366 days with both ends counted. 31 December 2025 to 31 December 2026
    // is 1 + 365 = 366 and passes; starting one day earlier makes 367. A merchant may be left
    // empty, but "0" is refused here. Spaces are ignored, so " 30 01 " passes as 3001.
    const QList<Case> cases = {
        {std::nullopt, "2026-12-31", "2026-12-01", "0", "kind", "admin_shopexp_err_kind"},  // the first failure only
        {1, "2026-12-31", "2026-12-01", "0", "range", "admin_shopexp_err_order"},
        {1, "2025-12-30", "2026-12-31", "0", "range", "admin_shopexp_err_span"},  // 367 days
        {1, "2025-12-31", "2026-12-31", "", "", ""},                               // 366 days
        {1, "2026-01-01", "2026-12-31", "0", "merchant", "admin_shopexp_err_merchant"},
        {1, "2024-01-01", "2024-12-31", "", "", ""},  // a leap year: exactly 366
        {1, "2026-12-31", "2026-12-31", "", "", ""},  // one day
        {1, "2026-12-01", "2026-12-31", "0123", "merchant", "admin_shopexp_err_merchant"},
        {1, "2026-12-01", "2026-12-31", "12345678901234567890", "", ""},
        {1, "2026-12-01", "2026-12-31", " 30 01 ", "", ""},
    };
    for (const Case& c : cases) {
        ShopExportForm f;
        f.kind = c.kind;
        f.from = day(c.from);
        f.to = day(c.to);
        f.merchant = QString::fromLatin1(c.merchant);
        const std::optional<ShopExportError> e = shopExportCheck(f);
        // An empty field name marks a case that may be filed; there the check must return nothing,
        // and the key is not looked at.
        if (*c.field == '\0') {
            EXPECT_EQ(e, std::nullopt) << c.from << " " << c.to << " " << c.merchant;
            continue;
        }
        // Fatal, because the lines below dereference the error.
        ASSERT_TRUE(e.has_value()) << c.from << " " << c.to << " " << c.merchant;
        EXPECT_EQ(e->field, QString::fromLatin1(c.field)) << c.from << " " << c.to << " " << c.merchant;
        EXPECT_EQ(e->key, QString::fromLatin1(c.key)) << c.from << " " << c.to << " " << c.merchant;
        // Compared with the translator's own result, so the test does not depend on the wording of
        // any language.
        EXPECT_EQ(shopExportErrorText(e->key), zk::tr(e->key));
    }
    // A key that is not one of this form's errors gives an empty text instead of a translation, so
    // messages of another form do not show up here.
    EXPECT_EQ(shopExportErrorText(QStringLiteral("shopops_err_amount")), QString());
    // Dates one day the wrong way round count as 0 days: 30 - 31 + 1.
    ShopExportForm reversed;
    reversed.from = day("2026-12-31");
    reversed.to = day("2026-12-30");
    EXPECT_EQ(shopExportDays(reversed.from, reversed.to), 0);
}

// The dumps are compared as text, so a changed key order fails even if the values are right.
TEST(ShopExportFormTest, TheDataKeepsTheServersKeyOrder) {
    ShopExportForm f;
    f.kind = 4;
    f.method = 2;
    f.from = day("2026-02-01");
    f.to = day("2026-02-28");
    f.merchant = QStringLiteral(" 30 01");
    // The spaces inside and around the merchant are removed before filing: " 30 01" goes out as
    // "3001".
    EXPECT_EQ(shopExportData(f).dump(), R"({"kind":4,"from":"2026-02-01","to":"2026-02-28","method":2,"merchantid":"3001"})");
    f.merchant = QStringLiteral("   ");
    // A merchant of spaces alone counts as empty, and then its key is left out altogether instead
    // of being sent as an empty text.
    EXPECT_EQ(shopExportData(f).dump(), R"({"kind":4,"from":"2026-02-01","to":"2026-02-28","method":2})");
    // What the editor starts from comes back unchanged.
    const Json saved = Json{{"kind", 1}, {"from", "2026-01-05"}, {"to", "2026-01-09"}, {"method", 0}, {"merchantid", "77"}};
    // Both dates are present in the saved data, so the clock given here has no effect on the
    // result. Method 0 must be written out as well, or the two texts would differ.
    EXPECT_EQ(shopExportData(shopExportSetup(saved, utcMs("2026-12-31T10:00:00Z"))).dump(), saved.dump());
}

TEST(ShopExportFormTest, TheFiledRequestsRows) {
    struct Case {
        Json data;
        QString kind;
        QString method;
        QString merchant;
        // True for a real merchant id; the text that stands for all stores is not set in the
        // fixed-width style.
        bool mono;
    };
    // Filed data is shown as it is and not corrected the way the form's start values are. Method 8
    // reads as "other" here, while the form would turn an unknown method into 0; a missing method
    // reads as all methods. The merchant "0" and a missing merchant both mean all stores. The last
    // case has no dates at all and must still give its five rows.
    const QList<Case> cases = {
        {Json{{"kind", 2}, {"from", "2026-12-01"}, {"to", "2026-12-07"}, {"method", 3}, {"merchantid", "3001"}},
         zk::tr(QStringLiteral("admin_shopexp_kind_2")), zk::tr(QStringLiteral("shoppay_kind_3")), QStringLiteral("3001"), true},
        {Json{{"kind", "x"}, {"from", "2026-12-01"}, {"to", "2026-12-07"}, {"merchantid", "0"}},
         zk::tr(QStringLiteral("admin_shopexp_kind_other")), zk::tr(QStringLiteral("admin_shopexp_method_all")),
         zk::tr(QStringLiteral("admin_shopexp_all_stores")), false},
        {Json{{"kind", 9}, {"method", 8}}, zk::tr(QStringLiteral("admin_shopexp_kind_other")),
         zk::tr(QStringLiteral("admin_shopexp_method_other")), zk::tr(QStringLiteral("admin_shopexp_all_stores")), false},
    };
    for (const Case& c : cases) {
        const QList<ShopOpsRow> rows = shopExportRows(c.data);
        // Fatal, since the rows are read by index up to 4 below.
        ASSERT_EQ(rows.size(), 5);
        QStringList labels;
        for (const ShopOpsRow& r : rows) labels << r.labelKey;
        EXPECT_EQ(labels, (QStringList{"admin_shopexp_f_kind", "admin_shopexp_f_range", "admin_shopexp_f_method",
                                       "admin_shopexp_f_merchant", "admin_shopexp_f_note"}));
        EXPECT_EQ(rows[0].value, c.kind) << c.data.dump();
        // The range stays selectable even in the case without dates.
        EXPECT_TRUE(rows[1].selectable);
        EXPECT_EQ(rows[2].value, c.method) << c.data.dump();
        EXPECT_EQ(rows[3].value, c.merchant) << c.data.dump();
        EXPECT_EQ(rows[3].mono, c.mono) << c.data.dump();
        EXPECT_EQ(rows[4].value, zk::tr(QStringLiteral("admin_shopexp_masked_note")));
    }
    // The range text is checked for the first case alone, because it needs both dates as
    // parameters.
    EXPECT_EQ(shopExportRows(cases[0].data)[1].value,
              zk::tr(QStringLiteral("admin_shopexp_range_utc"),
                     {{QStringLiteral("from"), QStringLiteral("2026-12-01")}, {QStringLiteral("to"), QStringLiteral("2026-12-07")}}));
}

}  // namespace zk::shop_export_rules_test
