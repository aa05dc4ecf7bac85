/*
 * Exercises video transcoding without a real encoder. The first tests cover the default transcoder
 * on a Linux host, the value types, the argument checks and the handling of temporary files. The
 * later ones run ChannelVideoTranscoder against a scripted native side: a start is recorded there,
 * answered at once or held open, and then driven by progress, end and cancel. The outcome is read
 * from the job's result, the transcoder's busy state and the output file on disk. Time is set by
 * hand, so the cancel grace period passes without waiting.
 */
#include "platform/media/video_transcoder.h"

#include "support/manual_time.h"
#include "support/scripted_transcoder.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>
#include <utime.h>

namespace zk {
namespace video_transcoder_test_ns {

// Creates a one-byte file whose modification time lies ageSec seconds before nowMs. The time is
// set after closing, since a later write would bring it back to the present.
void touch(const QString& path, qint64 ageSec, qint64 nowMs) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    utimbuf t{};
    t.actime = t.modtime = static_cast<time_t>(nowMs / 1000 - ageSec);
    ::utime(QFile::encodeName(path).constData(), &t);
}

}  // namespace video_transcoder_test_ns

TEST(VideoTranscoderTest, LinuxHostReportsUnimplemented) {
    auto t = defaultVideoTranscoder();
    const auto avail = test::await(t->probe());
    EXPECT_EQ(avail.toString(), "TranscodeAvailability(no: unimplemented)");

    // Bounds and output name are valid here, so "unimplemented" is not a refusal of the arguments.
    // The job comes back already finished, and cancelling it must not change the result.
    TranscodeSpec spec{.videoBitrate = 2000000, .maxLongEdge = 1280};
    auto job = t->start("/videos/in.mov", newTranscodeOutputPath(QDir::tempPath()), spec);
    ASSERT_TRUE(job->result().has_value());
    const auto r = test::await(job->done());
    EXPECT_EQ(r.toString(), "TranscodeResult(failed, unimplemented)");
    job->cancel();  // does nothing
    EXPECT_EQ(test::await(job->done()), r);
    EXPECT_TRUE(QRegularExpression("^[0-9]+-[0-9]+-[0-9a-f]+$").match(job->jobId()).hasMatch());
}

TEST(VideoTranscoderTest, SpecMapResultsAndCodes) {
    TranscodeSpec spec{.videoBitrate = 2500000, .maxLongEdge = 1280, .maxFps = 30, .audioBitrate = 128000,
                       .audioBitrateMono = 64000, .keyframeSec = 2, .allowMain = true};
    // Compared as exact text, so key order matters as well as values. The codec, profile,
    // container and colour entries appear although the spec above does not set them.
    EXPECT_EQ(spec.toMap().dump(),
              R"({"video":"h264","profile":"high","allowMain":true,"audio":"aac","container":"mp4","color":"bt709",)"
              R"("maxLongEdge":1280,"maxFps":30,"videoBitrate":2500000,"audioBitrate":128000,"audioBitrateMono":64000,)"
              R"("keyframeSec":2})");
    EXPECT_EQ((TranscodeResult{TranscodeStatus::failed, "io_error", "disk <dst>"}).toString(),
              "TranscodeResult(failed, io_error, disk <dst>)");
    EXPECT_EQ(TranscodeResult{}.toString(), "TranscodeResult(ok)");
    // Known codes pass through and others collapse to "unknown", so callers deal with a closed
    // set.
    EXPECT_EQ(knownTranscodeCode("hdr_unsupported"), "hdr_unsupported");
    EXPECT_EQ(knownTranscodeCode("E_WEIRD"), "unknown");
    EXPECT_TRUE(transcodeKeepsOutput("busy"));
    EXPECT_FALSE(transcodeKeepsOutput("encode_failed"));
}

TEST(VideoTranscoderTest, StartChecksBoundsAndPaths) {
    const QString out = newTranscodeOutputPath("/tmp/x");
    EXPECT_TRUE(QRegularExpression(R"(^/tmp/x/vtx_[0-9]+_[0-9a-f]+\.mp4$)").match(out).hasMatch()) << out.toStdString();
    struct Case {
        int bitrate, edge;
        QString src, dst;
        bool ok;
    };
    // The limits are inclusive: bitrate 100000 to 50000000 and long edge 16 to 1920, each tried on
    // both sides. The other refusals are a source equal to the output, an output name without the
    // vtx_ prefix and an empty source.
    const QList<Case> cases = {
        {100000, 1920, "/a/in.mp4", out, true},  {99999, 1280, "/a/in.mp4", out, false},
        {50000001, 1280, "/a/in.mp4", out, false}, {50000000, 16, "/a/in.mp4", out, true},
        {2000000, 15, "/a/in.mp4", out, false},  {2000000, 1921, "/a/in.mp4", out, false},
        {2000000, 1280, out, out, false},        {2000000, 1280, "/a/in.mp4", "/tmp/x/out.mp4", false},
        {2000000, 1280, "", out, false},         {2000000, 1280, "/a/in.mp4", "C:\\t\\vtx_1.mp4", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(transcodeStartOk(c.src, c.dst, TranscodeSpec{.videoBitrate = c.bitrate, .maxLongEdge = c.edge}), c.ok)
            << c.bitrate << " " << c.edge << " " << c.dst.toStdString();
    // Backslashes separate path parts on Linux too, which is why the Windows-style output above is
    // accepted.
    EXPECT_EQ(transcodeBaseName("C:\\t\\vtx_1.mp4"), "vtx_1.mp4");
    EXPECT_EQ(transcodeBaseName("plain"), "plain");
}

TEST(VideoTranscoderTest, DeletesAndSweepsOnlyVtxFiles) {
    using video_transcoder_test_ns::touch;
    QTemporaryDir dir;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Two hours old against one minute: the age limit lies between them. The two other old files
    // differ from this one by name alone.
    touch(dir.filePath("vtx_old.mp4"), 7200, now);
    touch(dir.filePath("vtx_new.mp4"), 60, now);
    touch(dir.filePath("imv_old.mp4"), 7200, now);
    touch(dir.filePath("keep.mp4"), 7200, now);
    QDir(dir.path()).mkdir("vtx_dir");
    // The link carries a vtx_ name and points to an old file, so a sweep that followed links would
    // take it for a stale output.
    QFile::link(dir.filePath("keep.mp4"), dir.filePath("vtx_link.mp4"));

    EXPECT_EQ(sweepTranscodeTemp(dir.path(), now), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("vtx_old.mp4")));
    // exists() follows links, so a link whose target was removed would look absent; isSymLink()
    // still sees it.
    for (const char* kept : {"vtx_new.mp4", "imv_old.mp4", "keep.mp4", "vtx_dir", "vtx_link.mp4"})
        EXPECT_TRUE(QFileInfo(dir.filePath(kept)).exists() || QFileInfo(dir.filePath(kept)).isSymLink()) << kept;
    // A missing directory counts as nothing to sweep.
    EXPECT_EQ(sweepTranscodeTemp(dir.filePath("missing"), now), 0);

    // Deletion checks the name itself: a path without the vtx_ prefix is left alone even when
    // asked for directly.
    deleteTranscodeOutput(dir.filePath("keep.mp4"));
    EXPECT_TRUE(QFile::exists(dir.filePath("keep.mp4")));
    deleteTranscodeOutput(dir.filePath("vtx_new.mp4"));
    EXPECT_FALSE(QFile::exists(dir.filePath("vtx_new.mp4")));
    deleteTranscodeOutput(dir.filePath("vtx_absent.mp4"));  // no error
}

namespace video_transcoder_test_ns {

// One transcoder with its clock, native side and scratch directory. tx is declared last because it
// takes its timer from time and writes to deleted; it is also destroyed first, while those still
// exist.
struct ChannelRig {
    QTemporaryDir dir;
    test::ManualTime time;
    test::ScriptedTranscoder native;
    QStringList deleted;
    // Records each deletion and then performs it, so tests can check both the number of requests
    // and the file itself.
    ChannelVideoTranscoder tx{ChannelVideoTranscoder::Deps{time.source().oneShot, [this](const QString& p) {
                                                               deleted << p;
                                                               deleteTranscodeOutput(p);
                                                           }}};
    // Just a path; no file is created there, since the scripted native side stands in for the
    // encoder.
    QString src() const { return dir.filePath("in.mov"); }
    // Each call writes the file anew, so call it once per test and keep the path. The file exists
    // before the job starts, which makes its later deletion visible.
    QString dst() {
        const QString out = dir.filePath("vtx_out.mp4");
        touch(out, 0, QDateTime::currentMSecsSinceEpoch());
        return out;
    }
    static TranscodeSpec spec() { return TranscodeSpec{.videoBitrate = 2500000, .maxLongEdge = 1280, .allowMain = true}; }
};

}  // namespace video_transcoder_test_ns

TEST(VideoTranscoderTest, ChannelProbeReadsEveryAnswer) {
    struct Case {
        const char* name;
        QVariant reply;
        std::optional<QString> error;
        bool native;
        QString expected;
    };
    // "available" has to be a real boolean: the text "true" counts as unavailable. A missing code
    // gives "unavailable", while a code outside the known set gives "unknown".
    const QList<Case> cases = {
        {"available", QVariantMap{{"available", true}}, {}, true, "TranscodeAvailability(yes)"},
        {"known code", QVariantMap{{"available", false}, {"code", "busy"}}, {}, true, "TranscodeAvailability(no: busy)"},
        {"unknown code", QVariantMap{{"code", "E_GPU"}}, {}, true, "TranscodeAvailability(no: unknown)"},
        {"no code", QVariantMap{}, {}, true, "TranscodeAvailability(no: unavailable)"},
        {"available as text", QVariantMap{{"available", "true"}}, {}, true, "TranscodeAvailability(no: unavailable)"},
        {"not a map", QVariant(7), {}, true, "TranscodeAvailability(no: unavailable)"},
        {"platform error", {}, QString("no_space"), true, "TranscodeAvailability(no: no_space)"},
        {"odd platform error", {}, QString("E_X"), true, "TranscodeAvailability(no: unknown)"},
        {"no native side", {}, {}, false, "TranscodeAvailability(no: unimplemented)"},
    };
    for (const auto& c : cases) {
        // The transcoder is never handed this object; its being alive is enough to be reached.
        // Left empty, it gives the "unimplemented" case. It is declared before tx and so outlives
        // it.
        std::optional<test::ScriptedTranscoder> native;
        if (c.native) {
            native.emplace();
            native->probeReply = c.reply;
            native->probeError = c.error;
        }
        ChannelVideoTranscoder tx;
        EXPECT_EQ(test::await(tx.probe()).toString(), c.expected) << c.name;
        if (native) EXPECT_EQ(native->probes, 1) << c.name;
    }
}

TEST(VideoTranscoderTest, ChannelJobSendsStartFiltersProgressAndHoldsTheOneSlot) {
    video_transcoder_test_ns::ChannelRig rig;
    // Holding the reply keeps the job running until native.end() is called, which leaves room for
    // the progress events and the second start.
    rig.native.onStart = [](const QVariantMap&) { return test::ScriptedTranscoder::Answer::hold(); };
    const QString dst = rig.dst();
    auto job = rig.tx.start(rig.src(), dst, rig.spec());
    QList<double> seen;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(job.get(), &TranscodeJob::progress, &frame, [&seen](double v) { seen << v; });
    ASSERT_EQ(rig.native.starts.size(), 1);
    const QVariantMap args = rig.native.starts.first();
    EXPECT_EQ(args.value("v").toInt(), 1);
    EXPECT_EQ(args.value("jobId").toString(), job->jobId());
    EXPECT_EQ(args.value("src").toString(), rig.src());
    EXPECT_EQ(args.value("dst").toString(), dst);
    EXPECT_EQ(args.value("spec").toMap().value("maxLongEdge").toInt(), 1280);
    EXPECT_EQ(args.value("spec").toMap().value("videoBitrate").toInt(), 2500000);
    EXPECT_EQ(args.value("spec").toMap().value("container").toString(), "mp4");

    // Another job's event, text, NaN and steps back are dropped; values are clamped.
    rig.native.progress(0.2);
    rig.native.progress(0.9, QString("other-job"));
    rig.native.progress(QString("0.5"));
    rig.native.progress(std::numeric_limits<double>::quiet_NaN());
    rig.native.progress(0.1);
    // Clamped to 0 this is still behind 0.2, so it is dropped as a step back. The repeated 0.6
    // below is no step back and is passed on twice.
    rig.native.progress(-3);
    rig.native.progress(0.6);
    rig.native.progress(0.6);

    // One job at a time: a second start is finished "busy" without a native call.
    auto second = rig.tx.start(rig.src(), rig.dir.filePath("vtx_b.mp4"), rig.spec());
    // The refusal is there at once, without running the event loop.
    EXPECT_EQ(second->result()->toString(), "TranscodeResult(failed, busy)");
    EXPECT_EQ(rig.native.starts.size(), 1);
    EXPECT_TRUE(rig.tx.busy());

    rig.native.end(QVariantMap{{"status", "ok"}});
    EXPECT_EQ(test::await(job->done()).toString(), "TranscodeResult(ok)");
    // The final 1.0 was not sent by the native side; it comes with the ok ending.
    EXPECT_EQ(seen, (QList<double>{0.2, 0.6, 0.6, 1.0}));
    EXPECT_TRUE(QFile::exists(dst)) << "an ok output stays";
    EXPECT_FALSE(rig.tx.busy());
    rig.native.progress(0.9);  // after the end nothing more is passed on
    EXPECT_EQ(seen.size(), 4);

    // Out-of-bounds arguments never reach the native side.
    auto bad = rig.tx.start(rig.src(), rig.dir.filePath("out.mp4"), rig.spec());
    // The slot is free again by now, so the refusal is due to the name, which lacks the vtx_
    // prefix.
    EXPECT_EQ(bad->result()->toString(), "TranscodeResult(failed, bad_args)");
    EXPECT_EQ(rig.native.starts.size(), 1);
}

TEST(VideoTranscoderTest, ChannelJobEndsReadRepliesAndDeleteFailedOutputs) {
    using Answer = test::ScriptedTranscoder::Answer;
    struct Case {
        const char* name;
        Answer answer;
        QString expected;
        bool outputKept;
    };
    // A fixed path, so that the table can spell out messages containing it. The output path is
    // known only once a rig exists, hence the DST marker.
    const QString src = "/videos/holiday.mov";
    // The output stays after ok and after "unavailable"; the other endings here delete it. An
    // unknown code is kept in the detail, as in "code E42". The full source path is scrubbed as a
    // whole, and the bare file name is scrubbed separately.
    const QList<Case> cases = {
        {"ok", Answer::ok(), "TranscodeResult(ok)", true},
        {"cancelled", {QVariantMap{{"status", "cancelled"}}, {}}, "TranscodeResult(cancelled)", false},
        {"interrupted", {QVariantMap{{"status", "interrupted"}}, {}}, "TranscodeResult(interrupted)", false},
        {"known code, paths scrubbed", Answer::failed("io_error", "cannot write DST from /videos/holiday.mov (holiday.mov)"),
         "TranscodeResult(failed, io_error, cannot write <dst> from <src> (<src-name>))", false},
        {"unknown code", Answer::failed("E42", "gpu lost"), "TranscodeResult(failed, unknown, code E42 gpu lost)", false},
        {"keeps output: unavailable", Answer::failed("unavailable"), "TranscodeResult(failed, unavailable)", true},
        {"not a map", {QVariant(QString("done")), {}}, "TranscodeResult(failed, internal, bad reply)", false},
        {"odd status", {QVariantMap{{"status", "paused"}}, {}}, "TranscodeResult(failed, internal, bad status: paused)",
         false},
        {"platform error", {{}, QString("no_space")}, "TranscodeResult(failed, no_space, start failed)", false},
    };
    for (const auto& c : cases) {
        video_transcoder_test_ns::ChannelRig rig;
        const QString dst = rig.dst();
        Answer answer = c.answer;
        // Puts the real output path in place of DST. Map replies without a message gain an empty
        // one, which the expected texts do not show; replies of other types go through untouched,
        // as their type is what is tested.
        if (answer.reply.typeId() == QMetaType::QVariantMap) {
            QVariantMap m = answer.reply.toMap();
            m["message"] = m.value("message").toString().replace("DST", dst);
            answer.reply = m;
        }
        rig.native.onStart = [answer](const QVariantMap&) { return answer; };
        auto job = rig.tx.start(src, dst, rig.spec());
        EXPECT_EQ(test::await(job->done()).toString(), c.expected) << c.name;
        EXPECT_EQ(QFile::exists(dst), c.outputKept) << c.name;
        // Counts requests as well as checking the file: a failed job asks for exactly one
        // deletion, a kept output for none.
        EXPECT_EQ(rig.deleted.size(), c.outputKept ? 0 : 1) << c.name;
        EXPECT_FALSE(rig.tx.busy()) << c.name;
    }
}

TEST(VideoTranscoderTest, ChannelCancelEndsTheJobOnEveryPath) {
    // The ways the native side can meet a cancel request. Each must end in the same cancelled
    // result, with the output deleted and the slot free.
    enum class Native { endsCancelled, ignores, callFails, endsOk };
    struct Case {
        const char* name;
        Native native;
    };
    const QList<Case> cases = {{"native ends it", Native::endsCancelled},
                               {"native ignores it: grace runs out", Native::ignores},
                               {"cancel call fails", Native::callFails},
                               {"ok after the request", Native::endsOk}};
    for (const auto& c : cases) {
        video_transcoder_test_ns::ChannelRig rig;
        rig.native.onStart = [](const QVariantMap&) { return test::ScriptedTranscoder::Answer::hold(); };
        rig.native.cancelEndsJob = c.native == Native::endsCancelled;
        rig.native.cancelFails = c.native == Native::callFails;
        const QString dst = rig.dst();
        auto job = rig.tx.start(rig.src(), dst, rig.spec());
        job->cancel();
        // The second request must not reach the native side, so one recorded cancel is expected.
        job->cancel();  // once only
        ASSERT_EQ(rig.native.cancels.size(), 1) << c.name;
        EXPECT_EQ(rig.native.cancels.first().value("jobId").toString(), job->jobId()) << c.name;
        EXPECT_EQ(rig.native.cancels.first().value("v").toInt(), 1) << c.name;
        // Just the silent native side needs the clock moved. One millisecond before the grace
        // period ends the job is still open; the next one closes it. A failed cancel call ends the
        // job without any wait.
        if (c.native == Native::ignores) {
            rig.time.advance(ChannelVideoTranscoder::kCancelGraceMs - 1);
            EXPECT_FALSE(job->result()) << c.name;
            rig.time.advance(1);
        }
        // An ok that arrives after the request still counts as cancelled, and the finished output
        // is deleted.
        if (c.native == Native::endsOk) rig.native.end(QVariantMap{{"status", "ok"}});
        EXPECT_EQ(test::await(job->done()).toString(), "TranscodeResult(cancelled)") << c.name;
        EXPECT_FALSE(QFile::exists(dst)) << c.name;
        EXPECT_FALSE(rig.tx.busy()) << c.name;
        // No timer may be left over, also where the job ended before the grace period did.
        EXPECT_EQ(rig.time.live(), 0) << c.name;
        // After the grace period or a failed cancel call the start reply is still outstanding.
        // Sending ok now shows that a closed job keeps its result.
        if (rig.native.holding()) rig.native.end(QVariantMap{{"status", "ok"}});  // a late reply changes nothing
        ASSERT_TRUE(test::spinUntil([&] { return !rig.native.holding(); }));
        EXPECT_EQ(job->result()->toString(), "TranscodeResult(cancelled)") << c.name;
    }
}

}  // namespace zk
