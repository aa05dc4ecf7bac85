#include "core/keep_captures.h"
#include "platform/files/file_stream_io.h"
#include "services/diagnostics/diag_fixture.h"
#include "services/update/ui/update_notes_view.h"
#include "services/update/update_check_controller.h"
#include "services/update/update_service.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <qcoro/qcorotimer.h>

namespace zk::test {

class UpdateServiceTest : public DiagFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DiagFixture::SetUp());
        downloads = dir() + QStringLiteral("/Downloads");
        QDir().mkpath(downloads);
        service = makeService();
    }
    void TearDown() override {
        service.reset();
        DiagFixture::TearDown();
    }

    std::unique_ptr<UpdateService> makeService() {
        UpdateDeps deps;
        deps.repo = repo.get();
        deps.readPackage = [this]() -> QCoro::Task<std::pair<QString, QString>> {
            ++reads;
            co_return package;
        };
        deps.arch = []() -> QCoro::Task<QString> { co_return QStringLiteral("x86_64"); };
        deps.platform = [] { return QStringLiteral("linux"); };
        deps.saveStream = keepCaptures([this](UpdateChunkSource next, QString name) -> QCoro::Task<QString> {
            co_return co_await saveStreamTo(downloads, std::move(next), std::move(name));
        });
        return std::make_unique<UpdateService>(std::move(deps));
    }

    QString url(const QString& name) const { return peer.baseUrl().toString() + QStringLiteral("/pkg/") + name; }
    QStringList files() const { return QDir(downloads).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    PackageOutcome fetch(const QString& name, const QString& sha, DownloadProgress* progress = nullptr) {
        UpdateInfo info;
        info.url = url(name);
        info.sha256 = sha;
        return zk::test::await(service->fetchPackage(info, progress));
    }

    std::unique_ptr<UpdateService> service;
    std::pair<QString, QString> package{QStringLiteral("2.4.1"), QStringLiteral("412")};
    int reads = 0;
    QString downloads;
};

TEST_F(UpdateServiceTest, InstalledVersionAndItsDisplay) {
    struct Case {
        const char* version;
        const char* build;
        const char* display;
        qint64 buildNumber;
    };
    const std::vector<Case> cases = {
        {"2.4.1", "412", "2.4.1 (412)", 412},
        {"2.4.1", "0", "2.4.1", 0},
        {"2.4.1", "4x", "2.4.1", 0},
        {"", "5", "", 5},
    };
    for (const auto& c : cases) {
        package = {QString::fromUtf8(c.version), QString::fromUtf8(c.build)};
        service = makeService();
        zk::test::await(service->load());
        EXPECT_EQ(service->display(), QString::fromUtf8(c.display)) << c.version << c.build;
        EXPECT_EQ(service->build().get(), c.buildNumber);
        EXPECT_EQ(AppBuild::build(), int(c.buildNumber));
    }
    // Two callers before the first read ends share it; later calls read nothing.
    reads = 0;
    service = makeService();
    auto a = service->ensureLoaded();
    auto b = service->ensureLoaded();
    zk::test::await(std::move(a));
    zk::test::await(std::move(b));
    zk::test::await(service->ensureLoaded());
    EXPECT_EQ(reads, 1);
}

TEST_F(UpdateServiceTest, CheckPostsTheHostAndReadsTheReply) {
    app.versionValue = Json{{"mode", "pkg"}, {"hasupdate", true}, {"force", true}, {"version", "2.5.0"},
                            {"size", "5242880"}, {"sha256", "AB"}, {"releaseid", 9}, {"url", "https://h/x.bin"}};
    const auto info = zk::test::await(service->check());
    ASSERT_TRUE(info);
    EXPECT_EQ(reads, 1);  // the version was still empty
    ASSERT_EQ(app.versionRequests.size(), 1);
    EXPECT_EQ(app.versionRequests[0].dump(),
              R"({"platform":"linux","channel":"stable","arch":"x86_64","pkgarch":"universal","build":412})");
    EXPECT_TRUE(info->hasUpdate && info->force);
    EXPECT_EQ(info->size, 5242880);
    EXPECT_EQ(info->releaseId, QStringLiteral("9"));

    struct Case {
        const char* map;
        const char* mode;
        bool hasUpdate;
        qint64 size;
    };
    const std::vector<Case> cases = {
        {R"({})", "none", false, 0},
        {R"({"mode":"none","hasupdate":true})", "none", true, 0},
        {R"({"mode":"pkg","hasupdate":"true","size":12.9})", "pkg", false, 12},
        {R"({"mode":null,"size":"x"})", "none", false, 0},
    };
    for (const auto& c : cases) {
        const UpdateInfo u = UpdateInfo::fromMap(Json::parse(c.map));
        EXPECT_EQ(u.mode, QString::fromUtf8(c.mode)) << c.map;
        EXPECT_EQ(u.hasUpdate, c.hasUpdate) << c.map;
        EXPECT_EQ(u.size, c.size) << c.map;
    }
    // A value that is not a map, or a failure, gives none.
    app.versionValue = Json::array();
    EXPECT_FALSE(zk::test::await(service->check()));
}

TEST_F(UpdateServiceTest, PackageNamesComeOnlyFromSafeAddresses) {
    struct Case {
        const char* url;
        const char* name;  // nullptr: refused
    };
    const std::vector<Case> cases = {
        {"https://h/pkg/zemko-2.5.0.AppImage", "zemko-2.5.0.AppImage"},
        {"http://h/x/My%20App.bin?token=1#f", "My App.bin"},
        {"http://h/a:b*c", "a_b_c"},
        {"http://h/..%2F..%2Fx", nullptr},
        {"http://h/a%2Fb", nullptr},
        {"http://h/a%5Cb", nullptr},
        {"http://h/%2E%2E", nullptr},
        {"http://h/", nullptr},
        {"http://h", nullptr},
        {"file:///tmp/x.bin", nullptr},
        {"ftp://h/x.bin", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto name = UpdateService::packageName(QString::fromUtf8(c.url));
        if (c.name) {
            EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.url;
        } else {
            EXPECT_FALSE(name) << c.url;
        }
    }
    // Refused before any request.
    UpdateInfo info;
    info.url = peer.baseUrl().toString() + QStringLiteral("/..%2F..%2Fx");
    EXPECT_EQ(zk::test::await(service->fetchPackage(info, nullptr)).result, PackageResult::refused);
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(UpdateServiceTest, OnlyAVerifiedPackageIsKeptAndNoOtherFileIsTouched) {
    const QByteArray body = peer::AppPeer::sampleBytes(300'000);
    const QString sha = peer::AppPeer::sha256Hex(body);
    peer::AppPeer::addPackage(peer, QStringLiteral("app.bin"), body);
    // The user's own file of the same name.
    {
        QFile mine(downloads + QStringLiteral("/app.bin"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    struct Case {
        const char* name;
        QString sha;
        PackageResult result;
    };
    const std::vector<Case> refusedCases = {
        {"app.bin", QString(64, QLatin1Char('0')), PackageResult::hashMismatch},
        {"app.bin", QString(), PackageResult::hashMismatch},
        {"missing.bin", sha, PackageResult::failed},
    };
    for (const auto& c : refusedCases) {
        const PackageOutcome out = fetch(QString::fromUtf8(c.name), c.sha);
        EXPECT_EQ(out.result, c.result) << c.name;
        EXPECT_EQ(files(), QStringList{QStringLiteral("app.bin")}) << c.name;
        EXPECT_EQ(read(downloads + QStringLiteral("/app.bin")), QByteArray("mine"));
    }
    // An upper-case digest matches; the package takes a free name beside the user's file.
    const PackageOutcome ok = fetch(QStringLiteral("app.bin"), sha.toUpper());
    ASSERT_EQ(ok.result, PackageResult::saved) << ok.detail.toStdString();
    EXPECT_EQ(ok.fileName, QStringLiteral("app (1).bin"));
    EXPECT_EQ(read(ok.path), body);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("app (1).bin"), QStringLiteral("app.bin")}));
    EXPECT_EQ(read(downloads + QStringLiteral("/app.bin")), QByteArray("mine"));
}

TEST_F(UpdateServiceTest, ACancelledDownloadLeavesNoFile) {
    const QByteArray body = peer::AppPeer::sampleBytes(400'000);
    peer::PeerReply slow = peer::PeerReply::bytes(body);
    slow.bodyDelayMs = 150;
    peer.on(QStringLiteral("/pkg/slow.bin"), slow);
    DownloadProgress progress;
    QObject ctx;
    progress.received().changes(&ctx, [&](const qint64& n) {
        if (n > 0) progress.cancel();
    });
    const PackageOutcome out = fetch(QStringLiteral("slow.bin"), peer::AppPeer::sha256Hex(body), &progress);
    EXPECT_EQ(out.result, PackageResult::cancelled);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(UpdateServiceTest, ThePackageStopsAtItsAnnouncedSize) {
    const QByteArray body = peer::AppPeer::sampleBytes(300'000);
    const QString sha = peer::AppPeer::sha256Hex(body);
    peer::AppPeer::addPackage(peer, QStringLiteral("sized.bin"), body);
    peer::PeerReply open = peer::PeerReply::bytes(body);
    open.noLength = true;  // only the closed connection ends the body
    peer.on(QStringLiteral("/pkg/open.bin"), open);
    struct Case {
        const char* name;
        qint64 size;
        PackageResult result;
    };
    const Case cases[] = {
        {"sized.bin", 299'999, PackageResult::failed},  // a longer length is refused before the body
        {"open.bin", 299'999, PackageResult::failed},   // counted while it streams
        {"open.bin", 300'000, PackageResult::saved},
        {"open.bin", 0, PackageResult::saved},  // no size given: the general cap
    };
    for (const Case& c : cases) {
        UpdateInfo info;
        info.url = url(QString::fromUtf8(c.name));
        info.sha256 = sha;
        info.size = c.size;
        const PackageOutcome out = zk::test::await(service->fetchPackage(info, nullptr));
        EXPECT_EQ(out.result, c.result) << c.name << " " << c.size << " " << out.detail.toStdString();
        if (out.result == PackageResult::saved) {
            EXPECT_EQ(read(out.path), body);
            QFile::remove(out.path);
        }
        EXPECT_TRUE(files().isEmpty()) << c.name;
    }
}

TEST_F(UpdateServiceTest, TheDownloadWaitsForTheDiskBeyondItsQueue) {
    const QByteArray body = peer::AppPeer::sampleBytes(4'000'000);
    peer::AppPeer::addPackage(peer, QStringLiteral("big.bin"), body);
    DownloadProgress progress;
    qint64 pulled = 0;
    qint64 ahead = 0;  // the most the download ran ahead of the disk
    QByteArray saved;
    UpdateDeps deps;
    deps.queueBytes = 131'072;
    // A slow disk: one chunk per turn of the event loop.
    deps.saveStream = keepCaptures([&](UpdateChunkSource next, QString) -> QCoro::Task<QString> {
        while (true) {
            auto pulling = next();
            const std::optional<QByteArray> chunk = co_await pulling;
            if (!chunk) break;
            pulled += chunk->size();
            saved += *chunk;
            ahead = std::max(ahead, progress.received().get() - pulled);
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        co_return downloads + QStringLiteral("/big.bin");
    });
    UpdateService slowDisk(std::move(deps));
    UpdateInfo info;
    info.url = url(QStringLiteral("big.bin"));
    info.sha256 = peer::AppPeer::sha256Hex(body);
    info.size = body.size();
    const PackageOutcome out = zk::test::await(slowDisk.fetchPackage(info, &progress));
    ASSERT_EQ(out.result, PackageResult::saved) << out.detail.toStdString();
    EXPECT_EQ(saved, body);
    // The queue's cap and the one chunk read past it.
    EXPECT_LE(ahead, 131'072 + Downloader::kChunkBytes);
}

class UpdateCheckTest : public UpdateServiceTest {
protected:
    std::unique_ptr<UpdateCheckController> makeFlow() {
        UpdateCheckPorts ports;
        ports.confirm = [this](UpdateInfo info) -> QCoro::Task<bool> {
            confirmed << info.version;
            co_return answer;
        };
        ports.busy = [this](const Rx<QString>& text, QString hint, DownloadProgress*, std::function<void()> cancel) {
            busyTexts << text.get() + QLatin1Char('|') + hint;
            onCancel = std::move(cancel);
            return std::function<void()>([this] { ++closes; });
        };
        ports.openExternal = [this](QString u) -> QCoro::Task<bool> {
            opened << u;
            co_return openOk;
        };
        ports.toast = [this](const Result& r) { shown << QStringLiteral("%1|%2").arg(r.state()).arg(r.message()); };
        ports.install = [this](QString path) -> QCoro::Task<bool> {
            installed << path;
            co_return installOk;
        };
        return std::make_unique<UpdateCheckController>(service.get(), std::move(ports));
    }

    bool answer = true;
    bool openOk = true;
    bool installOk = false;
    QStringList installed;
    QStringList confirmed;
    QStringList busyTexts;
    QStringList opened;
    QStringList shown;
    std::function<void()> onCancel;
    int closes = 0;
};

TEST_F(UpdateCheckTest, EachAnswerOfTheServerEndsAsTheUserExpects) {
    auto flow = makeFlow();
    struct Case {
        const char* reply;
        const char* toast;  // "" none
        const char* opened;
    };
    const std::vector<Case> cases = {
        {R"({"mode":"none","hasupdate":true})", "1|update_not_supported", ""},
        {R"({"mode":"pkg","hasupdate":"true"})", "1|update_latest", ""},
        {R"({"mode":"store","url":""})", "-1|update_check_failed", ""},
        {R"({"mode":"store","url":"https://store.example/app"})", "", "https://store.example/app"},
        {R"([])", "-1|update_check_failed", ""},
    };
    for (const auto& c : cases) {
        shown.clear();
        opened.clear();
        app.versionValue = Json::parse(c.reply);
        zk::test::await(flow->run());
        EXPECT_EQ(shown.join(';'), QString::fromUtf8(c.toast)) << c.reply;
        EXPECT_EQ(opened.join(';'), QString::fromUtf8(c.opened)) << c.reply;
        EXPECT_FALSE(flow->busy().get());
    }
    openOk = false;
    shown.clear();
    app.versionValue = Json{{"mode", "store"}, {"url", "https://store.example/app"}};
    zk::test::await(flow->run());
    EXPECT_EQ(shown, QStringList{QStringLiteral("-1|update_open_store_failed")});
}

TEST_F(UpdateCheckTest, AFoundUpdateIsConfirmedDownloadedAndVerified) {
    const QByteArray body = peer::AppPeer::sampleBytes(50'000);
    peer::AppPeer::addPackage(peer, QStringLiteral("zemko.AppImage"), body);
    app.versionValue = Json{{"mode", "pkg"}, {"hasupdate", true}, {"version", "2.5.0"},
                            {"sha256", toStd(peer::AppPeer::sha256Hex(body))}, {"url", toStd(url("zemko.AppImage"))}};
    auto flow = makeFlow();
    answer = false;
    zk::test::await(flow->run());
    EXPECT_EQ(confirmed, QStringList{QStringLiteral("2.5.0")});
    EXPECT_TRUE(busyTexts.isEmpty());
    EXPECT_TRUE(shown.isEmpty());

    answer = true;
    // A second run while one is running does nothing.
    auto first = flow->run();
    zk::test::await(flow->run());
    zk::test::await(std::move(first));
    EXPECT_EQ(confirmed.size(), 2);
    EXPECT_EQ(busyTexts, QStringList{QStringLiteral("update_downloading|update_busy_hint")});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("1|update_saved(f=zemko.AppImage)")});
    EXPECT_EQ(files(), QStringList{QStringLiteral("zemko.AppImage")});

    // A wrong digest: the file goes and the user is told.
    shown.clear();
    app.versionValue["sha256"] = std::string(64, 'a');
    zk::test::await(flow->run());
    EXPECT_EQ(shown, QStringList{QStringLiteral("-1|update_hash_mismatch")});
    EXPECT_EQ(files(), QStringList{QStringLiteral("zemko.AppImage")});
    // Not found.
    shown.clear();
    app.versionValue["url"] = toStd(url("gone.AppImage"));
    zk::test::await(flow->run());
    EXPECT_EQ(shown, QStringList{QStringLiteral("-1|update_download_failed")});
}

// An installable package goes to the host once verified; only when the host
// did not set it up is the user told where the saved file is.
TEST_F(UpdateCheckTest, AnInstallablePackageIsHandedToTheHost) {
    const QByteArray body = peer::AppPeer::sampleBytes(20'000);
    peer::AppPeer::addPackage(peer, QStringLiteral("zemko.apk"), body);
    app.versionValue = Json{{"mode", "apk"}, {"hasupdate", true}, {"version", "2.6.0"},
                            {"sha256", toStd(peer::AppPeer::sha256Hex(body))}, {"url", toStd(url("zemko.apk"))}};
    auto flow = makeFlow();
    zk::test::await(flow->run());
    ASSERT_EQ(installed.size(), 1);
    EXPECT_TRUE(installed[0].endsWith(QStringLiteral("zemko.apk"))) << installed[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(installed[0]));
    EXPECT_EQ(shown, QStringList{QStringLiteral("1|update_saved_install(f=zemko.apk)")});

    installOk = true;
    shown.clear();
    zk::test::await(flow->run());
    EXPECT_EQ(installed.size(), 2);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(UpdateServiceTest, NotesViewShowsSizeNotesAndTheForcedNotice) {
    UpdateInfo info;
    info.size = 5'242'880;
    info.notes = QStringLiteral("  <b>Fixes</b>  ");
    info.force = true;
    UpdateNotesView view(info, false);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("update_size"))->text(), QStringLiteral("update_size(n=5.0)"));
    auto* notes = view.findChild<QLabel*>(QStringLiteral("update_notes"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->text(), QStringLiteral("<b>Fixes</b>"));
    EXPECT_EQ(notes->textFormat(), Qt::PlainText);
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("update_forced")));
    EXPECT_FALSE(view.translation());

    UpdateNotesView plain(UpdateInfo{}, false);
    EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("update_size"))->text(), QStringLiteral("update_size(n=0.0)"));
    EXPECT_FALSE(plain.findChild<QLabel*>(QStringLiteral("update_notes")));
    EXPECT_FALSE(plain.findChild<QLabel*>(QStringLiteral("update_forced")));
}

TEST(UpdateNotesTranslation, OfferedOnlyForAnotherLanguageWithEverythingInPlace) {
    UpdateInfo info;
    info.notes = QStringLiteral(" notes ");
    info.releaseId = QStringLiteral("r1");
    info.lang = QStringLiteral("zh-TW");
    struct Case {
        const char* lang;
        const char* appLang;
        bool need;
    };
    for (const Case& c : std::vector<Case>{{"zh_TW", "zh_CN", false}, {"en", "ms_MY", true}, {"", "en_US", false},
                                           {"EN-us", "en_US", false}}) {
        EXPECT_EQ(updateNotesNeedTranslation(QString::fromUtf8(c.lang), QString::fromUtf8(c.appLang)), c.need) << c.lang;
    }
    EXPECT_TRUE(canTranslateNotes(info, QStringLiteral("en_US"), true, true));
    EXPECT_FALSE(canTranslateNotes(info, QStringLiteral("en_US"), false, true));
    EXPECT_FALSE(canTranslateNotes(info, QStringLiteral("en_US"), true, false));
    EXPECT_FALSE(canTranslateNotes(info, QStringLiteral("zh_CN"), true, true));
    info.releaseId.clear();
    EXPECT_FALSE(canTranslateNotes(info, QStringLiteral("en_US"), true, true));
    info.releaseId = QStringLiteral("r1");
    info.notes = QStringLiteral("  ");
    EXPECT_FALSE(canTranslateNotes(info, QStringLiteral("en_US"), true, true));
}

}  // namespace zk::test
