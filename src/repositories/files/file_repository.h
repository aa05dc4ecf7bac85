// The server's file area: presigned upload and download addresses, commits,
// deletes, the avatar list and the avatars of users and groups. Chat sorts go
// to the "/im/file/" paths. Calls never touch file bytes. Reads answer their
// record, none when the reply value has the wrong shape; a record field of
// the wrong JSON type throws ModelTypeError to the caller.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"
#include "core/result.h"
#include "models/files/file_record.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class FileRepository : public BaseRepository {
public:
    explicit FileRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // The path of a call about a file of that sort.
    static QString pathFor(const QString& path, const QString& sort);

    // No value unless the reply value is a map.
    QCoro::Task<Reply<UploadPresign>> presignUpload(QString convId, int convType, QString name, qint64 size,
                                                    QString sort);
    QCoro::Task<Reply<UploadPresign>> presignUploadScoped(Json scope, QString name, qint64 size, QString sort);
    // No value unless the reply value is a map.
    QCoro::Task<Reply<FileRecord>> commit(QString contentType, QString convId, int convType, QString fileKey,
                                          QString name, QString sort);
    QCoro::Task<Reply<FileRecord>> commitScoped(QString contentType, Json scope, QString fileKey, QString name,
                                                QString sort);
    // No value unless the reply value is a map.
    QCoro::Task<Reply<PresignDownload>> presignDownload(QString fileKey, QString convId, int convType, QString sort);
    // The avatar's presigned address: "url" of a map when it is text (other
    // fields are not read); no value otherwise. Never throws for the reply.
    QCoro::Task<Reply<QString>> presignAvatar(QString sn);
    QCoro::Task<Reply<QString>> presignGroupAvatar(QString groupId);
    // No value unless the reply value is a list; items that are no map, or
    // that have a field of the wrong type, are skipped.
    QCoro::Task<Reply<QList<FileRecord>>> list();
    QCoro::Task<Result> remove(QString fileKey, QString sort, bool silent = false);
};

}  // namespace zk
