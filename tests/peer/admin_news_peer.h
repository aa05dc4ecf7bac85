// The staff's news moderation over NewsPeer, for staff of AdminPeer only:
// "/api/v1/admin/news/review/queue" lists the articles waiting for review with
// a score and the version they were listed at; "moderate" approves (the
// article is in the feed at once) or rejects with a reason (its author reads
// the outcome in the inbox); an article its author updated since it was
// listed is "news.changed", one another moderator decided
// "news.already_handled"; "lang" corrects an article's language. The
// sensitive words ("/admin/word/list", "save", "state") by level are what
// NewsPeer's publishing consults: a block word refuses the article, a review
// word holds it for review.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace zk::peer {

class AdminPeer;
class NewsPeer;
class NoticePeer;

class AdminNewsPeer {
public:
    struct Word {
        QString wordid, word, lang, remark;
        int level = 1;  // 1 block, 2 mask, 3 review
        bool enabled = true;
    };

    AdminNewsPeer(NewsPeer* news, NoticePeer* notices, AdminPeer* staff);

    QList<Word> words;
    // A listed article's score; one in unscored is listed without any (the client reads 60).
    QHash<QString, qint64> scores;
    QSet<QString> unscored;
    // Every request body by path.
    QHash<QString, QList<Json>> bodies;

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    // After NewsPeer's own: it takes the review's decisions over and hooks the publishing.
    void install(TestPeer& api);
    // The strongest enabled word in text: 1 block before 3 review; 0 for none (mask only masks).
    int levelIn(const QString& text) const;
    Word& addWord(const QString& word, int level, const QString& lang = {}, const QString& remark = {});
    // A few words of each level and four articles by demo authors waiting for review.
    void seedDemo();

private:
    SealedReply moderate(const Json& body);

    NewsPeer* m_news;
    NoticePeer* m_notices;
    AdminPeer* m_staff;
    qint64 m_nextWord = 1;
};

}  // namespace zk::peer
