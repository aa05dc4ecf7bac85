#include "repositories/files/file_repository.h"

namespace zk {

namespace file_repository_detail {

void addConv(Json& body, const QString& convId, int convType) {
    if (convId.isEmpty()) return;
    body["convtype"] = convType;
    body["convid"] = toStd(convId);
}

Json scopeCopy(const Json& scope) { return scope.is_object() ? scope : Json::object(); }

}  // namespace file_repository_detail

QString FileRepository::pathFor(const QString& path, const QString& sort) {
    static const QStringList kImSorts = {"image", "video", "audio", "file"};
    if (!kImSorts.contains(sort)) return path;
    QString out = path;
    const qsizetype at = out.indexOf(QLatin1String("/file/"));
    if (at >= 0) out.replace(at, 6, QStringLiteral("/im/file/"));
    return out;
}

QCoro::Task<Result> FileRepository::presignUpload(QString convId, int convType, QString name, qint64 size,
                                                  QString sort) {
    Json body{{"sort", toStd(sort)}, {"name", toStd(name)}, {"size", size}};
    file_repository_detail::addConv(body, convId, convType);
    return post(pathFor(QStringLiteral("/file/presign-upload"), sort), body);
}

QCoro::Task<Result> FileRepository::presignUploadScoped(Json scope, QString name, qint64 size, QString sort) {
    Json body = file_repository_detail::scopeCopy(scope);
    body["sort"] = toStd(sort);
    body["name"] = toStd(name);
    body["size"] = size;
    return post(pathFor(QStringLiteral("/file/presign-upload"), sort), body);
}

QCoro::Task<Result> FileRepository::commit(QString contentType, QString convId, int convType, QString fileKey,
                                           QString name, QString sort) {
    Json body{{"sort", toStd(sort)}, {"filekey", toStd(fileKey)}, {"name", toStd(name)},
              {"contenttype", toStd(contentType)}};
    file_repository_detail::addConv(body, convId, convType);
    return post(pathFor(QStringLiteral("/file/commit"), sort), body);
}

QCoro::Task<Result> FileRepository::commitScoped(QString contentType, Json scope, QString fileKey, QString name,
                                                 QString sort) {
    Json body = file_repository_detail::scopeCopy(scope);
    body["sort"] = toStd(sort);
    body["filekey"] = toStd(fileKey);
    body["name"] = toStd(name);
    body["contenttype"] = toStd(contentType);
    return post(pathFor(QStringLiteral("/file/commit"), sort), body);
}

QCoro::Task<Result> FileRepository::presignDownload(QString fileKey, QString convId, int convType, QString sort) {
    Json body{{"filekey", toStd(fileKey)}, {"sort", toStd(sort)}};
    file_repository_detail::addConv(body, convId, convType);
    return post(pathFor(QStringLiteral("/file/presign-download"), sort), body);
}

QCoro::Task<Result> FileRepository::presignAvatar(QString sn) {
    return post(QStringLiteral("/file/avatar"), Json{{"sn", toStd(sn)}});
}

QCoro::Task<Result> FileRepository::presignGroupAvatar(QString groupId) {
    return post(QStringLiteral("/file/avatar"), Json{{"groupid", toStd(groupId)}});
}

QCoro::Task<Result> FileRepository::list() {
    return post(QStringLiteral("/file/list"), Json{{"sort", "avatar"}, {"limit", 1}});
}

QCoro::Task<Result> FileRepository::remove(QString fileKey, QString sort, bool silent) {
    return post(pathFor(QStringLiteral("/file/delete"), sort),
                            Json{{"filekey", toStd(fileKey)}, {"sort", toStd(sort)}}, silent);
}

}  // namespace zk
