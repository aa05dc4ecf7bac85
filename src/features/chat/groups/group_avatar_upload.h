// The group page's picture: one square picture picked and uploaded as the
// group's avatar (GroupDeps::uploadAvatar).
#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class FilePickSource;
class FileService;

// The uploaded picture's file key; "" when the upload failed, none when nothing was picked
// (or there is no picker or file service).
QCoro::Task<std::optional<QString>> uploadGroupAvatar(std::function<FilePickSource*()> picker, QPointer<FileService> files,
                                                      QString groupId);

}  // namespace zk
