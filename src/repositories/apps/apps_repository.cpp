#include "repositories/apps/apps_repository.h"

#include "models/common/json_read.h"

#include <QDebug>

namespace zk {

namespace apps_repository_detail {

template <typename T, typename F>
std::optional<T> readObject(const std::optional<Json>& value, F&& read) {
    if (!value || !value->is_object()) return std::nullopt;
    try {
        return read(*value);
    } catch (const std::exception& e) {
        qWarning().noquote() << "apps: reply unreadable:" << e.what();
        return std::nullopt;
    }
}

// Lenient integer of a reply: numbers truncated, else 0.
qint64 integerOf(const Json& map, const char* key) {
    return json_read::truncatedNumber(json_read::at(map, key)).value_or(0);
}

template <typename T>
QList<T> readList(const Json& list) {
    QList<T> out;
    if (!list.is_array()) return out;
    for (const Json& e : list) out << T::fromMap(e);
    return out;
}

Json idList(const QList<qint64>& ids) {
    Json list = Json::array();
    for (qint64 id : ids) list.push_back(id);
    return list;
}

Json appBody(QString name, QString url, QString remark, QString icon) {
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["url"] = url.toStdString();
    body["remark"] = remark.toStdString();
    body["icon"] = icon.toStdString();
    // A user's own web apps are private.
    body["public"] = false;
    return body;
}

}  // namespace apps_repository_detail

QStringList AppsRepository::readSupports(const Json& list) {
    QStringList out;
    if (!list.is_array()) return out;
    for (const Json& e : list) {
        if (e.is_null()) continue;
        const QString text = json_read::anyText(e);
        if (!text.isEmpty()) out << text;
    }
    return out;
}

QList<ServiceSort> AppsRepository::readSorts(const Json& list) {
    return apps_repository_detail::readList<ServiceSort>(list);
}
QList<PublicApp> AppsRepository::readPublicApps(const Json& list) {
    return apps_repository_detail::readList<PublicApp>(list);
}
QList<MiniApp> AppsRepository::readMiniApps(const Json& list) {
    return apps_repository_detail::readList<MiniApp>(list);
}

std::optional<AppsCatalogValue> AppsRepository::readCatalog(const std::optional<Json>& value) {
    return apps_repository_detail::readObject<AppsCatalogValue>(value, [](const Json& v) {
        AppsCatalogValue out;
        out.support = json_read::anyText(json_read::at(v, "support"));
        out.supports = readSupports(json_read::at(v, "supports"));
        const Json& unchanged = json_read::at(v, "unchanged");
        out.unchanged = unchanged.is_boolean() && unchanged.get<bool>();
        out.version = json_read::anyText(json_read::at(v, "version"));
        out.sorts = readSorts(json_read::at(v, "sorts"));
        return out;
    });
}

std::optional<AppsMineValue> AppsRepository::readMine(const std::optional<Json>& value) {
    return apps_repository_detail::readObject<AppsMineValue>(value, [](const Json& v) {
        AppsMineValue out;
        out.ids = record_read::integers(json_read::at(v, "ids"));
        // Only a whole number of at least 1 counts; 1.5, "3" and -1 do not.
        const Json& f = json_read::at(v, "fhidden");
        if (f.is_number_integer()) {
            const qint64 n = f.is_number_unsigned() ? qint64(std::min<quint64>(f.get<quint64>(), INT64_MAX))
                                                    : f.get<qint64>();
            out.fhidden = n >= 1 ? n : 0;
        }
        out.apps = readMiniApps(json_read::at(v, "apps"));
        return out;
    });
}

std::optional<AppsOpenValue> AppsRepository::readOpen(const std::optional<Json>& value) {
    return apps_repository_detail::readObject<AppsOpenValue>(value, [](const Json& v) {
        AppsOpenValue out;
        const Json& app = json_read::at(v, "app");
        if (app.is_object()) {
            try {
                out.app = MiniApp::fromMap(app);
            } catch (const std::exception& e) {
                qWarning().noquote() << "apps: opened app unreadable:" << e.what();
            }
        }
        return out;
    });
}

std::optional<AppScore> AppsRepository::readScore(const std::optional<Json>& value) {
    return apps_repository_detail::readObject<AppScore>(value, [](const Json& v) {
        AppScore out;
        const Json& avg = json_read::at(v, "avg");
        out.avg = avg.is_number() ? avg.get<double>() : 0;
        out.count = apps_repository_detail::integerOf(v, "count");
        out.mine = apps_repository_detail::integerOf(v, "mine");
        return out;
    });
}

std::optional<PublicAppsPage> AppsRepository::readPublicPage(const std::optional<Json>& value) {
    return apps_repository_detail::readObject<PublicAppsPage>(value, [](const Json& v) {
        PublicAppsPage out;
        out.apps = readPublicApps(json_read::at(v, "apps"));
        out.total = apps_repository_detail::integerOf(v, "total");
        return out;
    });
}

std::optional<PublicTopValue> AppsRepository::readPublicTop(const std::optional<Json>& value) {
    return apps_repository_detail::readObject<PublicTopValue>(value, [](const Json& v) {
        PublicTopValue out;
        out.apps = readPublicApps(json_read::at(v, "apps"));
        out.ttl = apps_repository_detail::integerOf(v, "ttl");
        return out;
    });
}

std::optional<QList<MiniApp>> AppsRepository::readAppList(const std::optional<Json>& value) {
    return apps_repository_detail::readObject<QList<MiniApp>>(
        value, [](const Json& v) { return readMiniApps(json_read::at(v, "apps")); });
}

std::optional<AppIconUpload> AppsRepository::readIconUpload(const std::optional<Json>& value) {
    return apps_repository_detail::readObject<AppIconUpload>(value, [](const Json& v) {
        return AppIconUpload{json_read::anyText(json_read::at(v, "icon")), json_read::anyText(json_read::at(v, "url"))};
    });
}

QCoro::Task<Reply<AppsCatalogValue>> AppsRepository::catalog(QString version) {
    Json body = Json::object();
    body["version"] = version.toStdString();
    Result r = co_await post(QStringLiteral("/apps/catalog"), std::move(body), true);
    Reply<AppsCatalogValue> reply = Reply<AppsCatalogValue>::of(std::move(r), &AppsRepository::readCatalog);
    co_return reply;
}

QCoro::Task<Reply<AppsMineValue>> AppsRepository::mineGet() {
    Result r = co_await post(QStringLiteral("/apps/mine/get"), Json::object());
    Reply<AppsMineValue> reply = Reply<AppsMineValue>::of(std::move(r), &AppsRepository::readMine);
    co_return reply;
}

QCoro::Task<Reply<AppsMineValue>> AppsRepository::mineSet(QList<qint64> ids) {
    Json body = Json::object();
    body["ids"] = apps_repository_detail::idList(ids);
    Result r = co_await post(QStringLiteral("/apps/mine/set"), std::move(body));
    Reply<AppsMineValue> reply = Reply<AppsMineValue>::of(std::move(r), &AppsRepository::readMine);
    co_return reply;
}

QCoro::Task<Reply<AppsOpenValue>> AppsRepository::appOpen(qint64 id) {
    Json body = Json::object();
    body["id"] = id;
    Result r = co_await post(QStringLiteral("/apps/app/open"), std::move(body));
    Reply<AppsOpenValue> reply = Reply<AppsOpenValue>::of(std::move(r), &AppsRepository::readOpen);
    co_return reply;
}

QCoro::Task<Reply<AppScore>> AppsRepository::appScore(qint64 id, int score) {
    Json body = Json::object();
    body["id"] = id;
    body["score"] = score;
    Result r = co_await post(QStringLiteral("/apps/app/score"), std::move(body));
    Reply<AppScore> reply = Reply<AppScore>::of(std::move(r), &AppsRepository::readScore);
    co_return reply;
}

QCoro::Task<Reply<PublicAppsPage>> AppsRepository::publicList(QString q, qint64 categoryId, int page) {
    Json body = Json::object();
    body["q"] = q.toStdString();
    body["categoryid"] = categoryId;
    body["page"] = page;
    body["size"] = kPublicPageSize;
    Result r = co_await post(QStringLiteral("/apps/public/list"), std::move(body));
    Reply<PublicAppsPage> reply = Reply<PublicAppsPage>::of(std::move(r), &AppsRepository::readPublicPage);
    co_return reply;
}

QCoro::Task<Reply<PublicTopValue>> AppsRepository::publicTop() {
    Result r = co_await post(QStringLiteral("/apps/public/top"), Json::object());
    Reply<PublicTopValue> reply = Reply<PublicTopValue>::of(std::move(r), &AppsRepository::readPublicTop);
    co_return reply;
}

QCoro::Task<Reply<QList<MiniApp>>> AppsRepository::appMine() {
    Result r = co_await post(QStringLiteral("/apps/app/mine"), Json::object());
    Reply<QList<MiniApp>> reply = Reply<QList<MiniApp>>::of(std::move(r), &AppsRepository::readAppList);
    co_return reply;
}

QCoro::Task<Result> AppsRepository::appCreate(QString name, QString url, QString remark, QString icon) {
    Json body = apps_repository_detail::appBody(std::move(name), std::move(url), std::move(remark), std::move(icon));
    Result r = co_await post(QStringLiteral("/apps/app/create"), std::move(body));
    co_return r;
}

QCoro::Task<Result> AppsRepository::appUpdate(qint64 id, QString name, QString url, QString remark, QString icon) {
    Json body = Json::object();
    body["id"] = id;
    body.update(apps_repository_detail::appBody(std::move(name), std::move(url), std::move(remark), std::move(icon)));
    Result r = co_await post(QStringLiteral("/apps/app/update"), std::move(body));
    co_return r;
}

QCoro::Task<Result> AppsRepository::appDelete(qint64 id) {
    Json body = Json::object();
    body["id"] = id;
    Result r = co_await post(QStringLiteral("/apps/app/delete"), std::move(body));
    co_return r;
}

QCoro::Task<Result> AppsRepository::appIconUpload(QByteArray bytes) {
    QList<QByteArray> blobs;
    blobs << std::move(bytes);
    Result r = co_await post(QStringLiteral("/apps/app/icon/upload"), Json::object(), false, std::move(blobs));
    co_return r;
}

}  // namespace zk
