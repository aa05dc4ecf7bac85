// The staff's endpoints: the counts of work waiting in the admin consoles, and
// the admin console's requests (mini-app review, dictionaries, news review,
// system notices, user reports, the filtered words). Each request method posts
// once and hands back the transport's Result unchanged; the consoles read and
// report it. Calls never throw.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AdminRepository : public BaseRepository {
public:
    static constexpr int kPageSize = 20;

    explicit AdminRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // Kind → count of the known kinds (parseAdminPendingCounts); a success
    // always has a value. Silent unless asked: a badge refresh tells nobody.
    QCoro::Task<Reply<QMap<QString, int>>> pendingCounts(bool silent = true);

    QCoro::Task<Result> appsPending(int page);
    QCoro::Task<Result> reviewApp(QString appid, bool approve, QString reason);
    QCoro::Task<Result> dictList();
    QCoro::Task<Result> dictDetail(QString name);
    QCoro::Task<Result> dictSave(QString name, Json data, Json names, QString version);
    QCoro::Task<Result> reviewQueue(int page);
    // action: 1 approve, 2 reject, 3 hide, 5 delete; "ver" is sent only when ver is not empty.
    QCoro::Task<Result> moderate(QString newsid, int action, QString reason, QString ver = {});
    QCoro::Task<Result> setNewsLang(QString newsid, QString lang);
    // note: language tag → text; an empty map clears the note.
    QCoro::Task<Result> officialNote(QString newsid, Json note);
    QCoro::Task<Result> notices(int kind, int page);
    QCoro::Task<Result> saveNotice(Json notice);
    QCoro::Task<Result> setNotice(qint64 noticeid, bool on);
    QCoro::Task<Result> deleteNotice(qint64 noticeid);
    QCoro::Task<Result> reportQueue(int page);
    QCoro::Task<Result> words(int page, QString q);
    QCoro::Task<Result> saveWord(QString word, int level, QString lang, QString remark);
    QCoro::Task<Result> setWord(QString wordid, bool enabled);

    // Bodies for callers that post through the step-up flow themselves
    // ("/admin/dict/save_stepup", "/admin/report/resolve").
    static Json dictSaveBody(const QString& name, const Json& data, const Json& names, const QString& version);
    static Json resolveReportBody(int targettype, const QString& targetid, const QString& result, bool upheld);
    // {"page": page, "size": 20}.
    static Json pageBody(int page);
};

}  // namespace zk
