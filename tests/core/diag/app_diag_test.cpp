#include "core/diag/app_diag.h"
#include "core/registry.h"
#include "support/test_util.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <vector>

namespace zk::test {

struct ScrubCase {
    const char* in;
    const char* out;  // nullptr: unchanged
};

TEST(AppDiagScrub, RedactsByTheTableAndAgainChangesNothing) {
    const std::vector<ScrubCase> cases = {
        {"code=404 pin=123 token: abc", "code=404 pin=«tok» token: «tok»"},
        {"state=ok", "state=«tok»"},
        {"password: 12", "password: «tok»"},
        {"got bearer xyz123 from server", "got bearer «tok» from server"},
        {"call +1 (555) 123-4567 now", "call ****4567 now"},
        {"tel 138 1234 5678", "tel ****5678"},
        {"订单号：138 1234 5678", nullptr},
        {"phone: +60123456789", "phone: +«num»"},
        {"num 1234567 and 12345 and a.cc:1234567", "num «num» and 12345 and a.cc:1234567"},
        {"(file:///Users/alice/app/lib/a.cc:3:1)", "(«path»/a.cc:3:1)"},
        {"(/opt/build/app/lib/b.cc:10:2)", "(«path»/b.cc:10:2)"},
        {"(/home/bob/x (1)/y.cc:5)", "(«path»/y.cc:5)"},
        {"open /Users/alice/src/main.cc:12:5 failed", "open «path»"},
        {"read /var/folders/ab/cache/img.png failed", "read «path» failed"},
        {"read /var/folders//ab/cache/img.png failed", "read «path» failed"},
        {"a // b", nullptr},
        {"zzzzzzzzzzzzzzzzzzzzzzz3s/b/", "«addr»«path»"},
        {"post /api/v1/balance/transfer failed", nullptr},
        {"path a/b/c", nullptr},
        {"fe80::1%en0 down", "«ip» down"},
        {"AbCdEf1234567890GhIjKlMnOp", "«tok»"},
        {"ABCDEFGHIJKLMNOPQRSTUVWX12", nullptr},
        {"abcdefabcdefabcdefabcdef12", "«addr»"},
        // Further cases.
        {"mail alice.b@example.com now", "mail «mail» now"},
        {"to alice%40example.com", "to ***@example.com"},
        {"at 0x1234567 in frame", nullptr},
        {R"(load C:\Users\bob\AppData\lib\foo.dll)", R"(load «path»\foo.dll)"},
        {R"(load C:\Users\foo.dll)", "load «path»"},
        {"see https://user:pw@Example.COM:8443/a?token=x).", "see «url:example.com»)."},
        {"id 123e4567-e89b-12d3-a456-426614174000 gone", "id «id» gone"},
        {"to 0x52908400098527886E0F7030069857D2E4169EE7 ok", "to «addr» ok"},
        {"tron TJRyWwFs9wTFGZg3JbrVriFbNfCug5tDeC x", "tron «addr» x"},
        {"btc bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq x", "btc «addr» x"},
        {"jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.abc_DEF-1", "jwt «tok»"},
        {"run zzzzzzzzzzzzzzzzzzzzzzzzzzzz done", nullptr},
        {"invalid state: closed", nullptr},
        {"already «tok» and «url:x.y»", nullptr},
        {"Authorization: Bearer abc.def", "Authorization: «tok»"},
        {"lib/foo.so.6 v1.2.3", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        const QString want = c.out ? QString::fromUtf8(c.out) : in;
        const QString got = AppDiag::scrub(in);
        EXPECT_EQ(got, want) << c.in;
        EXPECT_EQ(AppDiag::scrub(got), got) << "twice: " << c.in;
    }
}

TEST(AppDiagScrub, OddInputNeverBreaksIt) {
    // An unpaired surrogate, control characters and a long run still give a text.
    const QString lone = QString(QChar(0xD800)) + QStringLiteral(" token=abc");
    EXPECT_EQ(AppDiag::scrub(lone), QString(QChar(0xFFFD)) + QStringLiteral(" token=«tok»"));
    const QString longRun(50'000, QLatin1Char('z'));
    EXPECT_EQ(AppDiag::scrub(longRun), longRun);
    const QString paths = QStringLiteral("(/home/") + QString(3000, QLatin1Char('(')) + QStringLiteral("x");
    EXPECT_FALSE(AppDiag::scrub(paths).isEmpty());
}

TEST(AppDiagScrub, PersonalDataRulesAlone) {
    EXPECT_EQ(AppDiag::redactPII(QStringLiteral("phone=0123456 x")), QStringLiteral("phone=****3456 x"));
    EXPECT_EQ(AppDiag::redactPII(QStringLiteral("手机号：+8613812345678")), QStringLiteral("手机号：****5678"));
    EXPECT_EQ(AppDiag::redactPII(QStringLiteral("see v1@2.0.js")), QStringLiteral("see v1@2.0.js"));
    EXPECT_EQ(AppDiag::redactPII(QStringLiteral("order id: 13812345678")), QStringLiteral("order id: 13812345678"));
    EXPECT_EQ(AppDiag::redactPII(QString()), QString());
}

TEST(AppDiagScrub, PreCutKeepsWholeWords) {
    EXPECT_EQ(AppDiag::preCut(QString(2000, QLatin1Char('x')), 1200), QString());
    EXPECT_EQ(AppDiag::preCut(QStringLiteral("short"), 1200), QStringLiteral("short"));
    EXPECT_EQ(AppDiag::preCut(QStringLiteral("one two three"), 9), QStringLiteral("one two"));
    EXPECT_EQ(AppDiag::preCut(QStringLiteral("one\u3000secretvalue"), 8), QStringLiteral("one"));
}

// A log that keeps what the recorder hands it.
class FakeRecorder : public DiagRecorder {
public:
    bool recording() const override { return on; }
    bool bumpDiag(const QString& fp) override {
        ++bumps;
        for (auto& [e, hits] : entries) {
            if (e.fingerprint == fp) {
                ++hits;
                return true;
            }
        }
        return false;
    }
    QCoro::Task<> recordDiag(DiagEntry entry) override {
        ++records;
        for (auto& [e, hits] : entries) {
            if (e.fingerprint == entry.fingerprint) {
                ++hits;
                co_return;
            }
        }
        entries.push_back({std::move(entry), 1});
    }
    bool on = true;
    int bumps = 0;
    int records = 0;
    std::vector<std::pair<DiagEntry, int>> entries;
};

class AppDiagRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<FakeRecorder>();
        log = owned.get();
        Registry::instance().put<DiagRecorder>(std::move(owned));
        AppDiag::setClock([this] { return now; });
    }
    void fail(AppDiagArea area, const QString& stage, const QString& code = {},
              std::optional<DiagError> error = std::nullopt) {
        zk::test::await(AppDiag::fail(area, stage, code, std::move(error)));
    }
    FakeRecorder* log = nullptr;
    qint64 now = 1'000'000;
};

TEST_F(AppDiagRecorderTest, RecordsNamesKeyAndFingerprint) {
    fail(AppDiagArea::netTransport, QStringLiteral("ke_closed"), QStringLiteral("closed"));
    ASSERT_EQ(log->entries.size(), 1u);
    const DiagEntry& e = log->entries[0].first;
    EXPECT_EQ(e.message, QStringLiteral("net.transport: ke_closed closed"));
    EXPECT_EQ(e.area, QStringLiteral("net.transport"));
    EXPECT_EQ(e.stage, QStringLiteral("ke_closed"));
    EXPECT_EQ(e.code, QStringLiteral("closed"));
    EXPECT_EQ(e.errType, QString());
    EXPECT_EQ(e.fingerprint, QString::fromLatin1(QCryptographicHash::hash("diag\nnet.transport\nclosed\n",
                                                                          QCryptographicHash::Sha256)
                                                     .toHex()));

    struct Case {
        const char* stage;
        QString code;
        const char* errType;
        const char* wantStage;
        QString wantCode;
        const char* wantType;
    };
    const std::vector<Case> cases = {
        {"Upper", QStringLiteral("c1"), "", "", QStringLiteral("c1"), ""},
        {"a_stage_name_longer_than_32_chars", QStringLiteral("c2"), "", "", QStringLiteral("c2"), ""},
        {"s", QString(65, QLatin1Char('c')), "", "s", QString(), ""},
        {"s", QStringLiteral("x1234567"), "", "s", QString(), ""},
        {"s", QStringLiteral("c3"), "my-error", "s", QStringLiteral("c3"), ""},
        {"s", QStringLiteral("c4"), "std.runtime_error", "s", QStringLiteral("c4"), "std.runtime_error"},
    };
    for (const auto& c : cases) {
        log->entries.clear();
        now += 100'000;
        std::optional<DiagError> err;
        if (*c.errType) err = DiagError{QString::fromUtf8(c.errType), QStringLiteral("boom\nsecond line")};
        fail(AppDiagArea::shopMedia, QString::fromUtf8(c.stage), c.code, err);
        ASSERT_EQ(log->entries.size(), 1u) << c.stage;
        const DiagEntry& got = log->entries[0].first;
        EXPECT_EQ(got.stage, QString::fromUtf8(c.wantStage)) << c.stage;
        EXPECT_EQ(got.code, c.wantCode) << c.stage;
        EXPECT_EQ(got.errType, QString::fromUtf8(c.wantType)) << c.stage;
        if (err) EXPECT_EQ(got.message, QStringLiteral("boom"));
    }
}

TEST_F(AppDiagRecorderTest, RepeatsWithinAMinuteOnlyCount) {
    for (int i = 0; i < 10; ++i) {
        fail(AppDiagArea::nativeDesktop, QStringLiteral("tray_lost"), QStringLiteral("watcher_gone"));
        now += 1000;
    }
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].second, 10);
    EXPECT_EQ(log->records, 1);  // only the first went to storage
    // Another stage shares the entry; another code makes a second one.
    fail(AppDiagArea::nativeDesktop, QStringLiteral("tray_start"), QStringLiteral("watcher_gone"));
    fail(AppDiagArea::nativeDesktop, QStringLiteral("tray_start"), QStringLiteral("no_tray"));
    EXPECT_EQ(log->entries.size(), 2u);
    // After a minute the repeat is recorded in full again, on the same entry.
    now += 61'000;
    fail(AppDiagArea::nativeDesktop, QStringLiteral("tray_lost"), QStringLiteral("watcher_gone"));
    EXPECT_EQ(log->records, 3);
    EXPECT_EQ(log->entries[0].second, 12);
    // An entry gone from the log (uploaded, cleared) is recorded anew.
    log->entries.clear();
    fail(AppDiagArea::nativeDesktop, QStringLiteral("tray_lost"), QStringLiteral("watcher_gone"));
    EXPECT_EQ(log->entries.size(), 1u);
}

TEST_F(AppDiagRecorderTest, LimiterEmptiesAt256Keys) {
    for (int i = 0; i < 256; ++i) fail(AppDiagArea::ugcArea, QStringLiteral("s"), QStringLiteral("c%1").arg(i));
    EXPECT_EQ(AppDiag::limiterSize(), 256);
    fail(AppDiagArea::ugcArea, QStringLiteral("s"), QStringLiteral("new"));
    EXPECT_EQ(AppDiag::limiterSize(), 1);
    const int before = log->records;
    fail(AppDiagArea::ugcArea, QStringLiteral("s"), QStringLiteral("c0"));
    EXPECT_EQ(log->records, before + 1);  // recorded in full, not only counted
}

TEST_F(AppDiagRecorderTest, BreadcrumbsGoToTheNextFailureOnly) {
    for (int i = 0; i < 9; ++i) {
        AppDiag::step(AppDiagArea::shopMedia, QStringLiteral("s%1").arg(i));
        now += 10;
    }
    AppDiag::step(AppDiagArea::shopMedia, QStringLiteral("Bad"));  // invalid: dropped
    now += 200'000;
    fail(AppDiagArea::shopMedia, QStringLiteral("sign"), QStringLiteral("a"));
    const QStringList crumbs = log->entries.at(0).first.crumbs;
    ASSERT_EQ(crumbs.size(), 8);
    EXPECT_EQ(crumbs.first(), QStringLiteral("shop.media/s1+99999"));
    EXPECT_EQ(crumbs.last(), QStringLiteral("shop.media/s8+99999"));
    AppDiag::step(AppDiagArea::shopMedia, QStringLiteral("resign_403"));
    now += 42;
    fail(AppDiagArea::shopMedia, QStringLiteral("sign"), QStringLiteral("b"));
    EXPECT_EQ(log->entries.at(1).first.crumbs, QStringList{QStringLiteral("shop.media/resign_403+42")});
    fail(AppDiagArea::shopMedia, QStringLiteral("sign"), QStringLiteral("c"));
    EXPECT_TRUE(log->entries.at(2).first.crumbs.isEmpty());

    // Switched off: nothing recorded, the crumbs are still taken.
    log->on = false;
    AppDiag::step(AppDiagArea::shopMedia, QStringLiteral("lost"));
    fail(AppDiagArea::shopMedia, QStringLiteral("sign"), QStringLiteral("d"));
    log->on = true;
    fail(AppDiagArea::shopMedia, QStringLiteral("sign"), QStringLiteral("e"));
    EXPECT_EQ(log->entries.size(), 4u);
    EXPECT_TRUE(log->entries.back().first.crumbs.isEmpty());
}

}  // namespace zk::test
