/*
 * Turns each news operation into one POST and returns the inherited post's task without awaiting
 * it. The last argument is the silent flag: true for the reads and for view and share, false for
 * like, follow, consent, remove, report and the publishing calls. The calls paged by cursor send
 * it together with kLimit, while mine sends only "before". The three publishing calls first pass
 * the article through withPlatform.
 */
#include "repositories/content/news/news_repository.h"

#include "platform/host_facts.h"

namespace zk {

namespace news_repository_detail {
std::string s(const QString& t) {
    return t.toStdString();
}
}  // namespace news_repository_detail

// An empty sortid leaves its key out, but an empty cursor still travels as "": feed("", "x") sends
// tab "x", cursor "" and limit 20.
QCoro::Task<Result> NewsRepository::feed(QString sortid, QString tab, QString cursor) {
    using news_repository_detail::s;
    Json body = Json::object();
    body["tab"] = s(tab);
    if (!sortid.isEmpty()) body["sortid"] = s(sortid);
    body["cursor"] = s(cursor);
    body["limit"] = kLimit;
    return post(QStringLiteral("/news/feed"), std::move(body), true);
}

QCoro::Task<Result> NewsRepository::detail(QString newsid) {
    return post(QStringLiteral("/news/detail"), Json{{"newsid", newsid.toStdString()}}, true);
}

QCoro::Task<Result> NewsRepository::view(QString newsid) {
    return post(QStringLiteral("/news/view"), Json{{"newsid", newsid.toStdString()}}, true);
}

QCoro::Task<Result> NewsRepository::share(QString newsid) {
    return post(QStringLiteral("/news/share"), Json{{"newsid", newsid.toStdString()}}, true);
}

// Both directions share this path; the "on" value tells them apart.
QCoro::Task<Result> NewsRepository::like(QString newsid, bool on) {
    return post(QStringLiteral("/news/like"), Json{{"newsid", newsid.toStdString()}, {"on", on}}, false);
}

QCoro::Task<Result> NewsRepository::remove(QString newsid) {
    return post(QStringLiteral("/news/delete"), Json{{"newsid", newsid.toStdString()}}, false);
}

QCoro::Task<Result> NewsRepository::liked(QString cursor) {
    return post(QStringLiteral("/news/liked"), Json{{"cursor", cursor.toStdString()}, {"limit", kLimit}}, true);
}

QCoro::Task<Result> NewsRepository::ranted(QString cursor) {
    return post(QStringLiteral("/news/ranted"), Json{{"cursor", cursor.toStdString()}, {"limit", kLimit}}, true);
}

QCoro::Task<Result> NewsRepository::following(QString cursor) {
    return post(QStringLiteral("/news/following"), Json{{"cursor", cursor.toStdString()}, {"limit", kLimit}}, true);
}

QCoro::Task<Result> NewsRepository::follow(QString sn, bool official, bool on) {
    return post(QStringLiteral("/news/follow"), Json{{"sn", sn.toStdString()}, {"official", official}, {"on", on}},
                false);
}

// The author is named by sn and official together, as in follow.
QCoro::Task<Result> NewsRepository::author(QString sn, bool official, QString cursor) {
    return post(
        QStringLiteral("/news/author"),
        Json{{"sn", sn.toStdString()}, {"official", official}, {"cursor", cursor.toStdString()}, {"limit", kLimit}},
        true);
}

QCoro::Task<Result> NewsRepository::mine(qint64 before) {
    return post(QStringLiteral("/news/mine"), Json{{"before", before}}, true);
}

// std::nullopt sends no body, which is not the same as an empty map.
QCoro::Task<Result> NewsRepository::config() {
    return post(QStringLiteral("/news/config"), std::nullopt, true);
}

QCoro::Task<Result> NewsRepository::consent(qint64 version) {
    return post(QStringLiteral("/news/consent"), Json{{"version", version}}, false);
}

// Anything that is not a map is replaced by an empty one, so the result then holds "platform"
// alone. A "platform" the caller already set is overwritten.
Json NewsRepository::withPlatform(const Json& article) {
    Json copy = article.is_object() ? article : Json::object();
    copy["platform"] = hostPlatformName().toStdString();
    return copy;
}

QCoro::Task<Result> NewsRepository::publish(Json article) {
    return post(QStringLiteral("/news/publish"), withPlatform(article), false);
}

QCoro::Task<Result> NewsRepository::update(Json article) {
    return post(QStringLiteral("/news/update"), withPlatform(article), false);
}

QCoro::Task<Result> NewsRepository::publishOfficial(Json article) {
    return post(QStringLiteral("/admin/news/review/publish"), withPlatform(article), false);
}

QCoro::Task<Result> NewsRepository::report(QString newsid, qint64 reason, QString detail, QString evidenceurl) {
    Json body = Json::object();
    // The type must fit the id: 1 goes with a news id here, while UgcRepository's report posts 2
    // with a post id to the same path.
    body["targettype"] = 1;
    body["targetid"] = newsid.toStdString();
    body["reason"] = reason;
    body["detail"] = detail.toStdString();
    body["evidenceurl"] = evidenceurl.toStdString();
    return post(QStringLiteral("/report"), std::move(body), false);
}

}  // namespace zk
