// Video preparation over real files built box by box, the app's temporary
// files and a scripted native transcoder speaking the job protocol.
#include "services/media/video_prepare_service.h"

#include "core/registry.h"
#include "core/translator.h"
#include "platform/files/app_temp_files.h"
#include "platform/media/mp4_test_fixture.h"
#include "support/manual_time.h"
#include "support/scripted_transcoder.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace video_prepare_test {

using Answer = test::ScriptedTranscoder::Answer;
using mp4_fixture::VideoFileSpec;
using mp4_fixture::videoFile;

// A universal 1 s file of about n bytes.
QByteArray universal(qint64 minBytes = 0, const char* brand = "isom") {
    return videoFile(VideoFileSpec{.brand = brand, .seconds = 1, .minBytes = minBytes});
}
QByteArray hevc(int seconds = 1, QByteArray extra = {}) {
    return videoFile(VideoFileSpec{.codec = "hvc1", .seconds = seconds, .extraBoxes = std::move(extra)});
}

struct Rig {
    QTemporaryDir dir;
    test::ManualTime time;
    std::optional<test::ScriptedTranscoder> native{std::in_place};
    AppTempFiles temp{dir.filePath("tmp")};
    QMap<QString, int> released;  // output path -> deletions asked
    std::shared_ptr<ChannelVideoTranscoder> tx;
    std::unique_ptr<VideoPrepareService> service;
    QList<VideoPrepProgress> progress;
    // Outputs the native side writes, one per start; an empty one writes nothing.
    QList<QByteArray> outputs;

    explicit Rig(bool canTranscode = true, bool canTranscodeHdr = true) {
        QDir().mkpath(dir.filePath("tmp"));
        VideoPrepareService::Deps deps = VideoPrepareService::appDeps(&temp, nullptr);
        const auto appDelete = deps.deleteOutput;
        deps.deleteOutput = [this, appDelete](const QString& path) {
            released[path] += 1;
            appDelete(path);
        };
        tx = std::make_shared<ChannelVideoTranscoder>(ChannelVideoTranscoder::Deps{time.source().oneShot, deps.deleteOutput});
        deps.transcoder = tx;
        deps.timers = time.source().oneShot;
        deps.canTranscode = canTranscode;
        deps.canTranscodeHdr = canTranscodeHdr;
        service = std::make_unique<VideoPrepareService>(deps);
        native->onStart = [this](const QVariantMap& args) {
            const QByteArray out = outputs.isEmpty() ? universal() : outputs.takeFirst();
            if (!out.isEmpty()) write(args.value("dst").toString(), out);
            return Answer::ok();
        };
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString source(const QByteArray& bytes, const QString& name = "picked.mp4") {
        const QString path = dir.filePath(name);
        write(path, bytes);
        return path;
    }
    std::shared_ptr<VideoPrepareTask> start(const QString& path, VideoLimits limits) {
        return service->start(PickedVideo{path, QFileInfo(path).fileName()}, std::move(limits),
                              [this](VideoPrepProgress p) { progress << p; });
    }
    PrepareOutcome run(const QString& path, VideoLimits limits) {
        auto task = start(path, std::move(limits));
        return test::await(awaitOutcome(task));
    }
    // The app's "vtx_" files still on disk.
    QStringList leftovers() {
        const auto list = [this] { return QDir(temp.tempDirPath()).entryList({"vtx_*"}, QDir::Files); };
        EXPECT_TRUE(test::spinUntil([&] { return list().isEmpty(); }, 5000));  // deletions run off the main thread
        return list();
    }
    QList<int> startedBitrates() const {
        QList<int> out;
        for (const auto& s : native->starts) out << s.value("spec").toMap().value("videoBitrate").toInt();
        return out;
    }
};

VideoLimits capped(qint64 maxBytes, VideoScene scene = VideoScene::im) {
    return VideoLimits{scene, maxBytes, {"mp4", "mov", "m4v"}};
}

// Keys as texts, with the "n" parameter shown.
class KeyTranslator : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        return params.contains("n") ? key + " n=" + params.value("n") : key;
    }
};

TEST(VideoPrepareTest, BudgetPlansAndDowngrades) {
    struct Case {
        bool audio;
        qint64 maxBytes, seconds;
        std::optional<VideoPlan> plan;
    };
    using T = VideoPlan::Tier;
    const qint64 cap = 52428800;
    const QList<Case> cases = {
        {true, cap, 60, VideoPlan{T::a, 4500000}},
        {true, cap, 600, VideoPlan{T::c, 501145}},  // floor(52428800 * 7.2 / 600 - 128000)
        {true, cap, 900, std::nullopt},
        {false, cap, 900, std::nullopt},             // 419,430 bits per second, below tier c
        {true, cap, 0, VideoPlan{T::a, 4500000}},    // 0 s counts as 1 s
        {true, cap, 120, VideoPlan{T::b, 2500000}},  // 3,017,728 bits: tier b, capped
        {false, 10'000'000, 30, VideoPlan{T::b, 2400000}},
    };
    for (const auto& c : cases) EXPECT_EQ(VideoPlan::budget(c.audio, c.maxBytes, c.seconds), c.plan) << c.seconds;
    struct Down {
        VideoPlan from, to;
    };
    const QList<Down> downs = {{{T::a, 4500000}, {T::b, 2500000}},
                               {{T::a, 3000000}, {T::b, 2250000}},
                               {{T::b, 2000000}, {T::c, 800000}},
                               {{T::c, 800000}, {T::c, 600000}},
                               {{T::c, 120000}, {T::c, 100000}}};
    for (const auto& d : downs) EXPECT_EQ(d.from.downgrade(), d.to) << d.from.toString().toStdString();
    EXPECT_EQ(VideoPlan({T::c, 800000}).toString(), "VideoPlan(c, 800000)");
    const TranscodeSpec spec = VideoPlan{T::b, 2500000}.spec();
    EXPECT_EQ(spec.toMap().dump(), TranscodeSpec({.videoBitrate = 2500000, .maxLongEdge = 1280, .allowMain = true}).toMap().dump());
    EXPECT_EQ((VideoPlan{T::c, 1}.maxLongEdge()), 854);
}

TEST(VideoPrepareTest, MessagesForEveryOutcomeAndScene) {
    auto o = [](PrepareKind kind, QString reason = {}, qint64 size = 0, qint64 source = 0, bool retry = false) {
        PrepareOutcome out;
        out.kind = kind;
        out.reason = std::move(reason);
        out.size = size;
        out.sourceBytes = source;
        out.retryable = retry;
        return out;
    };
    const qint64 cap = 52428800;
    struct Case {
        PrepareOutcome outcome;
        VideoScene scene;
        std::optional<QString> message;
    };
    using K = PrepareKind;
    using S = VideoScene;
    const QList<Case> cases = {
        {o(K::blocked, "hdr"), S::news, "news_video_need_app"},
        {o(K::blocked, "hdr"), S::shop, "shopp_video_need_app"},
        {o(K::blocked, "cannotTranscode"), S::ugc, "ugc_video_need_app"},
        {o(K::blocked, "hdr"), S::im, "video_prep_blocked_hdr"},
        {o(K::blocked, "tooLarge", cap), S::im, "video_prep_blocked_large n=50"},
        {o(K::blocked, "unavailable"), S::im, "video_prep_blocked_im"},
        {o(K::tooLong, {}, cap, cap), S::im, "video_prep_too_long_file n=50"},
        {o(K::tooLong, {}, cap, cap + 1), S::im, "video_prep_too_long n=50"},
        {o(K::tooLong, {}, cap, 0), S::im, "video_prep_too_long n=50"},
        {o(K::tooLong, {}, 104857600, 1000), S::shop, "video_prep_too_long n=100"},
        {o(K::interrupted), S::ugc, "video_prep_interrupted"},
        {o(K::failed, "busy", 0, 0, true), S::news, "video_prep_busy"},
        {o(K::failed, "no_space"), S::shop, "video_prep_no_space"},
        {o(K::failed, "io_error"), S::news, "news_video_prep_failed"},
        {o(K::failed, "io_error"), S::shop, "shopp_video_prep_failed"},
        {o(K::failed, "unsupported_source"), S::ugc, "ugc_video_prep_failed"},
        {o(K::failed, "source_unreadable"), S::im, "video_prep_failed"},
        {o(K::cancelled), S::im, std::nullopt},
        {o(K::ready), S::im, std::nullopt},
    };
    Registry::instance().put<Translator>(std::make_unique<KeyTranslator>());
    for (const auto& c : cases)
        EXPECT_EQ(videoPrepMessage(c.outcome, c.scene), c.message) << prepareOutcomeText(c.outcome).toStdString();
    EXPECT_EQ(videoPrepStageText(VideoPrepStage::verifying), "video_prep_checking");
    EXPECT_EQ(videoPrepStageText(VideoPrepStage::transcoding), "video_prep_transcoding");
    EXPECT_EQ(videoPrepStageText(VideoPrepStage::uploading), "video_prep_uploading");
    EXPECT_EQ(VideoLimits::im().maxBytes, cap);
    EXPECT_EQ(VideoLimits::news(1000, {"MP4", "Mov"}).containers, (QStringList{"mp4", "mov"}));
    EXPECT_EQ(VideoLimits::shop().containers, (QStringList{"mp4", "mov"}));
}

TEST(VideoPrepareTest, WholeRunsReachEveryOutcome) {
    struct Case {
        const char* name;
        QByteArray source;  // empty: a path that does not exist
        const char* sourceName;
        VideoLimits limits;
        QList<QByteArray> outputs;
        std::function<void(Rig&)> script;
        QString outcome;
        std::optional<QString> message;
        int starts;
        bool canTranscode = true;
        bool canTranscodeHdr = true;
    };
    const QByteArray hdrColour = mp4_fixture::box("colr", QByteArray("nclx") + QByteArray::fromHex("0009001000090000"));
    const qint64 big = 800'000;  // 6.4 Mbit/s over 1 s
    const QList<Case> cases = {
        {"universal within the cap and rate: sent unchanged", universal(), "a.mp4", VideoLimits::im(), {}, {},
         "PrepareReady(transcoded=false, mp4, " + QString::number(universal().size()) + "B)", std::nullopt, 0},
        {"universal above 5.85 Mbit/s: transcoded", universal(big), "a.mp4", VideoLimits::im(), {universal()}, {},
         "PrepareReady(transcoded=true, mp4, " + QString::number(universal().size()) + "B)", std::nullopt, 1},
        {"universal mov in the chat: unchanged", universal(0, "qt  "), "a.mov", VideoLimits::im(), {}, {},
         "PrepareReady(transcoded=false, mov, " + QString::number(universal(0, "qt  ").size()) + "B)", std::nullopt, 0},
        {"universal mov for news taking mp4 only: transcoded", universal(0, "qt  "), "a.mov",
         VideoLimits::news(52428800, {"MP4"}), {universal()}, {},
         "PrepareReady(transcoded=true, mp4, " + QString::number(universal().size()) + "B)", std::nullopt, 1},
        {"matroska the transcoder refuses", QByteArray::fromHex("1a45dfa3") + QByteArray(200, 'k'), "a.mkv",
         VideoLimits::ugc(52428800), {QByteArray()}, [](Rig& r) {
             r.native->onStart = [](const QVariantMap&) { return Answer::failed("unsupported_source", "no demuxer"); };
         },
         "PrepareFailed(unsupported_source)", "ugc_video_prep_failed", 1},
        {"hdr source the transcoder refuses", hevc(1, hdrColour), "a.mp4", VideoLimits::im(), {}, [](Rig& r) {
             r.native->onStart = [](const QVariantMap&) { return Answer::failed("hdr_unsupported"); };
         },
         "PrepareBlocked(hdr)", "video_prep_blocked_hdr", 1},
        {"hdr source on a host that may not hand it over", hevc(1, hdrColour), "a.mp4", VideoLimits::im(), {}, {},
         "PrepareBlocked(hdr)", "video_prep_blocked_hdr", 0, true, false},
        {"source that cannot be opened", {}, "missing.mp4", VideoLimits::im(), {}, {},
         "PrepareFailed(source_unreadable)", "video_prep_failed", 0},
        {"too long for any plan, small enough for a file", hevc(900), "a.mp4", VideoLimits::im(), {}, {},
         "PrepareTooLong(52428800)", "video_prep_too_long_file", 0},
        {"no native transcoder (this host)", hevc(), "a.mp4", VideoLimits::im(), {}, [](Rig& r) { r.native.reset(); },
         "PrepareBlocked(cannotTranscode)", "video_prep_blocked_im", 0},
        // Without a native side the host cannot transcode: a universal file passes whatever its rate.
        {"no native transcoder: universal above 5.85 Mbit/s sent unchanged", universal(big), "a.mp4", VideoLimits::im(),
         {}, [](Rig& r) { r.native.reset(); },
         "PrepareReady(transcoded=false, mp4, " + QString::number(universal(big).size()) + "B)", std::nullopt, 0},
        {"no native transcoder: universal over the cap", universal(2000), "a.mp4", capped(1500), {},
         [](Rig& r) { r.native.reset(); }, "PrepareBlocked(tooLarge)", "video_prep_blocked_large", 0},
        {"transcoder present but not usable", hevc(), "a.mp4", VideoLimits::im(), {},
         [](Rig& r) { r.native->probeReply = QVariantMap{{"available", false}, {"code", "unavailable"}}; },
         "PrepareBlocked(unavailable)", "video_prep_blocked_im", 0},
        {"host that cannot transcode: universal over the cap", universal(2000), "a.mp4", capped(1500), {}, {},
         "PrepareBlocked(tooLarge)", "video_prep_blocked_large", 0, false},
        {"host that cannot transcode: not universal", hevc(), "a.mp4", VideoLimits::im(), {}, {},
         "PrepareBlocked(cannotTranscode)", "video_prep_blocked_im", 0, false},
        {"oversize output twice", hevc(), "a.mp4", capped(1'000'000), {universal(1'200'000), universal(1'200'000)}, {},
         "PrepareTooLong(1000000)", "video_prep_too_long_file", 2},
        {"a rejected output, then a good one", hevc(), "a.mp4", capped(1'000'000), {hevc(), universal()}, {},
         "PrepareReady(transcoded=true, mp4, " + QString::number(universal().size()) + "B)", std::nullopt, 2},
        {"two outputs that are not universal", hevc(), "a.mp4", capped(1'000'000), {hevc(), hevc()}, {},
         "PrepareFailed(verify_failed)", "video_prep_failed", 2},
        {"an output that is missing", hevc(), "a.mp4", VideoLimits::im(), {QByteArray(), QByteArray()}, {},
         "PrepareFailed(verify_failed)", "video_prep_failed", 2},
        {"interrupted job", hevc(), "a.mp4", VideoLimits::im(), {}, [](Rig& r) {
             r.native->onStart = [](const QVariantMap&) { return Answer{QVariantMap{{"status", "interrupted"}}, {}}; };
         },
         "PrepareInterrupted()", "video_prep_interrupted", 1},
        {"no space left", hevc(), "a.mp4", VideoLimits::im(), {}, [](Rig& r) {
             r.native->onStart = [](const QVariantMap&) { return Answer::failed("no_space"); };
         },
         "PrepareFailed(no_space)", "video_prep_no_space", 1},
    };
    for (const auto& c : cases) {
        Rig rig(c.canTranscode, c.canTranscodeHdr);
        rig.outputs = c.outputs;
        if (c.script) c.script(rig);
        const QString path = c.source.isEmpty() ? rig.dir.filePath(c.sourceName) : rig.source(c.source, c.sourceName);
        const PrepareOutcome out = rig.run(path, c.limits);
        EXPECT_EQ(prepareOutcomeText(out), c.outcome) << c.name;
        std::optional<QString> message = rig.service->message(out, c.limits.scene);
        if (message) message = message->section(' ', 0, 0);
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(rig.native ? rig.native->starts.size() : 0, c.starts) << c.name;
        EXPECT_TRUE(QFile::exists(path) || c.source.isEmpty()) << c.name << ": the picked file is never touched";
        if (out.kind == PrepareKind::ready) {
            const auto info = out.video->info();
            EXPECT_EQ(info.transcoded, info.path != path) << c.name;
            EXPECT_EQ(info.contentType, info.container == "mov" ? "video/quicktime" : "video/mp4") << c.name;
            EXPECT_EQ(info.seconds, 1) << c.name;
            EXPECT_EQ(info.width, 1280) << c.name;
            EXPECT_EQ(QFile::exists(info.path), true) << c.name;
            out.video->release();
            out.video->release();
            EXPECT_TRUE(QFile::exists(path)) << c.name;
            if (info.transcoded) EXPECT_EQ(rig.released.value(info.path), 1) << c.name << ": released once";
        }
        EXPECT_TRUE(rig.leftovers().isEmpty()) << c.name << ": " << rig.leftovers().join(",").toStdString();
    }
}

TEST(VideoPrepareTest, OversizeRetryDowngradesThePlanAndReportsEachRound) {
    Rig rig;
    rig.outputs = {universal(1'200'000), universal()};
    const PrepareOutcome out = rig.run(rig.source(hevc()), capped(1'000'000));
    ASSERT_EQ(out.kind, PrepareKind::ready);
    EXPECT_EQ(rig.startedBitrates(), (QList<int>{4500000, 2500000}));
    EXPECT_EQ(rig.native->starts[0].value("spec").toMap().value("maxLongEdge").toInt(), 1920);
    EXPECT_EQ(rig.native->starts[1].value("spec").toMap().value("maxLongEdge").toInt(), 1280);
    QStringList seen;
    for (const auto& p : rig.progress)
        seen << QStringLiteral("%1:%2:#%3").arg(int(p.stage)).arg(p.fraction, 0, 'f', 1).arg(p.attempt);
    // probing, then per round transcoding from 0 to the job's final 1.0, then verifying.
    EXPECT_EQ(seen, (QStringList{"0:0.0:#1", "1:0.0:#1", "1:1.0:#1", "2:0.0:#1", "1:0.0:#2", "1:1.0:#2", "2:0.0:#2"}));
    out.video->release();
}

TEST(VideoPrepareTest, BusyTranscoderWaitsOnceThenGivesARetryableFailure) {
    struct Case {
        const char* name;
        QList<QVariant> answers;
        QString outcome;
    };
    const QList<Case> cases = {
        {"busy twice", {Answer::failed("busy").reply, Answer::failed("busy").reply}, "PrepareFailed(busy, retryable)"},
        {"busy, then free", {Answer::failed("busy").reply, Answer::ok().reply},
         "PrepareReady(transcoded=true, mp4, " + QString::number(universal().size()) + "B)"},
    };
    for (const auto& c : cases) {
        Rig rig;
        QList<QVariant> answers = c.answers;
        rig.native->onStart = [&rig, &answers](const QVariantMap& args) {
            Rig::write(args.value("dst").toString(), universal());
            return Answer{answers.takeFirst(), {}};
        };
        auto task = rig.start(rig.source(hevc()), VideoLimits::im());
        ASSERT_TRUE(test::spinUntil([&] { return rig.native->starts.size() == 1 && rig.time.live() == 1; })) << c.name;
        rig.time.advance(VideoPrepareService::kBusyBackoffMs - 1);
        EXPECT_EQ(rig.native->starts.size(), 1) << c.name << ": waits the whole back-off";
        rig.time.advance(1);
        const PrepareOutcome out = test::await(awaitOutcome(task));
        EXPECT_EQ(prepareOutcomeText(out), c.outcome) << c.name;
        EXPECT_EQ(rig.native->starts.size(), 2) << c.name;
        if (out.kind == PrepareKind::failed)
            EXPECT_EQ(rig.service->message(out, VideoScene::im), "video_prep_busy") << c.name;
        if (out.video) out.video->release();
        EXPECT_TRUE(rig.leftovers().isEmpty()) << c.name;
    }
}

TEST(VideoPrepareTest, CancelStopsTheWorkDeletesTheOutputAndReportsNothingMore) {
    enum class When { transcoding, backoff, beforeStart };
    for (When when : {When::transcoding, When::backoff, When::beforeStart}) {
        Rig rig;
        QString dst;
        rig.native->onStart = [&](const QVariantMap& args) {
            dst = args.value("dst").toString();
            Rig::write(dst, QByteArray(100, 'p'));  // a partial output
            return when == When::backoff ? Answer::failed("busy") : Answer::hold();
        };
        auto task = rig.start(rig.source(hevc()), VideoLimits::im());
        if (when != When::beforeStart) {
            ASSERT_TRUE(test::spinUntil([&] { return !rig.native->starts.isEmpty(); }));
            if (when == When::transcoding) {
                rig.native->progress(0.4);
                EXPECT_EQ(rig.progress.last().fraction, 0.4);
            }
        }
        const int reports = rig.progress.size();
        task->cancel();
        ASSERT_TRUE(task->outcome());
        EXPECT_EQ(task->outcome()->kind, PrepareKind::cancelled);
        if (when == When::transcoding) {
            EXPECT_EQ(rig.native->cancels.size(), 1);
            rig.native->progress(0.8);
        }
        // The run ends on its own: no back-off left, no job, the output gone.
        ASSERT_TRUE(test::spinUntil([&] { return !rig.tx->busy() && rig.time.live() == 0 && !rig.native->holding(); }));
        QCoreApplication::sendPostedEvents();  // a run cancelled before it began ends in its first turn
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.progress.size(), reports) << "nothing is reported after a cancel";
        EXPECT_EQ(rig.native->starts.size(), when == When::beforeStart ? 0 : 1);
        if (!dst.isEmpty()) EXPECT_TRUE(test::spinUntil([&] { return !QFile::exists(dst); }, 2000));  // deleted off the main thread
        EXPECT_TRUE(rig.leftovers().isEmpty());
    }
}

}  // namespace video_prepare_test
}  // namespace zk
