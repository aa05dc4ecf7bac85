// The QR add controller's picture and upload rules against a scripted balance
// client: the file type and size limits, and the one upload that a closed
// step-up keeps for the next press and that leaving the page deletes.
#include "features/money/balance/paymethod/pm_add_qr_controller.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace pm_add_qr_controller_test_detail {

// Drives the controller through ports that record what they are given: files, decoded bytes,
// uploads, deletions and saves. fill() completes the form and picks a picture; runSubmit() then
// uploads it and posts the save, which the fixture refuses unless stepUpClosed is cleared. Uploads
// are keyed k1, k2 and so on, so a test can follow one upload from the save that used it to its
// deletion. Name, size, pattern and ports are set on the fixture before fill().
const QString kCode =
    QStringLiteral("00020101021226320015com.example.pay0109ACC1234565204581253034585802MY5908ALI SHOP6002KL63049949");

struct QrFixture {
    int adds = 0;
    // True by default: a save is refused after its upload, which leaves an unsaved upload behind.
    bool stepUpClosed = true;
    QStringList filekeys, uploads, deleted;
    QList<QByteArray> decoded, uploadedBytes;
    QString pattern;  // the kind's
    qint64 size = 1000;
    std::unique_ptr<PmAddQrController> c;

    QrFixture() {
        PayMethodPageDeps deps;
        deps.api = [this] {
            auto post = [this](QString path, Json body, bool) -> QCoro::Task<Result> {
                if (path == QLatin1String("/balance/paymethod/qr-kinds"))
                    co_return Result::fromMap(Json{{"state", 1},
                                                   {"value", {{"items", Json::array({Json{{"itemid", 1},
                                                                                          {"currencies", {"MYR"}},
                                                                                          {"prefixes", {"000201"}},
                                                                                          {"pattern", toStd(pattern)}}})}}}});
                if (path == QLatin1String("/balance/paymethod/add-qr")) {
                    ++adds;
                    filekeys << toQString(body.value("filekey", std::string()));
                    // A refusal stands in for the step-up the user closes.
                    if (stepUpClosed) co_return Result::fromMap(Json{{"state", -1}, {"key", "x"}, {"message", "no"}});
                    co_return Result::fromMap(Json{{"state", 1}, {"value", {{"pmid", "9"}}}});
                }
                co_return Result::fromMap(Json{{"state", -1}, {"key", "bad.path"}, {"message", "bad path"}});
            };
            return BalanceApi(post, {}, {});
        };
        deps.pickImage = [this]() -> QCoro::Task<std::optional<PickedFile>> {
            PickedFile f;
            f.name = name;
            f.path = QStringLiteral("/nowhere/") + name;
            f.size = size;
            co_return f;
        };
        // Returns as many bytes as the picked file claims, so both sizes agree.
        deps.readImage = [this](PickedFile) -> QCoro::Task<QByteArray> { co_return QByteArray(size, 'x'); };
        deps.decodeImage = [this](QByteArray bytes, QString) -> QCoro::Task<QString> {
            decoded << bytes;
            co_return kCode;
        };
        deps.uploadImage = [this](QByteArray bytes, QString n, QString) -> QCoro::Task<std::optional<QString>> {
            uploads << n;
            uploadedBytes << bytes;
            // The name was added to uploads just above, so the first key is k1 and the second k2.
            co_return QStringLiteral("k") + QString::number(uploads.size());
        };
        deps.deleteUpload = [this](QString key) -> QCoro::Task<> {
            deleted << key;
            co_return;
        };
        // The local deps hides the member of the same name, hence this->.
        this->deps = deps;
    }
    PayMethodPageDeps deps;

    void make() {
        // The controller is given deps here, so a port replaced afterwards would not reach it.
        // fill() calls this late for that reason.
        c = std::make_unique<PmAddQrController>(deps, QStringLiteral("MEI TAN"));
        await(c->runLoadKinds());
    }
    QString name = QStringLiteral("shop.png");

    void fill() {
        if (!c) make();
        c->setCurrencies({QStringLiteral("MYR")});
        // The kind is chosen by its itemid, written as text.
        c->setKind(QStringLiteral("1"));
        c->label().setText(QStringLiteral("Shop"));
        c->onLabelChanged(QStringLiteral("Shop"));
        // The picture comes last, when the currency and kind its code is checked against are
        // already set.
        await(c->runPickImage());
    }
};

}  // namespace pm_add_qr_controller_test_detail

using namespace pm_add_qr_controller_test_detail;

TEST(PmAddQrControllerTest, FileTypeAndSizeLimits) {
    struct Case {
        const char* name;
        qint64 size;
        QString error;
        bool image;
    };
    // The limit for a png is 1048512 bytes inclusive; one byte more is refused. A heic file may be
    // larger, so 5000000 passes the size check, while 20971521, one byte over 20 MiB, does not.
    const Case cases[] = {
        {"shop.png", 1048512, QString(), true},
        {"shop.png", 1048513, QStringLiteral("balance_pm_image_too_big"), false},
        {"scan.pdf", 1000, QStringLiteral("balance_pm_image_type"), false},
        {"scan", 1000, QStringLiteral("balance_pm_image_type"), false},
        // Converted first; the fixture has no converter, so it is dropped with the converter's own notice.
        {"photo.heic", 5000000, QString(), false},
        {"photo.heic", 20971521, QStringLiteral("balance_pm_image_too_big"), false},
    };
    for (const Case& k : cases) {
        QrFixture f;
        f.name = QString::fromLatin1(k.name);
        f.size = k.size;
        f.fill();
        EXPECT_EQ(f.c->imageError().get(), k.error) << k.name << " " << k.size;
        EXPECT_EQ(f.c->image().get().has_value(), k.image) << k.name << " " << k.size;
        // The picking flag must drop on each path, refusals included, or the page would stay
        // blocked.
        EXPECT_FALSE(f.c->picking().get());
    }
}

TEST(PmAddQrControllerTest, TheCodeIsReadFromTheBytesThatAreUploaded) {
    for (const char* name : {"shop.png", "photo.heic"}) {
        QrFixture f;
        f.stepUpClosed = false;
        f.name = QString::fromLatin1(name);
        // Set before fill() builds the controller. Only the heic case needs it: its 1000 picked
        // bytes become the short converted text, and that is what must be both decoded and
        // uploaded.
        f.deps.convertImage = [](QByteArray, QString) -> QCoro::Task<std::optional<ConvertedImage>> {
            co_return ConvertedImage{QByteArray("converted jpeg"), QStringLiteral("jpg"), QStringLiteral("image/jpeg")};
        };
        f.fill();
        await(f.c->runSubmit());
        // Guards the index below: without an entry, [0] would be out of range.
        ASSERT_EQ(f.decoded.size(), 1) << name;
        ASSERT_EQ(f.uploadedBytes.size(), 1) << name;
        EXPECT_EQ(f.decoded[0], f.uploadedBytes[0]) << name;
    }
}

TEST(PmAddQrControllerTest, TheKindsPatternIsAwaitedBeforeTheSave) {
    struct Case {
        const char* pattern;
        QString error;
    };
    // The pattern has to cover the whole code. "[0-9]+" finds digits at the start of kCode but
    // stops at the "c" of "com", so it is a mismatch; the first pattern allows each character in
    // it.
    const Case cases[] = {
        {"[0-9A-Za-z .]+", QString()},
        {"[0-9]+", QStringLiteral("balance_pm_qr_kind_mismatch")},
        {"(?:.*)********x", QStringLiteral("balance_pm_qr_kind_mismatch")},  // out of its budget
    };
    for (const Case& k : cases) {
        QrFixture f;
        // Must be set before fill(), which loads the kinds and with them the pattern.
        f.pattern = QString::fromLatin1(k.pattern);
        f.fill();
        // The check runs on its worker; the page is not ready before it answers.
        EXPECT_TRUE(f.c->checking().get()) << k.pattern;
        EXPECT_FALSE(f.c->ready()) << k.pattern;
        ASSERT_TRUE(spinUntil([&] { return !f.c->checking().get(); })) << k.pattern;
        EXPECT_EQ(f.c->contentError().get(), k.error) << k.pattern;
        // A finished check is not enough; the page is ready only when it ended without an error.
        EXPECT_EQ(f.c->ready(), k.error.isEmpty()) << k.pattern;
    }
}

TEST(PmAddQrControllerTest, AClosedSaveKeepsTheUploadWhichANewPickOrLeavingDeletes) {
    QrFixture f;
    f.fill();
    // No pattern is set here, so the form is ready without waiting for the worker.
    ASSERT_TRUE(f.c->ready());
    await(f.c->runSubmit());
    // The second press reuses k1: two saves are posted but only one upload is made.
    await(f.c->runSubmit());
    // The upload goes out under a fixed name, not the picked file's "shop.png".
    EXPECT_EQ(f.uploads, QStringList{QStringLiteral("pay_qr.png")});
    EXPECT_EQ(f.filekeys, (QStringList{QStringLiteral("k1"), QStringLiteral("k1")}));
    EXPECT_FALSE(f.c->busy().get());
    // A new picture drops the unsaved upload.
    await(f.c->runPickImage());
    EXPECT_EQ(f.deleted, QStringList{QStringLiteral("k1")});
    await(f.c->runSubmit());
    // With k1 deleted, the new picture needs an upload of its own.
    EXPECT_EQ(f.c->uploaded(), QStringLiteral("k2"));
    f.c->onClose();
    EXPECT_EQ(f.deleted, (QStringList{QStringLiteral("k1"), QStringLiteral("k2")}));
}

TEST(PmAddQrControllerTest, ASavedMethodKeepsItsPicture) {
    QrFixture f;
    f.stepUpClosed = false;
    f.fill();
    await(f.c->runSubmit());
    EXPECT_EQ(f.adds, 1);
    // Once saved, the picture belongs to the method. The controller forgets the key, so leaving
    // the page has nothing to delete.
    EXPECT_TRUE(f.c->uploaded().isEmpty());
    f.c->onClose();
    EXPECT_TRUE(f.deleted.isEmpty());
}

}  // namespace zk::test
