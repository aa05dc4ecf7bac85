// The host file picker on this desktop: Qt's file dialog, which goes through
// the desktop portal where the session offers one.
#pragma once

#include "platform/image/file_picker.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QFileDialog;

namespace zk {

class DialogFilePickerHost : public FilePickerHost {
public:
    // parent gives the window the dialog belongs to (may answer null).
    explicit DialogFilePickerHost(std::function<QWidget*()> parent = {});

    QCoro::Task<QList<PickedFile>> pick(PickFileType type, QStringList extensions, bool multiple) override;
    QCoro::Task<QByteArray> readBytes(PickedFile file) override;

    // Called with each dialog before it opens; tests answer it in place of a user.
    void setDialogObserver(std::function<void(::QFileDialog*)> observer) { m_observer = std::move(observer); }

private:
    std::function<QWidget*()> m_parent;
    std::function<void(::QFileDialog*)> m_observer;
};

}  // namespace zk
