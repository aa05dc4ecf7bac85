// The clients of the notice calls ("/notice/...": lists of system notices and
// announcements with the account's read marks) and of the inbox calls
// ("/inbox/..."). Each operation posts once and hands back the transport's
// Result unchanged.
#pragma once

#include "core/net/base_repository.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace zk {

class NoticeRepository : public BaseRepository {
public:
    explicit NoticeRepository(HttpProvider* provider) : BaseRepository(provider) {}

    QCoro::Task<Result> list(int kind, QString version);
    QCoro::Task<Result> read(int kind, qint64 id);
    QCoro::Task<Result> readAll(int kind);
};

class InboxRepository : public BaseRepository {
public:
    static constexpr int kPage = 20;

    explicit InboxRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // before: milliseconds since the epoch of the last item held, 0 for the first page.
    QCoro::Task<Result> list(qint64 before = 0);
    // An empty list marks every message read.
    QCoro::Task<Result> read(QStringList ids);
    QCoro::Task<Result> remove(QStringList ids);  // "/inbox/delete"
    QCoro::Task<Result> unread();
};

}  // namespace zk
