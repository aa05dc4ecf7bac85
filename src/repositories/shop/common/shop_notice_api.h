// The client of the shop's notice calls: the per-category unread digest, a
// category's pages, one notice, marking read, deleting, and the muting
// preferences. Reads are silent; a delete and a save of the preferences let the
// transport show its messages. A refused call throws ShopNoticeFailure with the
// server key ("feature.off" throws ShopFeatureOffError); a malformed reply
// reads as empty values.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_notice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopRepository;

class ShopNoticeApi {
public:
    static constexpr int kPageSize = 30;
    // Posts one call below "/api/v1" (the poster adds "platform"); silent: the
    // transport shows nothing.
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;

    explicit ShopNoticeApi(Post post);
    // Over the shop's poster; repository must outlive the client.
    static Post over(ShopRepository* repository);

    // Whether the transport stays silent for a call.
    static bool quietFor(const QString& path, const Json& body);
    static Json listBody(const QString& cat, const QString& before);
    // Throws std::invalid_argument when neither is given.
    static Json readBody(const QString& cat, const QStringList& ids);

    QCoro::Task<QList<ShopNoticeCatDigest>> digest();
    QCoro::Task<ShopNoticePage> list(QString cat, QString before = {});
    QCoro::Task<ShopNoticeItem> get(QString noticeid);
    // By ids when some are given, else the whole category.
    QCoro::Task<Json> read(QString cat = {}, QStringList ids = {});
    QCoro::Task<Json> remove(QStringList ids);
    // Reads without mute; with it, saves that muted list.
    QCoro::Task<ShopNoticePrefs> prefs(std::optional<QStringList> mute = std::nullopt);

private:
    QCoro::Task<Json> call(QString path, Json body);

    Post m_post;
};

}  // namespace zk
