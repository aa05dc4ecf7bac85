/*
 * Builds the bodies of the staff's requests and posts them through the base class. Lists and
 * details are posted silently, changes with silent false, so that the transport may show their
 * failure; pendingCounts leaves that choice to its caller and is the one method that parses its
 * reply. Paged requests start from pageBody, and no method here depends on an earlier call.
 */
#include "repositories/staff/admin/admin_repository.h"

#include "models/staff/admin/admin_pending_counts.h"

namespace zk {

namespace admin_repository_detail {

// The optional is filled whatever came in, with a missing value parsed as null Json; this is what
// gives a success its value.
std::optional<QMap<QString, int>> readCounts(const std::optional<Json>& value) {
    return std::optional<QMap<QString, int>>(parseAdminPendingCounts(value.value_or(Json())));
}

std::string s(const QString& text) { return text.toStdString(); }

}  // namespace admin_repository_detail

QCoro::Task<Reply<QMap<QString, int>>> AdminRepository::pendingCounts(bool silent) {
    Result r = co_await post(QStringLiteral("/admin/pending/counts"), Json::object(), silent);
    Reply<QMap<QString, int>> reply = Reply<QMap<QString, int>>::of(std::move(r), &admin_repository_detail::readCounts);
    co_return reply;
}

// The page goes out as given and only the size is fixed: page 2 gives {"page": 2, "size": 20}.
// Callers with filters add their keys to the returned copy.
Json AdminRepository::pageBody(int page) { return Json{{"page", page}, {"size", kPageSize}}; }

// Both Json arguments are nested as they stand, not turned into text first. dictSave posts this
// same body, so a field changed here changes the plain save and the step-up save together.
Json AdminRepository::dictSaveBody(const QString& name, const Json& data, const Json& names, const QString& version) {
    using admin_repository_detail::s;
    return Json{{"name", s(name)}, {"version", s(version)}, {"data", data}, {"names", names}};
}

// The methods here don't post this body; a renamed field affects the callers that do.
Json AdminRepository::resolveReportBody(int targettype, const QString& targetid, const QString& result, bool upheld) {
    using admin_repository_detail::s;
    return Json{{"targettype", targettype}, {"targetid", s(targetid)}, {"upheld", upheld}, {"result", s(result)}};
}

QCoro::Task<Result> AdminRepository::appsPending(int page) {
    co_return co_await post(QStringLiteral("/admin/apps/pending"), pageBody(page), true);
}

QCoro::Task<Result> AdminRepository::reviewApp(QString appid, bool approve, QString reason) {
    using admin_repository_detail::s;
    // The reason is sent on approval too, and as "" when empty.
    Json body{{"appid", s(appid)}, {"approve", approve}, {"reason", s(reason)}};
    co_return co_await post(QStringLiteral("/admin/apps/review"), std::move(body), false);
}

QCoro::Task<Result> AdminRepository::dictList() {
    // Passes no body at all, where pendingCounts passes an empty object.
    co_return co_await post(QStringLiteral("/admin/dict/list"), std::nullopt, true);
}

QCoro::Task<Result> AdminRepository::dictDetail(QString name) {
    Json body{{"name", name.toStdString()}};
    co_return co_await post(QStringLiteral("/admin/dict/detail"), std::move(body), true);
}

QCoro::Task<Result> AdminRepository::dictSave(QString name, Json data, Json names, QString version) {
    Json body = dictSaveBody(name, data, names, version);
    co_return co_await post(QStringLiteral("/admin/dict/save"), std::move(body), false);
}

QCoro::Task<Result> AdminRepository::reviewQueue(int page) {
    co_return co_await post(QStringLiteral("/admin/news/review/queue"), pageBody(page), true);
}

QCoro::Task<Result> AdminRepository::moderate(QString newsid, int action, QString reason, QString ver) {
    using admin_repository_detail::s;
    Json body{{"newsid", s(newsid)}, {"action", action}, {"reason", s(reason)}};
    // An empty ver leaves the key out instead of sending "": newsid "7" with action 1 and no ver
    // posts just newsid, action and reason.
    if (!ver.isEmpty()) body["ver"] = s(ver);
    co_return co_await post(QStringLiteral("/admin/news/review/moderate"), std::move(body), false);
}

QCoro::Task<Result> AdminRepository::setNewsLang(QString newsid, QString lang) {
    using admin_repository_detail::s;
    Json body{{"newsid", s(newsid)}, {"lang", s(lang)}};
    co_return co_await post(QStringLiteral("/admin/news/review/lang"), std::move(body), false);
}

QCoro::Task<Result> AdminRepository::officialNote(QString newsid, Json note) {
    // Anything but an object, null included, goes out as {}, and so clears the note.
    Json body{{"newsid", newsid.toStdString()}, {"note", note.is_object() ? note : Json::object()}};
    co_return co_await post(QStringLiteral("/admin/news/review/official-note"), std::move(body), false);
}

QCoro::Task<Result> AdminRepository::notices(int kind, int page) {
    Json body = pageBody(page);
    // Kind 1 on page 2 posts {"page": 2, "size": 20, "kind": 1}.
    body["kind"] = kind;
    co_return co_await post(QStringLiteral("/admin/notice/list"), std::move(body), true);
}

QCoro::Task<Result> AdminRepository::saveNotice(Json notice) {
    // The notice is forwarded whole and unchecked, so its fields are the caller's responsibility.
    co_return co_await post(QStringLiteral("/admin/notice/save"), std::move(notice), false);
}

QCoro::Task<Result> AdminRepository::setNotice(qint64 noticeid, bool on) {
    // A notice id travels as a JSON number, unlike newsid, appid and wordid, which travel as
    // strings.
    Json body{{"noticeid", noticeid}, {"on", on}};
    co_return co_await post(QStringLiteral("/admin/notice/state"), std::move(body), false);
}

QCoro::Task<Result> AdminRepository::deleteNotice(qint64 noticeid) {
    Json body{{"noticeid", noticeid}};
    co_return co_await post(QStringLiteral("/admin/notice/delete"), std::move(body), false);
}

QCoro::Task<Result> AdminRepository::reportQueue(int page) {
    co_return co_await post(QStringLiteral("/admin/report/queue"), pageBody(page), true);
}

QCoro::Task<Result> AdminRepository::words(int page, QString q) {
    Json body = pageBody(page);
    // Sent even when empty, unlike "ver" in moderate.
    body["q"] = q.toStdString();
    co_return co_await post(QStringLiteral("/admin/word/list"), std::move(body), true);
}

QCoro::Task<Result> AdminRepository::saveWord(QString word, int level, QString lang, QString remark) {
    using admin_repository_detail::s;
    Json body{{"word", s(word)}, {"level", level}, {"lang", s(lang)}, {"remark", s(remark)}};
    co_return co_await post(QStringLiteral("/admin/word/save"), std::move(body), false);
}

QCoro::Task<Result> AdminRepository::setWord(QString wordid, bool enabled) {
    Json body{{"wordid", wordid.toStdString()}, {"enabled", enabled}};
    co_return co_await post(QStringLiteral("/admin/word/state"), std::move(body), false);
}

}  // namespace zk
