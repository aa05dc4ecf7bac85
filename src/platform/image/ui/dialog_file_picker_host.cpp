/*
 * Shows Qt's file dialog without blocking the event loop, resumes when it finishes and returns the
 * chosen files in the dialog's order; contents are read separately, on a worker thread.
 */
#include "platform/image/ui/dialog_file_picker_host.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

namespace zk {

DialogFilePickerHost::DialogFilePickerHost(std::function<QWidget*()> parent) : m_parent(std::move(parent)) {}

QCoro::Task<QList<PickedFile>> DialogFilePickerHost::pick(PickFileType type, QStringList extensions, bool multiple) {
    // The QPointer turns null if the parent window is destroyed and takes the dialog with it.
    QPointer<QFileDialog> dialog = new QFileDialog(m_parent ? m_parent() : nullptr);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilters(filePickerNameFilters(type, extensions));
    dialog->setWindowModality(Qt::WindowModal);
    if (m_observer) m_observer(dialog.data());
    dialog->open();
    // The wait begins only here, so an observer that answers the dialog must do so later, from the
    // event loop: a finished signal sent before this point is missed.
    auto finished = qCoro(dialog.data(), &QFileDialog::finished);
    const int result = co_await finished;
    QList<PickedFile> files;
    if (!dialog) co_return files;
    // Deleted only now: a dialog deleted on close would drop the resumption.
    const QStringList chosen = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    dialog->deleteLater();
    for (const QString& path : chosen) {
        const QFileInfo info(path);
        if (!info.isFile()) continue;
        files.append(PickedFile{info.fileName(), info.absoluteFilePath(), info.size()});
    }
    co_return files;
}

QCoro::Task<QByteArray> DialogFilePickerHost::readBytes(PickedFile file) {
    // A large file must not stall the window while it is read.
    auto read = QtConcurrent::run([path = file.path]() -> QByteArray {
        QFile f(path);
        // A file that cannot be opened gives the same empty bytes as an empty file.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    });
    co_return co_await read;
}

}  // namespace zk
