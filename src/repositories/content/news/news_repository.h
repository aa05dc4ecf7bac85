// The one client of the news calls of the application server. Each operation
// posts once and hands back the transport's Result unchanged; silent calls keep
// the transport's own failure message back, the others let it show it.
#pragma once

#include "core/net/base_repository.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class NewsRepository : public BaseRepository {
public:
    static constexpr int kLimit = 20;

    explicit NewsRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // sortid goes only when not empty.
    QCoro::Task<Result> feed(QString sortid, QString tab, QString cursor = {});
    QCoro::Task<Result> detail(QString newsid);
    QCoro::Task<Result> view(QString newsid);
    QCoro::Task<Result> share(QString newsid);
    QCoro::Task<Result> like(QString newsid, bool on);
    QCoro::Task<Result> remove(QString newsid);  // "/news/delete"
    QCoro::Task<Result> liked(QString cursor);
    QCoro::Task<Result> ranted(QString cursor);
    QCoro::Task<Result> following(QString cursor);
    QCoro::Task<Result> follow(QString sn, bool official, bool on);
    QCoro::Task<Result> author(QString sn, bool official, QString cursor = {});
    QCoro::Task<Result> mine(qint64 before = 0);
    QCoro::Task<Result> config();  // no body at all
    QCoro::Task<Result> consent(qint64 version);
    // The caller's article map travels with "platform" added to a copy.
    QCoro::Task<Result> publish(Json article);
    QCoro::Task<Result> update(Json article);
    QCoro::Task<Result> publishOfficial(Json article);
    QCoro::Task<Result> report(QString newsid, qint64 reason, QString detail, QString evidenceurl);

    // A copy of article with the host's "platform".
    static Json withPlatform(const Json& article);
};

}  // namespace zk
