// The catalogue and mini-app endpoints below "/apps/". Every call is one POST;
// reading calls answer the reply read into records (none when the value has
// the wrong shape), acting calls the transport's Result unchanged. Holds no
// state and never throws for a server failure.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"
#include "models/home/apps/apps_replies.h"
#include "models/home/apps/public_app.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class AppsRepository : public BaseRepository {
public:
    static constexpr int kPublicPageSize = 20;

    explicit AppsRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // Silent; version "" asks for the whole catalogue.
    QCoro::Task<Reply<AppsCatalogValue>> catalog(QString version);
    QCoro::Task<Reply<AppsMineValue>> mineGet();
    QCoro::Task<Reply<AppsMineValue>> mineSet(QList<qint64> ids);
    QCoro::Task<Reply<AppsOpenValue>> appOpen(qint64 id);
    QCoro::Task<Reply<AppScore>> appScore(qint64 id, int score);
    QCoro::Task<Reply<PublicAppsPage>> publicList(QString q, qint64 categoryId, int page);
    QCoro::Task<Reply<PublicTopValue>> publicTop();
    QCoro::Task<Reply<QList<MiniApp>>> appMine();
    QCoro::Task<Result> appCreate(QString name, QString url, QString remark, QString icon);
    QCoro::Task<Result> appUpdate(qint64 id, QString name, QString url, QString remark, QString icon);
    QCoro::Task<Result> appDelete(qint64 id);
    // The picture travels as the one binary blob, with no fields.
    QCoro::Task<Result> appIconUpload(QByteArray bytes);

    // The readers of the reply values (none for a value that is not an object
    // or holds records of the wrong shape).
    static std::optional<AppsCatalogValue> readCatalog(const std::optional<Json>& value);
    static std::optional<AppsMineValue> readMine(const std::optional<Json>& value);
    static std::optional<AppsOpenValue> readOpen(const std::optional<Json>& value);
    static std::optional<AppScore> readScore(const std::optional<Json>& value);
    static std::optional<PublicAppsPage> readPublicPage(const std::optional<Json>& value);
    static std::optional<PublicTopValue> readPublicTop(const std::optional<Json>& value);
    static std::optional<QList<MiniApp>> readAppList(const std::optional<Json>& value);
    static std::optional<AppIconUpload> readIconUpload(const std::optional<Json>& value);
    // "supports" of a catalogue reply or its stored copy.
    static QStringList readSupports(const Json& list);
    // A list of records of one kind; throws ModelTypeError on a bad element,
    // none but a list gives an empty list.
    static QList<ServiceSort> readSorts(const Json& list);
    static QList<PublicApp> readPublicApps(const Json& list);
    static QList<MiniApp> readMiniApps(const Json& list);
};

}  // namespace zk
