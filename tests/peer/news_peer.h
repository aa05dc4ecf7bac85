// The news of the demo server, below "/api/v1": about 120 articles by six
// authors and the official one, in the sorts of the "news_sort" dictionary
// (with sub-sorts), pictures drawn on the peer and two short clips (every
// tenth article ends with one) served from the object store's public paths;
// the feed by tab ("hot", "following") and sort with a cursor that stays put
// when articles are added; article detail, views, shares, likes, rants and
// reports; follows (each new account follows two authors); author pages; the
// user's own articles in every state, publishing and updating (a shop block of
// a gone product is "news.bad_shop_block"); the settings and the community
// consent. Staff calls are refused to others. A clock (tests call tick(),
// zemko-peer every 20 s) adds articles by the authors accounts follow. Each
// new account has liked two articles, ranted one and has written one in each
// review state; the follow, like and rant lists page by 20, my articles by
// creation time.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class DataPeer;
class ObjectStore;

class NewsPeer {
public:
    static constexpr int kPageSize = 20;

    struct Author {
        QString sn, name;
        bool official = false;
        bool badge = false;
        QString key() const { return official ? QStringLiteral("official") : sn; }
    };
    struct Article {
        QString newsid, title, sortid, lang = QStringLiteral("en_US");
        QString authorKey;  // "official" or an author's sn; a user's sn for their own
        QString owner;      // the account that wrote it ("" for demo authors)
        QStringList thumbs;
        Json blocks = Json::array();
        qint64 publishedMs = 0, createMs = 0;
        qint64 state = 2;
        qint64 likes = 0, comments = 0, heat = 0, views = 0, rants = 0;
        QString rejectreason;
        QString source, sourceurl;
        QString officialnote;  // the staff's note, in the language it was written in
        qint64 revision = 1;   // moved by each update of its author
        QSet<QString> likedBy;
        QHash<QString, qint64> rantedBy;
    };

    // now: the peer's clock in milliseconds since the epoch.
    explicit NewsPeer(std::function<qint64()> now);

    QList<Author> authors;
    QList<Article> articles;  // newest appended last
    // Accounts that may use the staff calls.
    QSet<QString> staff;
    // Product ids that exist ("merchantid:productid"); a shop block naming another is refused.
    QSet<QString> products;
    // When set, asked instead of products (the shop's own catalogue).
    std::function<bool(const QString& merchantid, const QString& productid)> productExists;
    // The profile name of an account that is not a demo author ("User <sn>" when unset).
    std::function<QString(const QString& sn)> displayName;
    // The comments under an article as its comment area counts them for a viewer; when set, cards
    // carry this count instead of the article's own.
    std::function<qint64(const QString& newsid, const QString& viewer)> commentCount;
    QString mediabase;
    QString publishblock;  // "pro" or "rank" stops publishing
    // The strongest sensitive word in a text to publish: 1 refuses the article, 3 holds
    // it for review (staff articles too); anything else lets it through.
    std::function<int(const QString& text)> sensitiveLevel;
    qint64 publishrank = 0;
    // Fields laid over the "/news/config" answer (a limit past int's range, say).
    Json configOver = Json::object();

    // Every request, with its path (without "/api/v1") and body.
    struct Call {
        QString path;
        QString sn;
        Json body;
    };
    QList<Call> calls;
    int count(const QString& path) const;

    // The demo authors and about 120 articles.
    void seedDemo();
    // The "news_sort" tree in the three languages, and the translations of the
    // articles written in Malay (every eighth) into English and Chinese.
    void installSorts(DataPeer& data) const;
    // Draws the demo pictures and clips into the store's public paths and sets mediabase.
    void installMedia(ObjectStore& store);
    // The same pictures and clips from api's own plain paths below "/news/".
    void servePictures(TestPeer& api);
    void install(TestPeer& api);

    // Adds one article by an author some account follows (any author when none); gives its newsid.
    QString tick();
    // Adds an article now by the author of that key.
    QString addArticle(const QString& authorKey, const QString& sortid, const QString& title);

    // The bytes of a demo picture or clip by its key ("pic/1.png", "thumb/1.png",
    // "video/0.mp4"), for other servers to serve; empty for another key.
    static QByteArray mediaBytes(const QString& key);
    // An article's translated texts into lang by field key; an empty object when there are none.
    Json translationOf(const QString& newsid, const QString& lang) const;
    QSet<QString> followsOf(const QString& sn);
    // A new account's likes, rant and own articles (one in each review state); once per account.
    void seedAccount(const QString& sn);
    Json answer(const QString& path, const QString& sn, const Json& body, SealedReply& failure, bool& failed);
    // An article as its detail reads for sn.
    Json detailOf(const Article& a, const QString& sn) const;
    Article* article(const QString& newsid) { return find(newsid); }
    qint64 now() const { return m_now(); }

private:
    void writeInMalay(Article& a, const QString& topic, const QString& n);
    Json cardOf(const Article& a, const QString& sn) const;
    Json authorOf(const QString& key) const;
    QList<const Article*> published(const QString& sortid, const QSet<QString>* authorKeys) const;
    Json pageOf(const QList<const Article*>& list, const QString& cursor, const QString& sn) const;
    Article* find(const QString& newsid);
    QStringList sortsUnder(const QString& sortid) const;

    std::function<qint64()> m_now;
    QHash<QString, QSet<QString>> m_follows;  // sn -> author keys
    QHash<QString, qint64> m_consented;       // sn -> version
    QSet<QString> m_seeded;
    QHash<QString, QHash<QString, Json>> m_texts;  // newsid -> language -> field -> text
    qint64 m_nextId = 100000;
    int m_ticks = 0;
};

}  // namespace zk::peer
