#include "locales/locales.h"

#include "core/kv_box.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "support/test_util.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

namespace zk {
namespace locales_test {

QMap<QString, QString> P(std::initializer_list<std::pair<QString, QString>> kv) {
    QMap<QString, QString> m;
    for (const auto& [k, v] : kv) m.insert(k, v);
    return m;
}

class FakePackSource : public LangPackDownloader {
public:
    QCoro::Task<LangPackDownload> fetch(QString code, QString knownEtag) override {
        codes.append(code);
        etags.append(knownEtag);
        co_return next;
    }
    LangPackDownload next;
    QStringList codes;
    QStringList etags;
};

LangPackDownload fresh(const QByteArray& body, const QString& etag = {}) {
    LangPackDownload d;
    d.status = LangPackDownload::Status::Fresh;
    d.body = body;
    d.etag = etag;
    return d;
}

class LocalesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedLocale = QLocale();
        KvBox::setDirectory(m_dir.path());
    }
    void TearDown() override {
        m_locales.reset();
        QLocale::setDefault(m_savedLocale);
    }
    Locales& make(const QLocale& device = QLocale(QLocale::French, QLocale::France)) {
        m_locales.reset();
        m_locales = std::make_unique<Locales>(device, true);
        m_locales->onLanguageChanged([this] { ++m_languageChanges; });
        Registry::instance().bind<Translator>(m_locales.get(), {}, false, m_locales.get());
        return *m_locales;
    }
    // A new process: boxes reread from disk, only the built-in packs loaded.
    Locales& restart(const QLocale& device = QLocale(QLocale::French, QLocale::France)) {
        m_locales.reset();
        KvBox::closeAll();
        return make(device);
    }

    QTemporaryDir m_dir;
    QLocale m_savedLocale;
    std::unique_ptr<Locales> m_locales;
    int m_languageChanges = 0;
};

TEST_F(LocalesTest, LooksUpEachBuiltInLanguageAndFillsParameters) {
    Locales& loc = make();
    struct Case {
        QString code;
        QString cancel;
        QString unableWithCode;
    } cases[] = {
        {"en_US", "Cancel", "Unable to connect to the server (send:SocketException.dns). Please try again later."},
        {"zh_CN", "取消", "无法连接服务器（send:SocketException.dns），请稍后重试。"},
        {"ms_MY", "Batal", "Tidak dapat menyambung ke pelayan (send:SocketException.dns). Sila cuba lagi kemudian."},
    };
    for (const Case& c : cases) {
        loc.updateLocale(c.code);
        EXPECT_EQ(presentLanguageCode(), c.code);
        EXPECT_EQ(tr("cancel"), c.cancel) << c.code.toStdString();
        EXPECT_EQ(tr("unable_connect_code", P({{"code", "send:SocketException.dns"}})), c.unableWithCode)
            << c.code.toStdString();
    }
}

TEST(FillTextParams, ReplacesByLongestNameInOnePass) {
    struct Case {
        const char* text;
        QMap<QString, QString> params;
        const char* want;
    } cases[] = {
        {"@n min ago", P({{"n", "5"}}), "5 min ago"},
        {"@name / @names", P({{"name", "a"}, {"names", "b"}}), "a / b"},
        {"@counts", P({{"count", "3"}}), "3s"},
        {"@unknown stays, @code goes", P({{"code", "x"}}), "@unknown stays, x goes"},
        {"@code", P({{"code", "@code@code"}}), "@code@code"},  // values are not filled again
        {"mail@host", P({{"code", "1"}}), "mail@host"},
        {"trailing @", P({{"code", "1"}}), "trailing @"},
        {"@n", {}, "@n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fillTextParams(QString::fromUtf8(c.text), c.params), QString::fromUtf8(c.want)) << c.text;
    }
}

TEST_F(LocalesTest, MissingKeysFallBackThroughLanguageThenEnglishThenKey) {
    Locales& loc = make();
    FakePackSource* src = nullptr;
    {
        auto s = std::make_shared<FakePackSource>();
        src = s.get();
        loc.setDownloader(s);
    }
    src->next = fresh(R"({"cancel":"Annuler"})");
    ASSERT_EQ(test::await(loc.downloadPack("fr_FR")), Locales::DownloadOutcome::Saved);
    loc.updateLocale("fr_FR");
    EXPECT_EQ(tr("cancel"), "Annuler");
    EXPECT_EQ(tr("confirm"), "Confirm");  // from en_US
    EXPECT_EQ(tr("no_such_key_anywhere"), "no_such_key_anywhere");
    EXPECT_EQ(tr("no_such_key @n", P({{"n", "2"}})), "no_such_key 2");

    // A language without a pack of its own uses a pack of the same language.
    loc.updateLocale("zh_TW");
    EXPECT_EQ(tr("cancel"), "取消");
    loc.updateLocale("en_GB");
    EXPECT_EQ(tr("cancel"), "Cancel");
    // A language with no pack at all falls back to English.
    loc.updateLocale("de_DE");
    EXPECT_EQ(tr("cancel"), "Cancel");
}

// A count's text takes the singular only where the language says so, and only
// when a pack has one; the plain key stands for every other count.
TEST_F(LocalesTest, CountsTakeTheFormTheLanguageUsesForThem) {
    Locales& loc = make();
    auto s = std::make_shared<FakePackSource>();
    loc.setDownloader(s);
    s->next = fresh(R"({"shop_spec_n":"@n options fr","shop_spec_n_one":"@n option fr","fr_plural_only":"@n choses"})");
    ASSERT_EQ(test::await(loc.downloadPack("fr_FR")), Locales::DownloadOutcome::Saved);
    struct Case {
        const char* code;
        const char* key;
        qint64 n;
        const char* want;
    } cases[] = {
        {"en_US", "shop_spec_n", 1, "1 option"},
        {"en_US", "shop_spec_n", 2, "2 options"},
        {"en_US", "shop_spec_n", 0, "0 options"},
        {"en_US", "shop_spec_n", 21, "21 options"},
        {"en_US", "spromo_rule_gifts", 1, "1 gift"},
        {"en_US", "shop_tiles_u_serving", 3, "servings"},
        {"en_US", "shopship_unit_item", 1, "item"},
        {"en_US", "shopship_unit_item", 2, "items"},
        {"ms_MY", "shop_spec_n", 1, "1 pilihan"},
        {"zh_CN", "shop_spec_n", 1, "1 个规格"},
        {"fr_FR", "shop_spec_n", 0, "0 option fr"},
        {"fr_FR", "shop_spec_n", 2, "2 options fr"},
        {"en_US", "shopr_apply_left_n", 1, "1 request left"},
        // No singular in the pack: the plain key's text, filled.
        {"fr_FR", "fr_plural_only", 1, "1 choses"},
        {"en_US", "no_such_count", 1, "no_such_count"},
    };
    for (const Case& c : cases) {
        loc.updateLocale(c.code);
        EXPECT_EQ(trCount(c.key, c.n), QString::fromUtf8(c.want)) << c.code << " " << c.key << " " << c.n;
    }
    loc.updateLocale("en_US");
    EXPECT_EQ(trCount("flow_bal_bad_items", 1, P({{"k", "1"}})),
              "1 item has an unreadable amount and is left out of the total")
        << "the count chooses the form, the parameters fill it";
    // The count read from the parameters: a whole number chooses, other text reads as the plain key.
    EXPECT_EQ(trCountOf("shopr_apply_left_n", P({{"n", "1"}})), "1 request left");
    EXPECT_EQ(trCountOf("news_views", P({{"n", "1.2K"}})), "1.2K views");
    EXPECT_EQ(trCountOf("addr_count", P({{"n", "0"}, {"max", "1"}}), "max"), "0 of 1 address");
    EXPECT_EQ(trCountOf("addr_count", P({{"n", "1"}, {"max", "5"}}), "max"), "1 of 5 addresses");
    EXPECT_EQ(trCount("addr_count", 1, P({{"n", "0"}}), "max"), "0 of 1 address") << "the count fills the parameter it is named";
}

TEST(PluralForms, EachLanguageSaysACountWithItsForm) {
    using F = PluralForm;
    struct Case {
        const char* code;
        qint64 n;
        F form;
    } cases[] = {
        {"ru_RU", 1, F::one},    {"ru_RU", 2, F::few},    {"ru_RU", 5, F::many},   {"ru_RU", 11, F::many},
        {"ru_RU", 21, F::one},   {"ru_RU", 22, F::few},   {"ru_RU", 25, F::many},  {"ru_RU", 111, F::many},
        {"ru_RU", 0, F::many},   {"ru_RU", 12, F::many},  {"ru_RU", -21, F::one},  {"uk_UA", 4, F::few},
        {"be_BY", 14, F::many},  {"pl_PL", 1, F::one},    {"pl_PL", 2, F::few},    {"pl_PL", 5, F::many},
        {"pl_PL", 12, F::many},  {"pl_PL", 22, F::few},   {"pl_PL", 21, F::many},  {"cs_CZ", 1, F::one},
        {"cs_CZ", 2, F::few},    {"cs_CZ", 5, F::other},  {"sk_SK", 4, F::few},    {"hr_HR", 21, F::one},
        {"sr_RS", 23, F::few},   {"bs_BA", 5, F::other},  {"ar_EG", 0, F::zero},   {"ar_EG", 1, F::one},
        {"ar_EG", 2, F::two},    {"ar_EG", 3, F::few},    {"ar_IL", 11, F::many},  {"ar_EG", 100, F::other},
        {"ar_EG", 102, F::other}, {"ar_EG", 103, F::few}, {"he_IL", 2, F::two},    {"he_IL", 20, F::other},
        {"lt_LT", 21, F::one},   {"lt_LT", 12, F::other}, {"lt_LT", 9, F::few},    {"lv_LV", 10, F::zero},
        {"lv_LV", 21, F::one},   {"in_ID", 1, F::other},  {"id-ID", 1, F::other},  {"zh_CN", 1, F::other},
        {"ms_MY", 1, F::other},  {"ja", 1, F::other},     {"en_US", 1, F::one},    {"en_US", 0, F::other},
        {"en_US", -1, F::one},   {"en_US", 11, F::other}, {"de", 1, F::one},       {"", 1, F::one},
        {"fr_FR", 0, F::one},    {"fr_FR", 1, F::one},    {"fr_FR", 2, F::other},  {"fr_FR", 1'000'000, F::many},
        {"pt_BR", 0, F::one},    {"pt_PT", 0, F::other},  {"pt-rPT", 0, F::other}, {"pt_PT", 1, F::one},
        {"ru_RU", std::numeric_limits<qint64>::min(), F::many},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pluralForm(c.code, c.n), c.form) << c.code << " " << c.n;
}

// A pack gives the forms its language has; one it lacks falls back to the plain key.
TEST_F(LocalesTest, APackForALanguageWithMoreFormsShowsEach) {
    Locales& loc = make();
    auto s = std::make_shared<FakePackSource>();
    loc.setDownloader(s);
    s->next = fresh(R"({"files_n":"@n файлов","files_n_one":"@n файл","files_n_few":"@n файла",)"
                    R"("left_n":"осталось @n","left_n_one":"остался @n"})");
    ASSERT_EQ(test::await(loc.downloadPack("ru_RU")), Locales::DownloadOutcome::Saved);
    loc.updateLocale("ru_RU");
    struct Case {
        const char* key;
        qint64 n;
        const char* want;
    } cases[] = {
        {"files_n", 1, "1 файл"},     {"files_n", 3, "3 файла"},     {"files_n", 22, "22 файла"},
        {"files_n", 5, "5 файлов"},   {"files_n", 12, "12 файлов"},  {"files_n", -2, "-2 файла"},
        {"left_n", 21, "остался 21"}, {"left_n", 4, "осталось 4"},  // no few in the pack
    };
    for (const Case& c : cases) EXPECT_EQ(trCount(c.key, c.n), QString::fromUtf8(c.want)) << c.key << " " << c.n;
    EXPECT_EQ(trCountOf("files_n", P({{"n", "24"}})), QString::fromUtf8("24 файла"));
}

TEST_F(LocalesTest, SwitchingStoresTheCodeAndSurvivesRestart) {
    Locales& loc = make();
    EXPECT_EQ(loc.present().get(), "en_US");
    QStringList seen;
    QObject ctx;
    loc.present().changes(&ctx, [&](const QString& v) { seen << v; });

    loc.updateLocale("zh_CN");
    EXPECT_EQ(loc.present().get(), "zh_CN");
    EXPECT_EQ(KvBox::defaultBox().text("locales:present"), "zh_CN");
    EXPECT_EQ(m_languageChanges, 1);
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    loc.updateLocale("zh_CN");
    EXPECT_EQ(m_languageChanges, 1);  // same language: caches stay
    EXPECT_EQ(seen, QStringList{"zh_CN"});

    // Codes are stored as given; the present language is the normalised form.
    struct Case {
        QString code;
        QString present;
    } cases[] = {{"gl-rES", "gl_rES"}, {"in_ID", "id_ID"}, {"ms_MY", "ms_MY"}};
    for (const Case& c : cases) {
        loc.updateLocale(c.code);
        EXPECT_EQ(loc.present().get(), c.present);
        EXPECT_EQ(KvBox::defaultBox().text("locales:present"), c.code);
    }

    Locales& again = restart();
    EXPECT_EQ(again.present().get(), "ms_MY");
    EXPECT_EQ(tr("confirm"), "Sahkan");
    EXPECT_EQ(again.presentLocale(), (LangLocale{"ms", "MY"}));
}

TEST_F(LocalesTest, FirstRunTakesTheDeviceLanguageOnlyWithAPack) {
    EXPECT_EQ(make(QLocale(QLocale::Chinese, QLocale::China)).present().get(), "zh_CN");
    EXPECT_EQ(make(QLocale(QLocale::Malay, QLocale::Malaysia)).present().get(), "ms_MY");
    Locales& fr = make(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(fr.present().get(), "en_US");
    EXPECT_EQ(fr.presentLocale(), (LangLocale{"en", "US"}));

    KvBox::defaultBox().put("locales:present", "ms_MY");
    EXPECT_EQ(make(QLocale(QLocale::Chinese, QLocale::China)).present().get(), "ms_MY");
}

// A start reads the present language's pack only; English joins when a text
// must fall back to it, another pack when the language switches to it.
TEST_F(LocalesTest, AStartReadsThePresentLanguagesPackOnly) {
    struct Case {
        QLocale device;
        QStringList read;
        QString cancel;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), {"en_US"}, "Cancel"},
        {QLocale(QLocale::French, QLocale::France), {"en_US"}, "Cancel"},
        {QLocale(QLocale::Chinese, QLocale::China), {"zh_CN"}, "取消"},
        {QLocale(QLocale::Malay, QLocale::Malaysia), {"ms_MY"}, "Batal"},
    };
    const auto packSize = [](const QString& code) {
        return QFile(Locales::resourcePath(Locales::builtinAssetPath(code))).size();
    };
    for (const Case& c : cases) {
        KvBox::defaultBox().remove("locales:present");
        restart(c.device);
        EXPECT_EQ(tr("cancel"), c.cancel) << c.device.name().toStdString();
        EXPECT_EQ(m_locales->loadedCodes(), c.read) << c.device.name().toStdString();
        // Of that pack, only as far as the text (near its front).
        const QString code = c.read.first();
        EXPECT_GT(m_locales->builtinBytesRead(code), 0) << code.toStdString();
        EXPECT_LT(m_locales->builtinBytesRead(code), packSize(code) / 20) << code.toStdString();
    }

    // Malay now: a key Malay lacks looks in English, which is read for it; both are read through.
    EXPECT_EQ(tr("no_such_key_anywhere"), "no_such_key_anywhere");
    EXPECT_EQ(m_locales->loadedCodes(), (QStringList{"en_US", "ms_MY"}));
    for (const QString& code : {QStringLiteral("en_US"), QStringLiteral("ms_MY")})
        EXPECT_EQ(m_locales->builtinBytesRead(code), packSize(code)) << code.toStdString();
    EXPECT_EQ(tr("cancel"), "Batal") << "a text read before still found";
    m_locales->updateLocale("zh_CN");
    EXPECT_EQ(tr("cancel"), "取消");
    EXPECT_EQ(m_locales->loadedCodes(), (QStringList{"en_US", "ms_MY", "zh_CN"}));
}

// A built-in pack is read as an index over its bytes, each text decoded when
// first asked for: every text reads as the whole pack's decoding reads it.
TEST_F(LocalesTest, EachBuiltInTextReadsAsTheWholePacksDecoding) {
    Locales& locales = restart(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const QString& code : Locales::builtinLangCodes()) {
        QFile f(Locales::resourcePath(Locales::builtinAssetPath(code)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::optional<LangPack> pack = Locales::decodePack(f.readAll(), true);
        ASSERT_TRUE(pack);
        locales.updateLocale(code);
        for (auto it = pack->begin(); it != pack->end(); ++it) {
            ASSERT_EQ(locales.lookup(it.key()), it.value()) << code.toStdString() << " " << it.key().toStdString();
            ASSERT_EQ(locales.lookup(it.key()), it.value()) << "asked again: " << it.key().toStdString();
        }
    }
    EXPECT_EQ(locales.lookup(QStringLiteral("no_such_key_anywhere")), std::nullopt);
}

TEST_F(LocalesTest, DownloadedPackIsCachedAndUsedAfterRestart) {
    Locales& loc = make();
    auto src = std::make_shared<FakePackSource>();
    loc.setDownloader(src);
    EXPECT_FALSE(Locales::hasPack("ja_JP"));

    src->next = fresh(R"({"cancel":"キャンセル","n":1})", "v1");
    ASSERT_EQ(test::await(loc.downloadPack("ja_JP")), Locales::DownloadOutcome::Saved);
    EXPECT_EQ(src->etags.last(), "");
    EXPECT_TRUE(Locales::hasPack("ja_JP"));
    const auto meta = Locales::packMeta("ja_JP");
    ASSERT_TRUE(meta);
    EXPECT_EQ((*meta)["keys"], 2);
    EXPECT_GT((*meta)["at"].get<qint64>(), 0);
    EXPECT_EQ(Locales::packEtag("ja_JP"), QString("v1"));
    loc.updateLocale("ja_JP");

    Locales& again = restart();
    EXPECT_EQ(again.present().get(), "ja_JP");
    EXPECT_TRUE(again.isLoaded("ja_JP"));
    EXPECT_EQ(tr("cancel"), "キャンセル");
    EXPECT_EQ(tr("n"), "1");

    // The stored tag goes to the server; "not modified" keeps the pack.
    auto src2 = std::make_shared<FakePackSource>();
    again.setDownloader(src2);
    src2->next.status = LangPackDownload::Status::NotModified;
    EXPECT_EQ(test::await(again.downloadPack("ja_JP")), Locales::DownloadOutcome::Unchanged);
    EXPECT_EQ(src2->etags.last(), "v1");
    EXPECT_EQ(tr("cancel"), "キャンセル");
}

TEST_F(LocalesTest, DamagedDownloadIsRefusedAndPacksInUseStay) {
    Locales& loc = make();
    auto src = std::make_shared<FakePackSource>();
    loc.setDownloader(src);
    src->next = fresh(R"({"cancel":"キャンセル"})", "v1");
    ASSERT_EQ(test::await(loc.downloadPack("ja_JP")), Locales::DownloadOutcome::Saved);
    const QString storedBefore = KvBox::open("langs").text("langs:ja_JP");

    const QByteArray damaged[] = {
        "{\"cancel\":\"取",  // cut off
        "[\"cancel\"]",
        "{}",
        R"({"cancel":{"nested":"x"}})",
        R"({"cancel":null})",
        QByteArray(Locales::kMaxPackBytes + 1, ' '),
    };
    for (const QByteArray& body : damaged) {
        for (const QString& code : {QString("zh_CN"), QString("ja_JP")}) {
            src->next = fresh(body, "v2");
            EXPECT_EQ(test::await(loc.downloadPack(code)), Locales::DownloadOutcome::Refused) << body.left(40).data();
        }
    }
    loc.updateLocale("zh_CN");
    EXPECT_EQ(tr("cancel"), "取消");
    loc.updateLocale("ja_JP");
    EXPECT_EQ(tr("cancel"), "キャンセル");
    EXPECT_EQ(KvBox::open("langs").text("langs:ja_JP"), storedBefore);
    EXPECT_EQ(Locales::packEtag("ja_JP"), QString("v1"));

    LangPackDownload failed;
    failed.status = LangPackDownload::Status::Failed;
    src->next = failed;
    EXPECT_EQ(test::await(loc.downloadPack("ja_JP")), Locales::DownloadOutcome::Failed);
    EXPECT_EQ(test::await(loc.downloadPack("../x")), Locales::DownloadOutcome::Refused);
    loc.setDownloader(nullptr);
    EXPECT_EQ(test::await(loc.downloadPack("ja_JP")), Locales::DownloadOutcome::NoSource);
}

TEST_F(LocalesTest, UnreadableStoredPackIsRemovedWithItsMetadata) {
    KvBox& box = KvBox::open("langs");
    box.put("langs:fr_FR", "{not json");
    box.put("meta:fr_FR", Json{{"keys", 1}, {"at", 1}});
    box.put("langs:de_DE", 42);  // not even text
    box.put("meta:de_DE", Json{{"keys", 1}, {"at", 1}});
    KvBox::defaultBox().put("locales:present", "fr_FR");

    Locales& loc = make();
    EXPECT_EQ(loc.present().get(), "fr_FR");
    EXPECT_FALSE(box.contains("langs:fr_FR"));
    EXPECT_FALSE(box.contains("meta:fr_FR"));
    EXPECT_FALSE(Locales::hasPack("fr_FR"));
    EXPECT_EQ(tr("cancel"), "Cancel");
    EXPECT_FALSE(loc.loadPack("de_DE"));
    EXPECT_FALSE(box.contains("meta:de_DE"));
    EXPECT_FALSE(loc.loadPack("it_IT"));  // nothing stored

    // A pack nested 70,000 levels deep is as unreadable as broken text.
    const QByteArray deep = R"({"cancel":)" + QByteArray(70000, '[') + QByteArray(70000, ']') + "}";
    box.put("langs:nl_NL", deep.toStdString());
    box.put("meta:nl_NL", Json{{"keys", 1}, {"at", 1}});
    EXPECT_FALSE(loc.loadPack("nl_NL"));
    EXPECT_FALSE(box.contains("langs:nl_NL"));
    EXPECT_FALSE(Locales::decodePack(deep, true).has_value());
}

TEST(LangPackDecode, FlatPacksAndTheirFailures) {
    struct Case {
        const char* json;
        bool strict;
        std::optional<LangPack> want;
    };
    const LangPack scalars{{"a", "x"}, {"n", "42"}, {"f", "1.5"}, {"b", "true"}, {"u", "18446744073709551615"}};
    const Case cases[] = {
        {R"({"a":"x","n":42,"f":1.5,"b":true,"u":18446744073709551615})", true, scalars},
        {R"({"a":"x","n":42,"f":1.5,"b":true,"u":18446744073709551615})", false, scalars},
        {R"({"a":"first","a":"last"})", true, LangPack{{"a", "last"}}},
        {R"({"a":null})", false, LangPack{{"a", QString()}}},
        {R"({"a":null})", true, std::nullopt},
        {R"({"a":{"y":1,"x":[2]},"b":"t"})", false, LangPack{{"a", R"({"y":1,"x":[2]})"}, {"b", "t"}}},
        {R"({"a":{"y":1},"b":"t"})", true, std::nullopt},
        {R"({"a":[1]})", true, std::nullopt},
        {R"({})", true, std::nullopt},
        {R"({})", false, LangPack{}},
        {R"(["a"])", false, std::nullopt},
        {R"("a")", false, std::nullopt},
        {R"({"a":"x",})", false, std::nullopt},
        {R"({"a":"x"} trailing)", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json) + (c.strict ? " strict" : " lenient"));
        EXPECT_EQ(Locales::decodePack(QByteArray(c.json), c.strict), c.want);
    }
}

// Packs of string values take a reader of their own; its texts must be the
// JSON reader's, byte for byte, and what the JSON reader refuses it refuses.
TEST(LangPackDecode, TextsReadAsTheJsonReaderReadsThem) {
    const QByteArray read[] = {
        R"({"a":"plain","b":"quote \" back \\ slash \/ tab \t nl \n cr \r bs \b ff \f"})",
        R"({"caf\u00e9":"caf\u00e9 \u4e2d\u6587 \ud83d\ude00 \u0000 end \u001F"})",
        "{\"\xe4\xb8\xad\":\"\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80 \xef\xbf\xbf\"}",
        " \t\r\n{ \"a\" : \"x\" ,\n \"b\":\"\" } \n",
        R"({"a":"first","a":"last","b":"@name \u0040n"})",
        "{\"k\":\"plain \\\" then caf\xc3\xa9 \\n and plain\"}",
    };
    for (const QByteArray& doc : read) {
        SCOPED_TRACE(doc.toStdString());
        const std::optional<Json> parsed = parseJson(doc);
        ASSERT_TRUE(parsed && parsed->is_object());
        LangPack want;
        for (auto it = parsed->begin(); it != parsed->end(); ++it)
            want.insert(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
        EXPECT_EQ(Locales::decodePack(doc, true), want);
        EXPECT_EQ(Locales::decodePack(doc, false), want);
    }
    const QByteArray refused[] = {
        R"({"a":"\ud800"})",         R"({"a":"\udc00"})",   R"({"a":"\ud800\u0041"})", R"({"a":"\x"})",
        R"({"a":"\u12"})",           R"({"a":"open)",       "{\"a\":\"\x01\"}",       "{\"a\":\"\xff\"}",
        "{\"a\":\"\xed\xa0\x80\"}",  "{\"a\":\"\xc0\xaf\"}", "{\"a\":\"\xf4\x90\x80\x80\"}",
        R"({"a":"x" "b":"y"})",      R"({"a" "x"})",        R"({'a':"x"})",
    };
    for (const QByteArray& doc : refused) {
        SCOPED_TRACE(doc.toStdString());
        EXPECT_FALSE(parseJson(doc).has_value());
        EXPECT_FALSE(Locales::decodePack(doc, false).has_value());
    }
}

TEST_F(LocalesTest, SavedPackWithoutTagHasNoEtag) {
    Locales& loc = make();
    ASSERT_TRUE(loc.saveDownloaded("th_TH", {{"cancel", "ยกเลิก"}}, ""));
    EXPECT_FALSE(Locales::packMeta("th_TH")->contains("etag"));
    EXPECT_FALSE(Locales::packEtag("th_TH"));
    EXPECT_FALSE(loc.saveDownloaded("th_TH", {}, "x"));
    EXPECT_TRUE(loc.isLoaded("th_TH"));
}

TEST(LangTable, NativeNamesAndLanguageCountry) {
    ASSERT_EQ(langTable().size(), 104);
    struct Case {
        QString code;
        bool shortName;
        QString want;
    } names[] = {
        {"en_US", false, "English (United States)"},
        {"en_XX", false, "English (United States)"},
        {"en_XX", true, "English"},
        {"en_GB", false, "English (United Kingdom)"},
        // Each language in its own words and script.
        {"in_ID", false, "Bahasa Indonesia"},
        {"ja_JP", false, "日本語"},
        {"ko_KR", false, "한국어"},
        {"zh_TW", false, "中文 (繁體)"},
        {"sq_AL", false, "shqip"},
        {"ro_RO", false, "română"},
        {"vi_VN", false, "Tiếng Việt"},
        {"ca_ES", false, "català"},
        {"nb_NO", false, "Norsk bokmål"},
        {"xx_YY", false, "xx_YY"},
        {"zh_TW", true, "中文"},
        {"gl-rES", false, "Galego"},
    };
    for (const Case& c : names) EXPECT_EQ(langNativeName(c.code, c.shortName), c.want) << c.code.toStdString();

    struct Split {
        QString code;
        LangLocale want;
    } splits[] = {
        {"gl-rES", {"gl", "rES"}}, {"zh_CN", {"zh", "CN"}}, {"en", {"en", "US"}},
        {"", {"en", "US"}},        {"a_b_c", {"a", "b"}},
    };
    for (const Split& s : splits) EXPECT_EQ(getLangCountry(s.code), s.want) << s.code.toStdString();
    EXPECT_EQ(getLangCountry(LangRow{}, "ms_MY"), (LangLocale{"ms", "MY"}));

    const QList<LangLocale> supported = Locales::supportedLocales();
    EXPECT_TRUE(supported.contains(LangLocale{"en", "US"}));
    EXPECT_TRUE(supported.contains(LangLocale{"id", "ID"}));
    for (const LangLocale& l : supported) EXPECT_NE(l.region.at(0), QLatin1Char('r')) << l.name().toStdString();
}

// The English name of a row, for the English interface: language, then region when Qt knows it.
TEST(LangTable, EnglishNames) {
    struct Case {
        const char* code;
        const char* want;
    } cases[] = {
        {"de_AT", "German (Austria)"}, {"de", "German"},  {"ms_MY", "Malay (Malaysia)"}, {"ar-EG", "Arabic (Egypt)"},
        {"gl-rES", "Galician"},        {"xx_YY", ""},     {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(langEnglishName(c.code), QString::fromUtf8(c.want)) << c.code;
}

// Every built-in pack has the same keys, with the same "@" parameters and no empty text.
TEST(BuiltInPacks, HaveTheSameKeysAndParameters) {
    std::map<QString, LangPack> packs;
    for (const QString& code : Locales::builtinLangCodes()) {
        QFile f(Locales::resourcePath(Locales::builtinAssetPath(code)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << code.toStdString();
        const QByteArray bytes = f.readAll();
        auto pack = Locales::decodePack(bytes, true);
        ASSERT_TRUE(pack) << code.toStdString();
        // No key twice: the app reads a key's first text, the JSON reader its last.
        EXPECT_EQ(QString::fromUtf8(bytes).count(QRegularExpression(QStringLiteral("^  \"[^\"]+\": "),
                                                                     QRegularExpression::MultilineOption)),
                  pack->size())
            << code.toStdString();
        packs[code] = *pack;
    }
    const QRegularExpression param(QStringLiteral("@[A-Za-z_]+"));
    auto paramsOf = [&](const QString& text) {
        QStringList out;
        for (auto it = param.globalMatch(text); it.hasNext();) out << it.next().captured();
        out.sort();
        return out;
    };
    const LangPack& en = packs["en_US"];
    // A plural form the pack's language never says a count with (Chinese and Malay have no "_one").
    auto formUnsaid = [&en](const QString& code, const QString& key) {
        // The built-in packs' counted texts have no forms past "_one"; "_zero" and "_many" name other texts.
        for (const QString& suffix : {QStringLiteral("_one")}) {
            if (!key.endsWith(suffix) || !en.contains(key.chopped(suffix.size()))) continue;
            for (qint64 n = 0; n < 1000; ++n)
                if (pluralSuffix(pluralForm(code, n)) == suffix) return false;
            return true;
        }
        return false;
    };
    for (const auto& [code, pack] : packs) {
        for (auto it = en.begin(); it != en.end(); ++it) {
            if (formUnsaid(code, it.key())) {
                EXPECT_FALSE(pack.contains(it.key())) << code.toStdString() << " holds the unread " << it.key().toStdString();
                continue;
            }
            ASSERT_TRUE(pack.contains(it.key())) << code.toStdString() << " lacks " << it.key().toStdString();
            EXPECT_FALSE(pack.value(it.key()).isEmpty()) << code.toStdString() << " " << it.key().toStdString();
            EXPECT_EQ(paramsOf(pack.value(it.key())), paramsOf(it.value()))
                << code.toStdString() << " " << it.key().toStdString();
        }
        for (auto it = pack.begin(); it != pack.end(); ++it) {
            EXPECT_TRUE(en.contains(it.key()))
                << "en_US lacks " << it.key().toStdString() << " of " << code.toStdString();
        }
    }
}

}  // namespace locales_test
}  // namespace zk
