/*
 * Drives the Qt file dialog behind the pick host without a user. The first test checks the filter
 * strings built for a type of file. The second writes a small file to a temporary folder, installs
 * an observer that reaches the dialog from code, and awaits picks that are accepted or cancelled;
 * the picked entry is then handed back to the host to read its bytes.
 */
#include "platform/image/ui/dialog_file_picker_host.h"

#include "support/test_util.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(FilePickerNameFilters, EachTypeOffersItsFilesAndCustomOnlyTheAllowedOnes) {
    const QStringList image = filePickerNameFilters(PickFileType::image, {});
    ASSERT_EQ(image.size(), 2);
    EXPECT_TRUE(image.front().contains(QStringLiteral("*.heic")));
    EXPECT_EQ(image.back(), QStringLiteral("All files (*)"));
    EXPECT_EQ(filePickerNameFilters(PickFileType::any, {}), QStringList{QStringLiteral("All files (*)")});
    // A caller's extensions cannot break the filter's syntax.
    EXPECT_EQ(filePickerNameFilters(PickFileType::custom, {QStringLiteral(".zkb"), QStringLiteral("json) (*")}),
              QStringList{QStringLiteral("Allowed files (*.zkb *.json)")});
}

TEST(DialogFilePickerHostTest, ReturnsWhatTheUserChoseAndNothingWhenCancelled) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Eight signature bytes plus the four of "rest" make the size of 12 expected below.
    f.write("\x89PNG\r\n\x1a\nrest");
    f.close();

    DialogFilePickerHost host;
    bool accept = true;
    QStringList seenFilters;
    // The observer must switch to Qt's own dialog, since selectFile and accept have to act on a
    // widget the test can drive. The zero timer puts the answer off until the event loop runs,
    // after this callback has returned.
    host.setDialogObserver([&](QFileDialog* dialog) {
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        seenFilters = dialog->nameFilters();
        QTimer::singleShot(0, dialog, [dialog, path, &accept] {
            dialog->selectFile(path);
            if (accept)
                QMetaObject::invokeMethod(dialog, "accept");
            else
                dialog->reject();
        });
    });

    const auto picked = test::await(host.pick(PickFileType::image, {}, false));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.front().name, QStringLiteral("scan.png"));
    EXPECT_EQ(picked.front().size, 12);
    EXPECT_EQ(seenFilters, filePickerNameFilters(PickFileType::image, {}));
    EXPECT_EQ(test::await(host.readBytes(picked.front())), QByteArray("\x89PNG\r\n\x1a\nrest"));
    EXPECT_TRUE(test::await(host.readBytes(PickedFile{QStringLiteral("gone"), dir.filePath("gone"), 0})).isEmpty());

    // The observer holds this flag by reference, so the next dialog is rejected without installing
    // a new one.
    accept = false;
    EXPECT_TRUE(test::await(host.pick(PickFileType::any, {}, true)).isEmpty());
}

}  // namespace
}  // namespace zk
