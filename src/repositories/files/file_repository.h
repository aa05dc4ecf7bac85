// The server's file area: presigned upload and download addresses, commits,
// deletes, the avatar list and the avatars of users and groups. Chat sorts go
// to the "/im/file/" paths. Calls never throw and never touch file bytes.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class FileRepository : public BaseRepository {
public:
    explicit FileRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // The path of a call about a file of that sort.
    static QString pathFor(const QString& path, const QString& sort);

    QCoro::Task<Result> presignUpload(QString convId, int convType, QString name, qint64 size, QString sort);
    QCoro::Task<Result> presignUploadScoped(Json scope, QString name, qint64 size, QString sort);
    QCoro::Task<Result> commit(QString contentType, QString convId, int convType, QString fileKey, QString name,
                               QString sort);
    QCoro::Task<Result> commitScoped(QString contentType, Json scope, QString fileKey, QString name, QString sort);
    QCoro::Task<Result> presignDownload(QString fileKey, QString convId, int convType, QString sort);
    QCoro::Task<Result> presignAvatar(QString sn);
    QCoro::Task<Result> presignGroupAvatar(QString groupId);
    QCoro::Task<Result> list();
    QCoro::Task<Result> remove(QString fileKey, QString sort, bool silent = false);
};

}  // namespace zk
