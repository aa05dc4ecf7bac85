#include "platform/files/file_stream_io.h"
#include "platform/files/file_system_error.h"

#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace file_stream_io_test {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SanitizeSaveNameTest, ReplacesForbiddenCharactersAndReservedNames) {
    const QList<std::pair<QString, QString>> cases{
        {QString(), QStringLiteral("file")},
        {QStringLiteral(" "), QStringLiteral("file")},
        {QStringLiteral("..."), QStringLiteral("file")},
        {QStringLiteral("."), QStringLiteral("file")},
        {QStringLiteral(".."), QStringLiteral("file")},
        {QStringLiteral("a:b"), QStringLiteral("a_b")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd")},
        {QStringLiteral("a\\b*c?d\"e<f>g|h\ti\x7fj"), QStringLiteral("a_b_c_d_e_f_g_h_i_j")},
        {QStringLiteral("con.txt"), QStringLiteral("_con.txt")},
        {QStringLiteral("Lpt9"), QStringLiteral("_Lpt9")},
        {QStringLiteral("COM10.txt"), QStringLiteral("COM10.txt")},
        {QStringLiteral("report. "), QStringLiteral("report")},
        {QStringLiteral("  photo.jpg  "), QStringLiteral("photo.jpg")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(sanitizeSaveName(in), out) << in.toStdString();
}

TEST(SanitizeSaveNameTest, ShortensLongNamesByWholeCharacters) {
    const QString longJpg = QString(296, QLatin1Char('a')) + QStringLiteral(".jpg");
    const QString cut = sanitizeSaveName(longJpg);
    EXPECT_LE(cut.toUtf8().size(), 240);
    EXPECT_TRUE(cut.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(cut.size(), 240);

    // An extension over 16 bytes is not kept.
    const QString longExt = QString(250, QLatin1Char('b')) + QStringLiteral(".averyveryverylongext");
    EXPECT_EQ(sanitizeSaveName(longExt), QString(240, QLatin1Char('b')));

    QString emoji;
    for (int i = 0; i < 100; ++i) emoji += QString::fromUcs4(U"\U0001F600", 1);
    const QString e = sanitizeSaveName(emoji);
    EXPECT_EQ(e.toUtf8().size(), 240);
    EXPECT_EQ(e.size(), 120);  // 60 emoji, two UTF-16 units each

    // "e" + combining acute is one character of three bytes: never split.
    QString combined;
    for (int i = 0; i < 100; ++i) combined += QStringLiteral("e\u0301");
    const QString c = sanitizeSaveName(combined);
    EXPECT_EQ(c.size(), 160);
    EXPECT_TRUE(c.endsWith(QChar(0x0301)));

    EXPECT_EQ(numberedSaveName(QStringLiteral("photo.jpg"), 2), QStringLiteral("photo (2).jpg"));
    EXPECT_EQ(numberedSaveName(QStringLiteral("notes"), 1), QStringLiteral("notes (1)"));
    EXPECT_EQ(numberedSaveName(QStringLiteral(".env"), 1), QStringLiteral(".env (1)"));
}

// The cut to 240 bytes must not bring back what the cleaning took away.
TEST(SanitizeSaveNameTest, CutNamesAreCleanedAgain) {
    QString accentRun = QStringLiteral("e");  // one character of 601 bytes: never fits
    for (int i = 0; i < 300; ++i) accentRun += QChar(0x0301);
    const QList<std::pair<QString, QString>> cases{
        // Cut right behind a blank, no extension.
        {QString(239, QLatin1Char('a')) + QStringLiteral(" ") + QString(10, QLatin1Char('b')),
         QString(239, QLatin1Char('a'))},
        // Cut behind dots; ".bbb…" is too long to be an extension.
        {QString(238, QLatin1Char('a')) + QStringLiteral("..") + QString(20, QLatin1Char('b')),
         QString(238, QLatin1Char('a'))},
        // Cut down to a device name in front of the extension.
        {QStringLiteral("CON") + accentRun + QStringLiteral(".txt"), QStringLiteral("_CON.txt")},
        {QStringLiteral("lpt1") + accentRun, QStringLiteral("_lpt1")},
        // Blanks of other widths go at the end like spaces.
        {QStringLiteral("report\u00A0."), QStringLiteral("report")},
        {QStringLiteral("notes\u3000."), QStringLiteral("notes")},
    };
    for (const auto& [in, out] : cases) {
        const QString safe = sanitizeSaveName(in);
        EXPECT_EQ(safe, out) << in.left(12).toStdString();
        EXPECT_EQ(sanitizeSaveName(safe), safe) << "a safe name stays as it is";
    }
}

TEST(SaveBytesTest, NeverOverwritesAndNumbersFreeNames) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Downloads/sub"));
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const QString p = test::await(saveBytesNoOverwrite(folder, QByteArray::number(i), QStringLiteral("photo.jpg")));
        names << QFileInfo(p).fileName();
        EXPECT_EQ(contentOf(p), QByteArray::number(i));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("photo.jpg"), QStringLiteral("photo (1).jpg"),
                                  QStringLiteral("photo (2).jpg")}));
    test::await(saveBytesNoOverwrite(folder, "x", QStringLiteral("notes")));
    EXPECT_EQ(QFileInfo(test::await(saveBytesNoOverwrite(folder, "x", QStringLiteral("notes")))).fileName(),
              QStringLiteral("notes (1)"));

    // A link planted under the name is skipped, not written through.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), folder + QStringLiteral("/a.txt")));
    const QString saved = test::await(saveBytesNoOverwrite(folder, "data", QStringLiteral("a.txt")));
    EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("a (1).txt"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("outside"))));

    // A folder that cannot be made is the caller's error.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(test::await(saveBytesNoOverwrite(dir.filePath(QStringLiteral("blocker/x")), "d", QStringLiteral("f"))),
                 FileSystemError);
}

// A stream of fixed chunks that may fail after them.
ByteChunkSource chunks(QList<QByteArray> parts, bool failAtEnd) {
    auto state = std::make_shared<QList<QByteArray>>(std::move(parts));
    return [state, failAtEnd]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!state->isEmpty()) co_return state->takeFirst();
        if (failAtEnd) throw std::runtime_error("connection reset");
        co_return std::nullopt;
    };
}

TEST(SaveStreamTest, DownloadsNeverReplaceTheUsersFile) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("app.zip"));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();

    const QString p = test::await(saveStreamTo(dir.path(), chunks({"ab", "", "cd"}, false), QStringLiteral("app.zip")));
    EXPECT_EQ(QFileInfo(p).fileName(), QStringLiteral("app (1).zip"));
    EXPECT_EQ(contentOf(p), "abcd");
    EXPECT_EQ(contentOf(existing), "mine");

    EXPECT_THROW(test::await(saveStreamTo(dir.path(), chunks({"partial"}, true), QStringLiteral("app.zip"))),
                 std::runtime_error);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("app (1).zip"), QStringLiteral("app.zip")}));
    EXPECT_EQ(contentOf(existing), "mine");
}

TEST(DeleteIfExistsTest, RemovesFilesAndIgnoresTheRest) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("f")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    test::await(deleteIfExists(f.fileName()));
    EXPECT_FALSE(f.exists());
    test::await(deleteIfExists(dir.filePath(QStringLiteral("missing"))));
}

}  // namespace file_stream_io_test
}  // namespace zk
