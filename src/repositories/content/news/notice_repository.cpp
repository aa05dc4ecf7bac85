/*
 * Posts the notice calls by kind and the inbox calls by time or id list. The inbox list, read and
 * unread pass true for silent; the notice calls and the inbox remove leave that argument at post's
 * default.
 */
#include "repositories/content/news/notice_repository.h"

namespace zk {

namespace notice_repository_detail {
// An empty list gives an empty array, not a missing key, so InboxRepository::read still sends
// "ids" when it means every message.
Json ids(const QStringList& list) {
    Json a = Json::array();
    for (const QString& id : list) a.push_back(id.toStdString());
    return a;
}
}  // namespace notice_repository_detail

QCoro::Task<Result> NoticeRepository::list(int kind, QString version) {
    return post(QStringLiteral("/notice/list"), Json{{"kind", kind}, {"version", version.toStdString()}});
}

QCoro::Task<Result> NoticeRepository::read(int kind, qint64 id) {
    return post(QStringLiteral("/notice/read"), Json{{"kind", kind}, {"id", id}});
}

QCoro::Task<Result> NoticeRepository::readAll(int kind) {
    return post(QStringLiteral("/notice/read-all"), Json{{"kind", kind}});
}

QCoro::Task<Result> InboxRepository::list(qint64 before) {
    return post(QStringLiteral("/inbox/list"), Json{{"before", before}}, true);
}

QCoro::Task<Result> InboxRepository::read(QStringList ids) {
    return post(QStringLiteral("/inbox/read"), Json{{"ids", notice_repository_detail::ids(ids)}}, true);
}

QCoro::Task<Result> InboxRepository::remove(QStringList ids) {
    return post(QStringLiteral("/inbox/delete"), Json{{"ids", notice_repository_detail::ids(ids)}});
}

QCoro::Task<Result> InboxRepository::unread() {
    return post(QStringLiteral("/inbox/unread"), std::nullopt, true);
}

}  // namespace zk
