/*
 * Checks where a language pack is fetched from, how the manifest is parsed, and how a download
 * started from the languages page ends. The address and manifest functions are called directly
 * with tables of input. The remaining tests run a real controller and source against a local peer,
 * then read the outcome from the recorded toasts, the stored pack and the peer's request log. A
 * test sets the manifest and packs on the peer before it calls open(), because open() waits for
 * the manifest to load.
 */
#include "services/system/locales/lang_pack_source.h"

#include "core/kv_box.h"
#include "core/translator.h"
#include "features/system/pages/languages_controller.h"
#include "features/system/pages/ui/languages_view.h"
#include "locales/locales.h"
#include "peer/system_peer.h"
#include "peer/test_peer.h"
#include "support/test_util.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace lang_pack_source_test {
// Keys and their parameters, so that a test reads which text was shown.
class EchoTranslator : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // QMap iterates in key order, so the text is the same on each run. A key with n=2 reads
    // "lang_downloaded(n=2)"; without parameters the bare key comes back.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList parts;
        for (auto it = params.begin(); it != params.end(); ++it) parts << it.key() + QLatin1Char('=') + it.value();
        return parts.isEmpty() ? key : key + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
};
}  // namespace lang_pack_source_test

TEST(LangPackUri, UsesOnlyAWebBaseTheServerWouldUse) {
    // This address is https in each row, even where secure is false. The plain http row is still
    // accepted there, so the choice follows the flag and not the scheme of this address.
    const QUrl own(QStringLiteral("https://app.example/res/locales/client/ja_JP.json"));
    struct Case {
        const char* base;
        bool secure;
        const char* want;  // "" : the server's own file
    } cases[] = {
        {"", true, ""},
        {"packs", true, ""},                              // a bare word has no scheme
        {"cdn.example/packs", false, ""},
        {"ftp://cdn.example/packs", false, ""},
        {"file:///tmp/packs", false, ""},
        {"javascript:alert(1)", false, ""},
        {"http://cdn.example/packs", true, ""},           // no downgrade from an https server
        {"https://user:pw@cdn.example/packs", true, ""},  // no credentials in the address
        {"https:///packs", true, ""},                     // no host
        {"http://cdn.example/packs", false, "http://cdn.example/packs/ja_JP.json"},
        {"https://cdn.example/packs/", true, "https://cdn.example/packs/ja_JP.json"},
        {"HTTPS://cdn.example:8443/p", true, "https://cdn.example:8443/p/ja_JP.json"},
    };
    for (const Case& c : cases) {
        const QUrl got = langPackUri(QString::fromUtf8(c.base), QStringLiteral("ja_JP"), c.secure, own);
        // An empty want is recognised by its first character being the terminator, and then the
        // server's own address is expected back unchanged.
        const QString want = *c.want ? QString::fromUtf8(c.want) : own.toString();
        EXPECT_EQ(got.toString(), want) << c.base;
    }
}

TEST(LangManifest, ReadsCodesAndBaseOrNothing) {
    // Entries are filtered one by one: null, the empty string and the bare 7 are dropped without
    // failing the manifest, while the number 12 is kept as the text "12". The spaces around the
    // base are trimmed.
    auto m = parseLangManifest(R"({"langs":[{"code":"ja_JP"},{"code":null},{"code":""},7,{"code":12}],"base":"  https://x/p "})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->codes, (QSet<QString>{QStringLiteral("ja_JP"), QStringLiteral("12")}));
    EXPECT_EQ(m->base, QStringLiteral("https://x/p"));
    // A null list counts as an empty one, so there is still a manifest, just with no codes and no
    // base.
    m = parseLangManifest(R"({"langs":null})");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->codes.isEmpty() && m->base.isEmpty());
    // These fail as a whole: a list at the top level, an object where the list of languages
    // belongs, text that is not JSON, and empty input.
    for (const char* bad : {"[]", R"({"langs":{"code":"x"}})", "not json", ""})
        EXPECT_FALSE(parseLangManifest(bad)) << bad;
}

// Downloads through the languages page against the peer: the outcome's toast,
// what is stored, and the stored pack kept on every failure.
class LangPackDownloadTest : public ::testing::Test {
protected:
    // The peer has to listen before its base address is read, and the boxes are closed before the
    // directory changes so that none opened by an earlier test is carried over. With the echo
    // translator bound, toast messages come out as keys with parameters.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(peer.listen(0));
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        system.install(peer);
        const QUrl base = peer.baseUrl();
        source = std::make_shared<LangPackSource>(
            Downloader(), [base](const QString& path) { return base.resolved(QUrl(path)); }, false);
        locales->setDownloader(source);
        Registry::instance().bind<Translator>(&translator);
    }
    // The controller holds a plain pointer to locales, so it goes first. The boxes are closed here
    // because the temporary directory is removed later, when the fixture's members are destroyed.
    void TearDown() override {
        controller.reset();
        locales.reset();
        KvBox::closeAll();
    }
    // Builds a new controller each time and waits for its manifest. The returned reference is
    // valid until the next open() or TearDown, since both destroy the controller behind it.
    LanguagesController& open() {
        LanguagesPorts ports;
        // A toast is kept as "state|message", so "1|lang_up_to_date" is a success and
        // "-1|lang_not_ready" a refusal or failure.
        ports.toast = [this](const Result& r) { toasts << QStringLiteral("%1|%2").arg(r.state()).arg(r.message()); };
        ports.back = [this] { ++backs; };
        controller = std::make_unique<LanguagesController>(locales.get(), source, std::nullopt, ports);
        await(controller->loadManifest());
        return *controller;
    }
    // Reads the text straight from the box, so that a test can show that the stored content is
    // unchanged and not merely that some pack exists.
    QString stored(const QString& code) const { return KvBox::open(Locales::packBoxName()).text(Locales::packKey(code)); }

    lang_pack_source_test::EchoTranslator translator;
    QTemporaryDir dir;
    peer::TestPeer peer;
    peer::SystemPeer system;
    std::unique_ptr<Locales> locales;
    std::shared_ptr<LangPackSource> source;
    std::unique_ptr<LanguagesController> controller;
    QStringList toasts;
    // Counts requests to leave the page: a completed switch makes one, a refused one makes none.
    int backs = 0;
};

TEST_F(LangPackDownloadTest, FreshNotModifiedMissingAndBadPacks) {
    system.manifest = R"({"langs":[{"code":"ja_JP"},{"code":"fr_FR"},{"code":"de_DE"}]})";
    // One text and one number: both entries count, which gives the n=2 in the toast below.
    system.addPack(peer, QStringLiteral("ja_JP"), R"({"hello":"こんにちは","n":3})", "\"v1\"");
    LanguagesController& c = open();
    EXPECT_TRUE(c.manifestLoaded().get());
    EXPECT_TRUE(c.canDownload(QStringLiteral("ja_JP")));
    EXPECT_FALSE(c.canDownload(QStringLiteral("ko_KR")));  // not in the manifest
    EXPECT_FALSE(c.canDownload(QStringLiteral("en_US")));  // built in

    await(c.download(QStringLiteral("ja_JP")));
    // takeFirst removes the toast, so the empty list at the end of the test also proves that no
    // download showed a second one.
    EXPECT_EQ(toasts.takeFirst(), QStringLiteral("1|lang_downloaded(n=2)"));
    EXPECT_TRUE(Locales::hasPack(QStringLiteral("ja_JP")));
    EXPECT_EQ(Locales::packEtag(QStringLiteral("ja_JP")), QStringLiteral("\"v1\""));
    EXPECT_TRUE(c.downloading().get().isEmpty());
    // Text and metadata as left by the good download; the later steps are compared with these
    // copies.
    const QString first = stored(QStringLiteral("ja_JP"));
    const Json meta = *Locales::packMeta(QStringLiteral("ja_JP"));

    await(c.download(QStringLiteral("ja_JP")));  // the tag still matches: 304
    EXPECT_EQ(toasts.takeFirst(), QStringLiteral("1|lang_up_to_date"));
    // The stored tag goes back to the server exactly as it came, with its quotes, since they are
    // part of an ETag.
    EXPECT_EQ(peer.requests().last().header("If-None-Match"), QByteArray("\"v1\""));
    EXPECT_EQ(stored(QStringLiteral("ja_JP")), first);
    EXPECT_EQ(*Locales::packMeta(QStringLiteral("ja_JP")), meta);

    await(c.download(QStringLiteral("de_DE")));  // listed, not published: a failure, not a success
    EXPECT_EQ(toasts.takeFirst(), QStringLiteral("-1|lang_not_ready"));
    EXPECT_FALSE(Locales::hasPack(QStringLiteral("de_DE")));

    // A damaged pack under a new tag changes nothing: list, empty object,
    // nested value, broken JSON, and a pack over the cap.
    const QByteArray big = "{\"k\":\"" + QByteArray(Locales::kMaxPackBytes, 'x') + "\"}";
    // The last body is valid JSON, so its size alone rules it out: kMaxPackBytes characters plus 8
    // bytes of wrapping puts it 8 bytes over the cap.
    for (const QByteArray& bad : {QByteArray("[1,2]"), QByteArray("{}"), QByteArray(R"({"a":{"b":"c"}})"),
                                  QByteArray("{\"a\":"), big}) {
        // The tag must differ from the stored "v1", or the peer could answer that nothing changed
        // and the damaged body would never be read. As "v1" stays stored after each failure, the
        // next round asks with the old tag again.
        system.addPack(peer, QStringLiteral("ja_JP"), bad, "\"v2\"");
        await(c.download(QStringLiteral("ja_JP")));
        EXPECT_EQ(toasts.takeFirst(), QStringLiteral("-1|lang_download_failed")) << bad.left(20).data();
        EXPECT_EQ(stored(QStringLiteral("ja_JP")), first);
        EXPECT_EQ(Locales::packEtag(QStringLiteral("ja_JP")), QStringLiteral("\"v1\""));
        EXPECT_TRUE(Locales::hasPack(QStringLiteral("ja_JP")));
    }

    // A server failure keeps the stored pack too.
    peer.on(QStringLiteral("/res/locales/client/ja_JP.json"), peer::PeerReply::json("{}", 500));
    await(c.download(QStringLiteral("ja_JP")));
    EXPECT_EQ(toasts.takeFirst(), QStringLiteral("-1|lang_download_failed"));
    EXPECT_EQ(stored(QStringLiteral("ja_JP")), first);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(LangPackDownloadTest, ForeignBasesFallBackToTheServer) {
    // The same language lies in two folders with different sizes: one text in the server's own,
    // two in the mirror. The count in the toast therefore tells which folder served it.
    system.addPack(peer, QStringLiteral("fr_FR"), R"({"a":"b"})");
    system.addPack(peer, QStringLiteral("fr_FR"), R"({"a":"elsewhere","b":"c"})", {}, QStringLiteral("/mirror/"));
    // A base without a scheme and a file: base are ignored; the server's own folder serves.
    for (const char* base : {"mirror", "file:///mirror"}) {
        system.manifest = QByteArray(R"({"langs":[{"code":"fr_FR"}],"base":")") + base + "\"}";
        // The second round finds fr_FR already stored, but these packs were added without a tag,
        // so it is downloaded in full again instead of being reported as up to date.
        LanguagesController& c = open();
        // The address is asked for after open(), once the source has seen the base in the
        // manifest.
        EXPECT_EQ(source->packUri(QStringLiteral("fr_FR")).path(), QStringLiteral("/res/locales/client/fr_FR.json")) << base;
        await(c.download(QStringLiteral("fr_FR")));
        EXPECT_EQ(toasts.takeFirst(), QStringLiteral("1|lang_downloaded_one(n=1)")) << base << ": one text, in the singular";
    }
    // An http base on a plain server is followed.
    system.manifest = R"({"langs":[{"code":"fr_FR"}],"base":")" + peer.baseUrl().toString().toUtf8() + R"(/mirror"})";
    LanguagesController& c = open();
    await(c.download(QStringLiteral("fr_FR")));
    EXPECT_EQ(toasts.takeFirst(), QStringLiteral("1|lang_downloaded(n=2)"));
    EXPECT_EQ(peer.requests().last().path, QStringLiteral("/mirror/fr_FR.json"));
}

TEST_F(LangPackDownloadTest, WithoutAManifestEveryOtherLanguageIsOffered) {
    LanguagesController& c = open();  // 404: silent
    EXPECT_FALSE(c.manifestLoaded().get());
    // With no list to filter by, a language is offered on trust, and a missing pack shows up when
    // it is downloaded. zh_CN stays refused even so.
    EXPECT_TRUE(c.canDownload(QStringLiteral("ko_KR")));
    EXPECT_FALSE(c.canDownload(QStringLiteral("zh_CN")));
    EXPECT_TRUE(toasts.isEmpty());
    c.onSwitch(QStringLiteral("ko_KR"));  // no pack: the tap asks for it, the server has none, nothing changes
    // onSwitch returns before the download has ended, so the test runs the event loop until the
    // toast arrives.
    ASSERT_TRUE(spinUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.takeFirst(), QStringLiteral("-1|lang_not_ready"));
    EXPECT_EQ(locales->present().get(), QStringLiteral("en_US"));
    EXPECT_EQ(backs, 0);
}

TEST_F(LangPackDownloadTest, TappingALanguageWithoutAPackDownloadsItOrSaysItIsNotAvailable) {
    system.manifest = R"({"langs":[{"code":"ja_JP"}]})";
    system.addPack(peer, QStringLiteral("ja_JP"), R"({"hello":"こんにちは","n":3})", "\"v1\"");
    LanguagesController& c = open();
    // Not offered by the server and no pack: one honest state, said as a refusal, nothing fetched.
    EXPECT_TRUE(c.isUnavailable(QStringLiteral("ko_KR")));
    EXPECT_FALSE(c.isUnavailable(QStringLiteral("ja_JP")));
    EXPECT_FALSE(c.isUnavailable(QStringLiteral("en_US")));
    // The count before the tap shows that the refusal is decided from the manifest, without a
    // request. The toast is there as soon as onSwitch returns, so no waiting is needed.
    const qsizetype asked = peer.requests().size();
    c.onSwitch(QStringLiteral("ko_KR"));
    EXPECT_EQ(toasts, QStringList{"-1|lang_not_ready"});
    EXPECT_EQ(peer.requests().size(), asked);
    EXPECT_EQ(locales->present().get(), QStringLiteral("en_US"));
    // Emptied so that the comparison after the switch sees the toast of ja_JP alone.
    toasts.clear();
    {
        // The page shows the same: such languages wait behind one row, and once it is
        // tapped each says it is not available and offers no download.
        c.onSearch(QString());
        // The view refers to the controller and lives in its own block, so it is gone before the
        // language is switched below.
        LanguagesView view(c, [](std::optional<QString>) {});
        EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("lang-ko_KR")));
        EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("lang-en_US"))) << "a language the app shows is listed";
        auto* more = view.findChild<QWidget*>(QStringLiteral("lang_more"));
        ASSERT_TRUE(more);
        QTest::keyClick(more, Qt::Key_Space);
        auto* row = view.findChild<QWidget*>(QStringLiteral("lang-ko_KR"));
        ASSERT_TRUE(row);
        // Looked up again because the tap may have rebuilt the list; both a removed row and a
        // hidden one are accepted.
        const QWidget* stillMore = view.findChild<QWidget*>(QStringLiteral("lang_more"));
        EXPECT_TRUE(!stillMore || stillMore->isHidden()) << "the list is whole now";
        bool said = false;
        for (QLabel* l : row->findChildren<QLabel*>()) said = said || l->text().contains(QStringLiteral("lang_not_ready"));
        EXPECT_TRUE(said);
        EXPECT_FALSE(row->findChild<QToolButton*>(QStringLiteral("lang_download")));
        auto* offered = view.findChild<QWidget*>(QStringLiteral("lang-ja_JP"));
        ASSERT_TRUE(offered);
        // The button is found by the same name here, which shows that its absence in the row above
        // is not due to a wrong name.
        EXPECT_TRUE(offered->findChild<QToolButton*>(QStringLiteral("lang_download")));
    }

    // Offered: the tap downloads the pack and switches to it.
    c.onSwitch(QStringLiteral("ja_JP"));
    ASSERT_TRUE(spinUntil([&] { return backs == 1; }));
    EXPECT_EQ(toasts, QStringList{"1|lang_downloaded(n=2)"});
    EXPECT_TRUE(Locales::hasPack(QStringLiteral("ja_JP")));
    // Waited for separately, so the test does not depend on the language having changed by the
    // time the page is left.
    ASSERT_TRUE(spinUntil([&] { return locales->present().get() == QStringLiteral("ja_JP"); }));
    EXPECT_TRUE(c.downloading().get().isEmpty());
}

}  // namespace zk::test
