// The news records as the server sends them: an article's card in every list,
// the full article with its body blocks, its author, the user's acted and own
// articles, the staff queues' items, the server's news settings and the change
// event news pages send each other. Every fromMap reads a JSON object and never
// fails on a missing key; the readers below give the fixed defaults.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

namespace news_read {
// The value's text form: 5 gives "5", true "true"; absent or null "".
QString text(const Json& map, const char* key);
// Integers unchanged, other numbers truncated toward zero, anything else parsed
// from its text form; 0 when absent or unparsable.
qint64 integer(const Json& map, const char* key);
// True only for the JSON boolean true.
bool flag(const Json& map, const char* key);
// A JSON object, else an empty object.
Json object(const Json& map, const char* key);
// ISO 8601 with or without a zone (without: local time), as local time; none
// when absent or unparsable.
std::optional<QDateTime> time(const Json& map, const char* key);
// Each element's text form (null reads "null"); not a list: empty.
QStringList texts(const Json& map, const char* key);
}  // namespace news_read

struct NewsAuthor {
    QString sn, name, avatar;
    bool official = false;
    bool badge = false;
    bool unavailable = false;

    static NewsAuthor fromMap(const Json& map);
    bool operator==(const NewsAuthor&) const = default;
};

struct NewsCard {
    QString newsid, title, cover, sortid, source;
    QStringList thumbs;
    qint64 videosec = 0, heat = 0, likes = 0, comments = 0;
    qint64 state = 0;  // 1 waiting for review, 2 published, 3 rejected, 4 hidden
    std::optional<QDateTime> publishedat;
    NewsAuthor author;

    static NewsCard fromMap(const Json& map);
    NewsCard copyWith(qint64 heat, qint64 likes) const;
    bool operator==(const NewsCard&) const = default;
};

struct NewsBlock {
    QString t, text, key, thumb, cover;
    qint64 w = 0, h = 0, sec = 0;
    QString alt;
    qint64 kind = 0;  // shop card: 1 a product, else a store
    QString merchantid, productid;

    static NewsBlock fromMap(const Json& map);
    // As the publishing calls send it, keys in a fixed order.
    Json toMap() const;
    QMap<QString, QString> shopData() const;
    static NewsBlock fromShopData(const QMap<QString, QString>& data);
    bool isText() const;
    bool isShop() const { return t == QLatin1String("shop"); }
    bool isImage() const { return t == QLatin1String("img"); }
    bool operator==(const NewsBlock&) const = default;
};

struct NewsDetail {
    NewsCard card;
    QList<NewsBlock> blocks;
    QString lang, sourceurl, officialnote, rejectreason;
    qint64 views = 0, rants = 0;
    bool liked = false, mine = false, translatable = false;

    static NewsDetail fromMap(const Json& map);
};

struct NewsActed {
    NewsCard card;
    qint64 reason = 0;
    static NewsActed fromMap(const Json& map);
    bool operator==(const NewsActed&) const = default;
};

struct NewsMineItem {
    NewsCard card;
    QString rejectreason;
    qint64 views = 0;
    std::optional<QDateTime> createtime;
    static NewsMineItem fromMap(const Json& map);
    bool operator==(const NewsMineItem&) const = default;
};

struct AuthorStats {
    qint64 submitted = 0, approved = 0, likes = 0;
    qint64 score = 60;  // 60 unless the server sends a number
    bool badge = false;
    static AuthorStats fromMap(const Json& map);
};

struct ReviewItem {
    NewsDetail detail;
    qint64 score = 60;
    QString ver;
    static ReviewItem fromMap(const Json& map);
};

struct ReportGroup {
    qint64 targettype = 0;
    QString targetid;
    qint64 count = 0;
    QList<qint64> reasons;
    QStringList details, evidence;
    QString preview;
    qint64 form = 0;
    QString formLabel;
    qint64 type = 0;
    QString typeName, typeLabel, target, hostTitle;
    bool canHandle = true;

    static ReportGroup fromMap(const Json& map);
    // The group for a viewer who may not act on it.
    ReportGroup denied() const;
};

struct NewsConfig {
    QString mediabase;
    qint64 imagemaxsize = 5242880, imagemaxcount = 9, thumbmaxsize = 204800;
    QStringList imagetypes{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
                           QStringLiteral("gif")};
    qint64 videomaxsize = 104857600, videomaxcount = 1;
    QStringList videotypes{QStringLiteral("mp4"), QStringLiteral("mov")};
    qint64 titlemin = 5, titlemax = 80, contentmax = 20000;
    qint64 viewminseconds = 3;
    double viewminscroll = 0.3;
    qint64 communityversion = 1;
    bool consented = false;
    bool translate = false;
    QString publishblock;  // "", "pro" or "rank"
    qint64 publishrank = 0;

    // A reply replaces every setting; a key it lacks reads as the reader's default.
    static NewsConfig fromMap(const Json& map);
    // mediabase + "/" + path; "" when either is empty.
    QString url(const QString& path) const;
    NewsConfig withConsent() const;
    // The editor's limits as int, one reading for its counter and the publish check alike. The
    // longest body: 0 (none) when "contentmax" is below 1, as a reply without it reads. The most
    // pictures and videos: 0 when the setting is below 1, so a count at or below -2^31 allows
    // none instead of wrapping what the editor subtracts from it. Each held at int's top.
    int contentLimit() const;
    int imageLimit() const;
    int videoLimit() const;
    bool operator==(const NewsConfig&) const = default;
};

enum class NewsChangeKind { like, rant, follow };

struct NewsChange {
    NewsChangeKind kind = NewsChangeKind::like;
    QString id;  // the newsid, or for follow the author key
    bool on = false;

    // "official" for every official author, else its sn.
    static QString authorKey(const NewsAuthor& author);
    bool operator==(const NewsChange&) const = default;
};

// Whole years since at (days truncated, then divided by 365); 0 without a time.
int yearsAgo(const std::optional<QDateTime>& at, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace zk
