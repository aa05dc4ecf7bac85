/*
 * Checks how picked pictures become bytes fit for upload, from the transcoder up to the whole
 * picker. Small pictures are encoded in memory and passed to the conversion with a real, failing
 * or wrong-format compressor, so that the fallbacks show. The picker tests put a fake host
 * underneath, which serves files from a map, and collect the messages meant for the user in a
 * list. A pick is judged by both: the files that come back and the messages for those that do not.
 */
#include "platform/image/file_picker.h"
#include "platform/image/image_convert.h"

#include "support/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace image_convert_test_ns {

// Paints a pattern that varies from pixel to pixel, so a large picture does not shrink to a few
// bytes as a plain one would. When Qt has no writer for the format, save fails and the result is
// empty; callers that depend on an optional format sniff the result first.
QByteArray encode(int w, int h, const char* format, int quality = -1) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, quality);
    return out;
}

// A fake HEIC head that no decoder can read.
QByteArray fakeHeic() {
    // The leading size 0x18 is 24: 4 bytes for itself, 8 for "ftypheic", 4 zeros and 8 for
    // "mif1heic". The head is therefore well formed and sniffs as HEIC, while the filler after it
    // holds no picture.
    QByteArray b = QByteArray::fromHex("00000018") + "ftypheic" + QByteArray(4, '\0') + "mif1heic";
    return b + QByteArray(64, '\x11');
}

// The co_return after the throw is never reached, but it makes this a coroutine. The exception is
// then kept in the task and comes out where the task is awaited, as it would from a real
// asynchronous compressor.
QCoro::Task<QByteArray> throwingCompressor(QVariantMap) {
    throw std::runtime_error("compressor down");
    co_return QByteArray();
}

QCoro::Task<QByteArray> emptyCompressor(QVariantMap) { co_return QByteArray(); }

// Awaits the conversion, so each test gets the finished variant: either a converted image or a
// failure with a label.
ConvertResult convert(const QByteArray& bytes, ImageCompressor c, const QString& ext, ConvertOptions o) {
    return test::await(convertForUpload(bytes, std::move(c), ext, o));
}

// Stands in for the dialog. The list in files is what the user is taken to have chosen, and
// contents gives the bytes by name, so paths may stay empty and a name without an entry reads as
// no bytes. With fail set, awaiting pick throws the platform error instead.
class FakePickerHost : public FilePickerHost {
public:
    QList<PickedFile> files;
    QMap<QString, QByteArray> contents;
    bool fail = false;
    QCoro::Task<QList<PickedFile>> pick(PickFileType, QStringList, bool) override {
        if (fail) throw PlatformPickError("denied", "no access to photos");
        co_return files;
    }
    QCoro::Task<QByteArray> readBytes(PickedFile f) override { co_return contents.value(f.name); }
};


TEST(ImageConvertTest, ConvertsThroughTheWorkerTranscoder) {
    const QByteArray png = encode(64, 48, "PNG");
    const QByteArray webp = encode(64, 48, "WEBP");
    // Stops here if this Qt has no WebP writer, since the second half would otherwise convert
    // empty input.
    ASSERT_EQ(sniffImage(webp), ImgFmt::webp);

    auto r = convert(png, &compressImageOnWorker, "png", {.forceJpeg = true});
    ASSERT_TRUE(std::holds_alternative<ConvertedImage>(r));
    EXPECT_EQ(std::get<ConvertedImage>(r).extension, "jpg");
    EXPECT_EQ(std::get<ConvertedImage>(r).mimeType, "image/jpeg");
    EXPECT_EQ(sniffImage(std::get<ConvertedImage>(r).bytes), ImgFmt::jpeg);

    // With default options the WebP input becomes PNG, while forceJpeg above turned a PNG into
    // JPEG. Extension, MIME type and bytes have to agree, so the bytes are sniffed too.
    r = convert(webp, &compressImageOnWorker, "webp", {});
    ASSERT_TRUE(std::holds_alternative<ConvertedImage>(r));
    EXPECT_EQ(std::get<ConvertedImage>(r).extension, "png");
    EXPECT_EQ(sniffImage(std::get<ConvertedImage>(r).bytes), ImgFmt::png);
}

TEST(ImageConvertTest, KeepsWhatMayStayAndFallsBack) {
    const QByteArray jpeg = encode(300, 200, "JPEG", 95);
    const QByteArray gif = encode(16, 16, "GIF");

    // onlyIfNeeded passes a JPEG through even when larger than the target size.
    auto r = convert(jpeg, &throwingCompressor, "jpg", {.height = 10, .onlyIfNeeded = true, .width = 10});
    ASSERT_TRUE(std::holds_alternative<ConvertedImage>(r));
    EXPECT_EQ(std::get<ConvertedImage>(r).bytes, jpeg);

    // Without a GIF writer encode returns nothing, and the keepGif check is skipped rather than
    // failed.
    if (sniffImage(gif) == ImgFmt::gif) {
        r = convert(gif, &throwingCompressor, "gif", {.keepGif = true});
        EXPECT_EQ(std::get<ConvertedImage>(r).mimeType, "image/gif");
    }

    // A compressor that fails leaves JPEG input as it was.
    r = convert(jpeg, &throwingCompressor, "jpg", {});
    ASSERT_TRUE(std::holds_alternative<ConvertedImage>(r));
    EXPECT_EQ(std::get<ConvertedImage>(r).bytes, jpeg);

    // Unreadable HEIC: neither compressor nor fallback helps -> failure naming the format.
    r = convert(fakeHeic(), &compressImageOnWorker, "heif", {});
    ASSERT_TRUE(std::holds_alternative<ImageConvertFailure>(r));
    // The label follows the extension passed in, here "heif". Further down an empty extension
    // leaves only the sniffed format, which gives HEIC.
    EXPECT_EQ(std::get<ImageConvertFailure>(r).label, "HEIF");

    // A compressor answering the wrong format counts as no answer.
    const ImageCompressor wrong = [png = encode(8, 8, "PNG")](QVariantMap) -> QCoro::Task<QByteArray> { co_return png; };
    // The answer is a readable PNG, but a PNG is not what was asked for here, so it must not be
    // handed on as the result.
    r = convert(fakeHeic(), wrong, "", {});
    ASSERT_TRUE(std::holds_alternative<ImageConvertFailure>(r));
    EXPECT_EQ(std::get<ImageConvertFailure>(r).label, "HEIC");
}

TEST(ImageConvertTest, TranscoderScalesToMinWidthAndHonoursMime) {
    // The minimums are 200 wide and 10 high. The sides could shrink by 400/200 = 2 or 100/10 = 10;
    // the smaller factor keeps both at or above their minimum, which gives 200x50.
    const auto out = portableTranscode(imageOptions(encode(400, 100, "PNG"), 80, 200, 10, "image/png"));
    ASSERT_TRUE(out.has_value());
    QImage img = QImage::fromData(*out);
    EXPECT_EQ(sniffImage(*out), ImgFmt::png);
    EXPECT_EQ(img.size(), QSize(200, 50));
    // Unreadable bytes and an options map without an image give no value. The worker version has
    // no optional to return, so it answers with empty bytes instead.
    EXPECT_FALSE(portableTranscode(imageOptions(QByteArray("garbage"), 80, 200, 10, "image/png")).has_value());
    EXPECT_FALSE(portableTranscode(QVariantMap{}).has_value());
    EXPECT_TRUE(test::await(compressImageOnWorker(imageOptions({}, 80, 1, 1, "image/png"))).isEmpty());
}

// The two requests follow from the 640x360 start by taking three quarters each time: 480x270, then
// 360x202, with 202.5 cut down. The compressor takes off only 1000 bytes per call, so the limit of
// 10 stays out of reach and the pass count alone ends the work.
TEST(ImageConvertTest, ShrinkMakesAtMostTwoPassesAtTheDefaultPickSize) {
    QList<QSize> asked;
    const QByteArray jpeg = encode(32, 32, "JPEG");
    // Each pass gives smaller JPEG bytes; the sizes it was asked for are recorded.
    ImageCompressor shrinking = [&asked](QVariantMap o) -> QCoro::Task<QByteArray> {
        asked.append(QSize(o["minWidth"].toInt(), o["minHeight"].toInt()));
        const QByteArray in = o["image"].toByteArray();
        co_return in.left(in.size() - 1000);
    };
    // Zeros after a real JPEG give the compressor bytes to cut while the head stays intact, so its
    // answers still begin as JPEG.
    const QByteArray big = jpeg + QByteArray(100000, '\0');
    const QByteArray out = test::await(shrinkUnder(big, "jpg", 10, 640, 360, false, shrinking));
    EXPECT_EQ(asked, (QList<QSize>{QSize(480, 270), QSize(360, 202)}));
    EXPECT_EQ(out.size(), big.size() - 2000);
}

TEST(FilePickerTest, PicksConvertsAndReports) {
    FakePickerHost host;
    QStringList shown;
    FilePicker picker(
        &host, &compressImageOnWorker,
        [](const QString& key, const QMap<QString, QString>& p) {
            // Writes the key followed by its parameters. QMap iterates in key order, so "max"
            // comes before "name" in the expected messages whatever order the picker inserted them
            // in.
            QString s = key;
            for (auto it = p.begin(); it != p.end(); ++it) s += " " + it.key() + "=" + it.value();
            return s;
        },
        [&shown](const QString& m) { shown << m; });

    // A PNG named without extension and one named only blanks, both forced to JPEG.
    host.files = {{"IMG_1", "", 10}, {"   ", "", 10}, {"huge.png", "", 10}, {"broken.heic", "", 10}};
    host.contents = {{"IMG_1", encode(40, 40, "PNG")},
                     {"   ", encode(40, 40, "PNG")},
                     {"huge.png", encode(300, 300, "PNG")},
                     {"broken.heic", fakeHeic()}};
    PickOptions multiJpeg;
    multiJpeg.allowMultiple = true;
    multiJpeg.forceJpeg = true;
    auto got = test::await(picker.pickFiles(PickFileType::image, multiJpeg));
    // Four files go in and three come out: the broken HEIC is reported and skipped without ending
    // the pick. The order of the others is kept, which the indexes below rely on.
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].name, "IMG_1.jpg");
    EXPECT_EQ(got[0].extension, "jpg");
    EXPECT_EQ(sniffImage(got[0].bytes), ImgFmt::jpeg);
    EXPECT_EQ(got[1].name, "image.jpg");
    EXPECT_EQ(shown, QStringList{"image_convert_failed fmt=HEIC"});

    // A file that stays above maxSize after shrinking is dropped with a message.
    shown.clear();
    host.files = {{"huge.png", "", 10}};
    PickOptions capped;
    capped.allowMultiple = true;
    // The 300x300 pattern is still above 1024 bytes after shrinking. The cap appears in the
    // message as 1 KB.
    capped.maxSize = 1024;
    got = test::await(picker.pickFiles(PickFileType::image, capped));
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(shown, QStringList{"file_too_large max=1 KB name=huge.png"});

    // A text file is no picture, whatever it is called.
    shown.clear();
    host.files = {{"notes.txt", "", 10}, {"IMG_1", "", 10}};
    host.contents["notes.txt"] = QByteArray(10000, 'a');
    got = test::await(picker.pickFiles(PickFileType::image, multiJpeg));
    // The refused text file comes first in the list, so this also shows that the files after it
    // are still handled.
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].name, "IMG_1.jpg");
    EXPECT_EQ(shown, QStringList{"file_not_image name=notes.txt"});
    // Other kinds of file are not judged as pictures.
    shown.clear();
    host.files = {{"notes.txt", "", 10}};
    got = test::await(picker.pickFiles(PickFileType::any, {}));
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(shown.isEmpty());

    // Single pick stops after the first file; picker errors show their message.
    shown.clear();
    host.files = {{"IMG_1", "", 10}, {"   ", "", 10}};
    // Default options do not allow multiple files, so one result comes back although the host
    // returned two.
    got = test::await(picker.pickFiles(PickFileType::image, {}));
    EXPECT_EQ(got.size(), 1);
    host.fail = true;
    got = test::await(picker.pickFiles(PickFileType::image, {}));
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(shown, QStringList{"no access to photos"});
}

// A pick that asks for it zero-fills the file as it was read once converted,
// and all of a file it refuses; an ordinary pick leaves them as they were.
TEST(FilePickerTest, ADocumentPickLeavesNoSpentCopyOfTheFile) {
    FakePickerHost host;
    // No translator and no message callback are passed, so the refused case below has to finish
    // without them.
    FilePicker picker(&host, &compressImageOnWorker, {}, {});
    const QByteArray png = encode(300, 300, "PNG");
    struct Case {
        const char* what;
        bool wipeSpent;
        qint64 maxSize;
        bool handedOut;
        bool zeroed;
    };
    for (const Case& c : {Case{"converted", true, 0, true, true}, Case{"refused as too large", true, 64, false, true},
                          Case{"an ordinary pick", false, 0, true, false}}) {
        SCOPED_TRACE(c.what);
        host.files = {{"id.png", "", 10}};  // the host hands its list out
        // Built from pointer and size to force a deep copy. A plain assignment would share the
        // buffer with png, and wiping it would also zero the bytes that the last check compares
        // with.
        host.contents = {{"id.png", QByteArray(png.constData(), png.size())}};
        // Shares its buffer with the map entry and with what readBytes returns. Zeros written in
        // place are therefore visible here, whereas a wipe that detached first would leave this
        // copy unchanged.
        const QByteArray read = host.contents.value("id.png");  // the buffer the host hands out
        PickOptions o;
        o.forceJpeg = true;
        o.wipeSpent = c.wipeSpent;
        // Zero sets no cap, as the two handed-out cases show. With 64 the converted JPEG is still
        // too large and the file is refused.
        o.maxSize = c.maxSize;
        const QList<PickedFileData> got = test::await(picker.pickFiles(PickFileType::image, o));
        ASSERT_EQ(got.size(), c.handedOut ? 1 : 0);
        if (c.handedOut) EXPECT_EQ(sniffImage(got[0].bytes), ImgFmt::jpeg);
        // True only if every byte is zero. An untouched PNG can never pass, because its signature
        // has bytes that are not zero.
        EXPECT_EQ(read.count('\0') == read.size(), c.zeroed);
        if (!c.zeroed) EXPECT_EQ(read, png);
    }
}

// The failing writer throws inside its task. saveToFolder has to turn that into a failed result,
// since an exception coming out of the await would fail the test.
TEST(FilePickerTest, SaveToFolderNeverThrows) {
    SaveFileWriter ok = [](QByteArray, QString name) -> QCoro::Task<QString> { co_return "/save/" + name; };
    SaveFileWriter bad = [](QByteArray, QString) -> QCoro::Task<QString> {
        throw std::runtime_error("disk full");
        co_return QString();
    };
    EXPECT_EQ(test::await(saveToFolder(ok, "x", "a.png")).toString(), "SaveImageResult(file, /save/a.png)");
    EXPECT_EQ(test::await(saveToFolder(bad, "x", "a.png")).toString(), "SaveImageResult(failed)");
    const QStringList exts = wideImagePickerExts();
    EXPECT_EQ(exts.size(), 26);
    EXPECT_EQ(exts.first(), "jpg");
    // JPG stands 13 places after jpg, halfway through the 26 entries, so the order of the list is
    // checked as well as its length.
    EXPECT_EQ(exts[13], "JPG");
}

}  // namespace image_convert_test_ns

}  // namespace zk
