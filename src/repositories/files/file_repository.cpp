/*
 * Typed calls share one route: build the body, post it, then let Reply::of run a reader over the
 * answer; remove alone returns the bare Result. Calls that take a sort also let it pick the path
 * through pathFor. The unscoped variants name the conversation through addConv, while the scoped
 * ones start from a map the caller supplies. The class keeps nothing between a presign and its
 * commit, so the caller carries the file key and must use the same sort for both, or the two may
 * go to different paths.
 */
#include "repositories/files/file_repository.h"

#include "core/json.h"
#include "models/common/json_read.h"

namespace zk {

namespace file_repository_detail {

// Both keys are written or neither. "c1" with type 2 adds convtype 2 and convid "c1"; an empty id
// leaves the body as it was and the type is ignored.
void addConv(Json& body, const QString& convId, int convType) {
    if (convId.isEmpty()) return;
    body["convtype"] = convType;
    body["convid"] = toStd(convId);
}

// Anything but a map becomes an empty map, because setting a string key on a JSON list or number
// throws. The result is a copy, so the caller's scope is not changed.
Json scopeCopy(const Json& scope) { return scope.is_object() ? scope : Json::object(); }

// The record of a map value; none for any other value.
template <typename T>
std::optional<T> mapOf(const std::optional<Json>& value) {
    std::optional<T> out;
    // fromJson is not guarded here, so its ModelTypeError leaves through the awaiting call.
    // readList treats the same error differently.
    if (value && value->is_object()) out = T::fromJson(*value);
    return out;
}

std::optional<QString> readAvatarUrl(const std::optional<Json>& value) {
    std::optional<QString> out;
    if (!value || !value->is_object()) return out;
    const Json& url = json_read::at(*value, "url");
    // get throws on a value that is not a string, so the type check above it is what keeps the
    // avatar calls free of exceptions. An empty string still counts as a value.
    if (url.is_string()) out = toQString(url.get<std::string>());
    return out;
}

std::optional<QList<FileRecord>> readList(const std::optional<Json>& value) {
    std::optional<QList<FileRecord>> out;
    if (!value || !value->is_array()) return out;
    // From here on the answer has a value, so an empty list stays distinct from a reply of the
    // wrong shape.
    out.emplace();
    for (const Json& item : *value) {
        if (!item.is_object()) continue;
        // The try is inside the loop so that a bad record costs only itself: a good map, the
        // number 5, a map with a mistyped field and another good map give two records. Other
        // exception types still pass through.
        try {
            out->append(FileRecord::fromJson(item));
        } catch (const ModelTypeError&) {
        }
    }
    return out;
}

}  // namespace file_repository_detail

// The sort must match exactly, case included. "/file/commit" with "image" becomes
// "/im/file/commit"; with "avatar" it is returned unchanged.
QString FileRepository::pathFor(const QString& path, const QString& sort) {
    static const QStringList kImSorts = {"image", "video", "audio", "file"};
    if (!kImSorts.contains(sort)) return path;
    QString out = path;
    const qsizetype at = out.indexOf(QLatin1String("/file/"));
    // The 6 is the length of "/file/", and only the first occurrence is replaced. Pass the plain
    // path: "/im/file/x" also contains "/file/" and would turn into "/im/im/file/x".
    if (at >= 0) out.replace(at, 6, QStringLiteral("/im/file/"));
    return out;
}

// The sort is used twice, once in the body and once to choose the path.
QCoro::Task<Reply<UploadPresign>> FileRepository::presignUpload(QString convId, int convType, QString name,
                                                                qint64 size, QString sort) {
    Json body{{"sort", toStd(sort)}, {"name", toStd(name)}, {"size", size}};
    file_repository_detail::addConv(body, convId, convType);
    Result r = co_await post(pathFor(QStringLiteral("/file/presign-upload"), sort), body);
    Reply<UploadPresign> reply =
        Reply<UploadPresign>::of(std::move(r), &file_repository_detail::mapOf<UploadPresign>);
    co_return reply;
}

QCoro::Task<Reply<UploadPresign>> FileRepository::presignUploadScoped(Json scope, QString name, qint64 size,
                                                                      QString sort) {
    Json body = file_repository_detail::scopeCopy(scope);
    // The fixed keys are set after the copy, so they win over keys of the same name in the scope.
    // A scope with name "old" and an argument "a.png" sends "a.png"; other scope keys go out
    // untouched.
    body["sort"] = toStd(sort);
    body["name"] = toStd(name);
    body["size"] = size;
    Result r = co_await post(pathFor(QStringLiteral("/file/presign-upload"), sort), body);
    Reply<UploadPresign> reply =
        Reply<UploadPresign>::of(std::move(r), &file_repository_detail::mapOf<UploadPresign>);
    co_return reply;
}

QCoro::Task<Reply<FileRecord>> FileRepository::commit(QString contentType, QString convId, int convType,
                                                      QString fileKey, QString name, QString sort) {
    Json body{{"sort", toStd(sort)}, {"filekey", toStd(fileKey)}, {"name", toStd(name)},
              {"contenttype", toStd(contentType)}};
    file_repository_detail::addConv(body, convId, convType);
    Result r = co_await post(pathFor(QStringLiteral("/file/commit"), sort), body);
    Reply<FileRecord> reply = Reply<FileRecord>::of(std::move(r), &file_repository_detail::mapOf<FileRecord>);
    co_return reply;
}

QCoro::Task<Reply<FileRecord>> FileRepository::commitScoped(QString contentType, Json scope, QString fileKey,
                                                            QString name, QString sort) {
    Json body = file_repository_detail::scopeCopy(scope);
    // Same precedence as in presignUploadScoped, here for sort, filekey, name and contenttype.
    body["sort"] = toStd(sort);
    body["filekey"] = toStd(fileKey);
    body["name"] = toStd(name);
    body["contenttype"] = toStd(contentType);
    Result r = co_await post(pathFor(QStringLiteral("/file/commit"), sort), body);
    Reply<FileRecord> reply = Reply<FileRecord>::of(std::move(r), &file_repository_detail::mapOf<FileRecord>);
    co_return reply;
}

QCoro::Task<Reply<PresignDownload>> FileRepository::presignDownload(QString fileKey, QString convId, int convType,
                                                                    QString sort) {
    Json body{{"filekey", toStd(fileKey)}, {"sort", toStd(sort)}};
    file_repository_detail::addConv(body, convId, convType);
    Result r = co_await post(pathFor(QStringLiteral("/file/presign-download"), sort), body);
    Reply<PresignDownload> reply =
        Reply<PresignDownload>::of(std::move(r), &file_repository_detail::mapOf<PresignDownload>);
    co_return reply;
}

QCoro::Task<Reply<QString>> FileRepository::presignAvatar(QString sn) {
    Json body{{"sn", toStd(sn)}};
    Result r = co_await post(QStringLiteral("/file/avatar"), std::move(body));
    Reply<QString> reply = Reply<QString>::of(std::move(r), &file_repository_detail::readAvatarUrl);
    co_return reply;
}

// Shares its path and reader with presignAvatar. Only the key differs, groupid here and sn there,
// so a body carries one of them and not both.
QCoro::Task<Reply<QString>> FileRepository::presignGroupAvatar(QString groupId) {
    Json body{{"groupid", toStd(groupId)}};
    Result r = co_await post(QStringLiteral("/file/avatar"), std::move(body));
    Reply<QString> reply = Reply<QString>::of(std::move(r), &file_repository_detail::readAvatarUrl);
    co_return reply;
}

QCoro::Task<Reply<QList<FileRecord>>> FileRepository::list() {
    // The request is fixed to one avatar entry, yet the reader takes a list of any length, so
    // callers should not count on exactly one record. The path needs no pathFor, since "avatar" is
    // not a chat sort.
    Json body{{"sort", "avatar"}, {"limit", 1}};
    Result r = co_await post(QStringLiteral("/file/list"), std::move(body));
    Reply<QList<FileRecord>> reply = Reply<QList<FileRecord>>::of(std::move(r), &file_repository_detail::readList);
    co_return reply;
}

// Not a coroutine: path and body are complete before post is called, so the string arguments need
// not outlive this function.
QCoro::Task<Result> FileRepository::remove(QString fileKey, QString sort, bool silent) {
    return post(pathFor(QStringLiteral("/file/delete"), sort),
                Json{{"filekey", toStd(fileKey)}, {"sort", toStd(sort)}}, silent);
}

}  // namespace zk
