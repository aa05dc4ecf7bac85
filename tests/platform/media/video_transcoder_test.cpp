#include "platform/media/video_transcoder.h"

#include "support/test_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace zk {
namespace video_transcoder_test_ns {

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
    EXPECT_EQ(spec.toMap().dump(),
              R"({"video":"h264","profile":"high","allowMain":true,"audio":"aac","container":"mp4","color":"bt709",)"
              R"("maxLongEdge":1280,"maxFps":30,"videoBitrate":2500000,"audioBitrate":128000,"audioBitrateMono":64000,)"
              R"("keyframeSec":2})");
    EXPECT_EQ((TranscodeResult{TranscodeStatus::failed, "io_error", "disk <dst>"}).toString(),
              "TranscodeResult(failed, io_error, disk <dst>)");
    EXPECT_EQ(TranscodeResult{}.toString(), "TranscodeResult(ok)");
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
    EXPECT_EQ(transcodeBaseName("C:\\t\\vtx_1.mp4"), "vtx_1.mp4");
    EXPECT_EQ(transcodeBaseName("plain"), "plain");
}

TEST(VideoTranscoderTest, DeletesAndSweepsOnlyVtxFiles) {
    using video_transcoder_test_ns::touch;
    QTemporaryDir dir;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    touch(dir.filePath("vtx_old.mp4"), 7200, now);
    touch(dir.filePath("vtx_new.mp4"), 60, now);
    touch(dir.filePath("imv_old.mp4"), 7200, now);
    touch(dir.filePath("keep.mp4"), 7200, now);
    QDir(dir.path()).mkdir("vtx_dir");
    QFile::link(dir.filePath("keep.mp4"), dir.filePath("vtx_link.mp4"));

    EXPECT_EQ(sweepTranscodeTemp(dir.path(), now), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("vtx_old.mp4")));
    for (const char* kept : {"vtx_new.mp4", "imv_old.mp4", "keep.mp4", "vtx_dir", "vtx_link.mp4"})
        EXPECT_TRUE(QFileInfo(dir.filePath(kept)).exists() || QFileInfo(dir.filePath(kept)).isSymLink()) << kept;
    EXPECT_EQ(sweepTranscodeTemp(dir.filePath("missing"), now), 0);

    deleteTranscodeOutput(dir.filePath("keep.mp4"));
    EXPECT_TRUE(QFile::exists(dir.filePath("keep.mp4")));
    deleteTranscodeOutput(dir.filePath("vtx_new.mp4"));
    EXPECT_FALSE(QFile::exists(dir.filePath("vtx_new.mp4")));
    deleteTranscodeOutput(dir.filePath("vtx_absent.mp4"));  // no error
}

}  // namespace zk
