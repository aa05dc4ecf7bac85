// The host's file picker in composed tests: hands out the one file the test
// names next, read from disk as the host would read it.
#pragma once

#include "platform/image/file_picker.h"

#include <QFile>
#include <QFileInfo>

namespace zk::test {

class PathPicker : public FilePickerHost {
public:
    QString path;
    int picks = 0;
    bool keepRead = false;  // read gets a copy sharing each buffer handed out, so it shows its zeros
    QList<QByteArray> read;
    QCoro::Task<QList<PickedFile>> pick(PickFileType, QStringList, bool) override {
        ++picks;
        PickedFile f;
        f.name = QFileInfo(path).fileName();
        f.path = path;
        f.size = QFileInfo(path).size();
        co_return QList<PickedFile>{f};
    }
    QCoro::Task<QByteArray> readBytes(PickedFile file) override {
        QFile in(file.path);
        if (!in.open(QIODevice::ReadOnly)) co_return QByteArray();
        QByteArray bytes = in.readAll();
        if (keepRead) read << bytes;
        co_return bytes;
    }
};

}  // namespace zk::test
