// Media picked for a chat: the picture's conversion with its thumbnail and
// blur placeholder, the extension it converts with, any file read whole, and
// cancelled or failed picks.
#include "services/chat/im/im_media_pick.h"

#include "support/test_util.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace zk {
namespace {

class ScriptedPicker : public FilePickSource {
public:
    QList<PickedFileData> files;
    bool throws = false;
    QList<PickFileType> asked;
    QList<PickOptions> options;
    QCoro::Task<QList<PickedFileData>> pickFiles(PickFileType type, PickOptions opts) override {
        // Type and options are recorded before the throw, so a failing pick is still seen as
        // asked.
        asked << type;
        options << opts;
        if (throws) throw PlatformPickError(QStringLiteral("x"), QStringLiteral("picker broke"));
        co_return files;
    }
    // Present because the interface demands it; the scripted files are handed out by pickFiles().
    QCoro::Task<QList<PickedFile>> pickPaths(PickFileType, bool) override { co_return {}; }
};

// Real PNG bytes are needed because the picker decodes the picture for its thumbnail and blur.
QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

class ImMediaPickTest : public ::testing::Test {
protected:
    ImMediaPicker picker() {
        ImMediaPickDeps deps;
        // The return type is spelled out because &source and nullptr have different types. The
        // flag is read on each call, so a test may change it after building the picker.
        deps.picker = [this]() -> FilePickSource* { return havePicker ? &source : nullptr; };
        deps.convert = [this](QByteArray bytes, QString ext) -> QCoro::Task<std::optional<ConvertedImage>> {
            converted << ext;
            if (!convertible) co_return std::nullopt;
            // Returns the bytes unchanged and just labels them jpg. The thumbnail still works, as
            // QImage::fromData() recognises the format from the content.
            co_return ConvertedImage{bytes, QStringLiteral("jpg"), QStringLiteral("image/jpeg")};
        };
        deps.notifyFailure = [this](const QString& text) { failures << text; };
        return ImMediaPicker(deps);
    }

    ScriptedPicker source;
    bool havePicker = true;
    bool convertible = true;
    QStringList converted;
    QStringList failures;
};

TEST_F(ImMediaPickTest, TheExtensionComesFromTheNameElseTheMimeSubtype) {
    struct Case {
        const char* name;
        const char* mime;
        const char* ext;
    };
    // The part after the last dot wins and keeps its case: "a.b.png" gives png although the mime
    // says gif. Without a dot the mime subtype is used, and without either the result is empty.
    for (const Case& k : QList<Case>{{"Photo.JPG", "", "JPG"},
                                      {"a.b.png", "image/gif", "png"},
                                      {"IMG_1", "image/heic", "heic"},
                                      {"IMG_1", "", ""}}) {
        EXPECT_EQ(ImMediaPicker::extensionOf(QString::fromUtf8(k.name), QString::fromUtf8(k.mime)), QString::fromUtf8(k.ext))
            << k.name;
    }
}

TEST_F(ImMediaPickTest, APickedPictureIsConvertedAndCarriesItsThumbnailAndBlur) {
    source.files = {PickedFileData{QStringLiteral("Holiday.PNG"), png(640, 480), QStringLiteral("PNG")}};
    ImMediaPicker p = picker();
    const std::optional<MediaDraft> draft = test::await(p.pickImage());
    ASSERT_TRUE(draft);
    EXPECT_EQ(source.asked, QList<PickFileType>{PickFileType::image});
    EXPECT_FALSE(source.options[0].shouldCompress);  // converted here, once
    // The converter gets the extension in its original case, once.
    EXPECT_EQ(converted, QStringList{QStringLiteral("PNG")});
    EXPECT_EQ(draft->kind, MsgKind::image);
    // The base name is kept and the extension replaced by the converter's: Holiday.PNG becomes
    // Holiday.jpg.
    EXPECT_EQ(draft->name, QStringLiteral("Holiday.jpg"));
    EXPECT_EQ(draft->mime, QStringLiteral("image/jpeg"));
    EXPECT_FALSE(draft->poster.isEmpty());
    EXPECT_FALSE(draft->blur.isEmpty());
    // 640 is the longer side of the 640 x 480 picture, so checking the width covers the limit.
    EXPECT_LE(QImage::fromData(draft->poster).width(), im_media::kPosterSide);
}

TEST_F(ImMediaPickTest, CancelledUnconvertibleAndFailedPicksGiveNothing) {
    struct Case {
        const char* name;
        bool havePicker;
        bool throws;
        bool hasFile;
        bool convertible;
        int failures;
    };
    // A cancelled pick arrives as an empty file list and is silent, as is a picture that does not
    // convert. A throwing picker or none at all notifies the user once.
    for (const Case& k : QList<Case>{{"cancelled", true, false, false, true, 0},
                                      {"not convertible", true, false, true, false, 0},
                                      {"picker broke", true, true, true, true, 1},
                                      {"no picker", false, false, true, true, 1}}) {
        // All rows share one fixture, so failures and files from the previous row have to be
        // cleared first.
        failures.clear();
        havePicker = k.havePicker;
        source.throws = k.throws;
        convertible = k.convertible;
        source.files.clear();
        if (k.hasFile) source.files = {PickedFileData{QStringLiteral("a.png"), png(4, 4), QStringLiteral("png")}};
        ImMediaPicker p = picker();
        EXPECT_FALSE(test::await(p.pickImage())) << k.name;
        EXPECT_EQ(failures.size(), k.failures) << k.name;
    }
}

TEST_F(ImMediaPickTest, APickedFileIsSentWholeUnderItsOwnName) {
    source.files = {PickedFileData{QStringLiteral("report.final.PDF"), QByteArray("%PDF-1.4 body"), QStringLiteral("PDF")}};
    ImMediaPicker p = picker();
    const std::optional<MediaDraft> draft = test::await(p.pickFile());
    ASSERT_TRUE(draft);
    EXPECT_EQ(source.asked, QList<PickFileType>{PickFileType::any});
    // Files skip the converter, so the bytes and the name, capital PDF and inner dot included,
    // must come through unchanged.
    EXPECT_TRUE(converted.isEmpty());
    EXPECT_EQ(draft->kind, MsgKind::file);
    EXPECT_EQ(draft->name, QStringLiteral("report.final.PDF"));
    EXPECT_EQ(draft->bytes, QByteArray("%PDF-1.4 body"));
    // The mime type stays empty; it is not derived from the extension.
    EXPECT_EQ(draft->mime, QString());
    EXPECT_TRUE(draft->poster.isEmpty());
}

}  // namespace
}  // namespace zk
