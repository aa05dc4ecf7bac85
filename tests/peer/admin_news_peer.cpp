/*
 * Plays the staff side of news: the queue of articles waiting for review, the decisions on them
 * and the list of sensitive words. Articles stay in NewsPeer and are changed there in place, while
 * the words and the demo scores are kept here. Calls pass through answer, which logs the body and
 * checks the caller before it picks the branch for the path. The words act in two places: NewsPeer
 * asks for their level through the hook set in install, and the queue uses them to score articles
 * that have no fixed score.
 */
#include "peer/admin_news_peer.h"

#include "peer/admin_peer.h"
#include "peer/news_peer.h"
#include "peer/notice_peer.h"
#include "peer/ugc_peer.h"

#include <algorithm>

namespace zk::peer {

namespace admin_news_peer_detail {

std::string s(const QString& v) { return v.toStdString(); }

// Ids may arrive as number or text: 12 and "12" both read as "12". Missing and null give an empty
// string.
QString textAt(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

qint64 intAt(const Json& body, const char* key, qint64 fallback) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number()) return fallback;
    return it->is_number_integer() ? it->get<qint64>() : static_cast<qint64>(it->get<double>());
}

SealedReply fail(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

// Cuts one page out of a list that is already filtered and sorted. With 5 entries, page 2 of size
// 3 holds the indexes 3 and 4; a size of 500 is taken as 100 and page 0 as 1.
Json pageOf(const QList<Json>& all, const Json& body) {
    const qint64 page = std::max<qint64>(1, intAt(body, "page", 1));
    const qint64 size = std::clamp<qint64>(intAt(body, "size", 20), 1, 100);
    Json out = Json::array();
    for (qint64 i = (page - 1) * size; i < std::min<qint64>(all.size(), page * size); ++i) out.push_back(all[int(i)]);
    return out;
}

}  // namespace admin_news_peer_detail

AdminNewsPeer::AdminNewsPeer(NewsPeer* news, NoticePeer* notices, AdminPeer* staff)
    : m_news(news), m_notices(notices), m_staff(staff) {}

// Level 1 wins at once and level 3 is remembered, while a level 2 word leaves the result at 0. So
// "darn" gives 0, "darn giveaway" 3 and "giveaway scamcoin" 1. Words match anywhere in the text,
// in upper or lower case, whatever their lang.
int AdminNewsPeer::levelIn(const QString& text) const {
    int level = 0;
    for (const Word& w : words) {
        if (!w.enabled || w.word.isEmpty() || !text.contains(w.word, Qt::CaseInsensitive)) continue;
        if (w.level == 1) return 1;
        if (w.level == 3) level = 3;
    }
    return level;
}

// Does not look for duplicates; the save call does that first. The returned reference points into
// words and holds only until the list changes again.
AdminNewsPeer::Word& AdminNewsPeer::addWord(const QString& word, int level, const QString& lang, const QString& remark) {
    Word w;
    w.wordid = QString::number(m_nextWord++);
    w.word = word;
    w.level = level;
    w.lang = lang;
    w.remark = remark;
    words << w;
    return words.last();
}

void AdminNewsPeer::seedDemo() {
    addWord(QStringLiteral("scamcoin"), 1, {}, QStringLiteral("fraud"));
    addWord(QStringLiteral("judi"), 1, QStringLiteral("ms"));
    addWord(QStringLiteral("darn"), 2);
    addWord(QStringLiteral("giveaway"), 3, {}, QStringLiteral("check the terms"));
    addWord(QStringLiteral("miracle cure"), 3).enabled = false;
    // The articles below need an author to belong to; without one, just the words are seeded.
    if (m_news->authors.isEmpty()) return;
    struct Pending {
        const char* title;
        qint64 score;  // -1: none listed
        const char* source;
        const char* url;
    };
    const Pending pending[] = {
        {"Night market opens by the river this weekend", 92, "City Desk", "https://citydesk.example.com/night-market"},
        {"Five ways to save on school fees", 64, "", ""},
        {"Ferry timetable changes from Monday", -1, "Harbour notes", "javascript:alert(1)"},
        {"Giveaway: win a year of free coffee", 38, "", "file:///etc/passwd"},
    };
    int i = 0;
    for (const Pending& p : pending) {
        const NewsPeer::Author& author = m_news->authors[i % m_news->authors.size()];
        const QString id = m_news->addArticle(author.key(), QString::number(1 + i % 3), QString::fromUtf8(p.title));
        NewsPeer::Article* a = m_news->article(id);
        // State 1 is what the queue lists and what moderate accepts.
        a->state = 1;
        a->publishedMs = 0;
        // The first article is 40 minutes old and the last 10, so the queue, oldest first, shows
        // them in the order of the table.
        a->createMs = m_news->now() - qint64(4 - i) * 600'000;
        a->owner = author.sn;
        a->source = QString::fromUtf8(p.source);
        a->sourceurl = QString::fromUtf8(p.url);
        // An article goes into one of the two sets: a fixed score is listed as it is, and an
        // unscored one is listed without the key instead of getting a computed score.
        if (p.score >= 0)
            scores.insert(id, p.score);
        else
            unscored.insert(id);
        ++i;
    }
}

SealedReply AdminNewsPeer::moderate(const Json& body) {
    namespace d = admin_news_peer_detail;
    const QString newsid = d::textAt(body, "newsid");
    const qint64 action = d::intAt(body, "action", 0);
    NewsPeer::Article* a = m_news->article(newsid);
    if (!a) return d::fail("news.not_found", "This article is gone.");
    // A decision moves the article out of state 1, so a second one ends here.
    if (a->state != 1) return d::fail("news.already_handled", "This article was already decided.");
    // The version is optional, but once the key is there it has to match the current revision; a
    // null reads as empty text and is answered as changed.
    const auto ver = body.find("ver");
    if (ver != body.end() && d::textAt(body, "ver") != QString::number(a->revision))
        return d::fail("news.changed", "The author changed this article since it was listed.");
    const QString reason = d::textAt(body, "reason");
    if (action == 2 && reason.trimmed().isEmpty()) return d::fail("news.reason_required", "Give a reason.");
    // Anything but 1 would reject, so this relies on answer passing on only the actions 1 and 2.
    a->state = action == 1 ? 2 : 3;
    if (action == 1) a->publishedMs = m_news->now();
    if (action == 2) a->rejectreason = reason;
    // The author is told after the state is set, because refid carries the new state: "2" with the
    // title as preview, or "3" with the reason.
    if (m_notices && !a->owner.isEmpty()) {
        NoticePeer::InboxMsg msg;
        msg.kind = 3;
        msg.actorcount = 0;
        msg.targettype = UgcPeer::kNewsType;
        msg.targetid = a->newsid;
        msg.refid = QString::number(a->state);
        msg.preview = action == 1 ? a->title : reason;
        m_notices->addInbox(a->owner, msg);
    }
    return SealedReply::success(Json::object());
}

SealedReply AdminNewsPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace d = admin_news_peer_detail;
    const Json body = raw.is_object() ? raw : Json::object();
    bodies[path].append(body);
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path == QLatin1String("/admin/news/review/queue")) {
        // Pointers into the articles of NewsPeer, valid as long as that list is not changed while
        // the reply is built.
        QList<const NewsPeer::Article*> waiting;
        for (const NewsPeer::Article& a : m_news->articles) {
            if (a.state == 1) waiting << &a;
        }
        // Oldest first; articles created at the same moment keep their stored order.
        std::stable_sort(waiting.begin(), waiting.end(),
                         [](const NewsPeer::Article* x, const NewsPeer::Article* y) { return x->createMs < y->createMs; });
        QList<Json> all;
        for (const NewsPeer::Article* a : waiting) {
            Json entry = m_news->detailOf(*a, sn);
            entry["ver"] = d::s(QString::number(a->revision));
            if (scores.contains(a->newsid)) {
                entry["score"] = scores.value(a->newsid);
            } else if (!unscored.contains(a->newsid)) {
                // Scored as it comes in: a review word lowers it.
                QStringList texts{a->title};
                // Joined with a line break, so a word cannot arise across two texts: a title
                // ending in "give" and a block starting with "away" do not match "giveaway".
                for (const Json& b : a->blocks) texts << d::textAt(b, "text");
                // Worked out at each listing and not stored, so adding or disabling a level 3 word
                // changes the score at the next call.
                entry["score"] = levelIn(texts.join(QLatin1Char('\n'))) == 3 ? 45 : 75;
            }
            all << entry;
        }
        return SealedReply::success(d::pageOf(all, body));
    }
    if (path == QLatin1String("/admin/news/review/moderate")) {
        const qint64 action = d::intAt(body, "action", 0);
        if (action == 1 || action == 2) return moderate(body);
        SealedReply failure;
        bool failed = false;
        // Other actions are left to NewsPeer, which reports a refusal through failure and failed.
        Json value = m_news->answer(path, sn, body, failure, failed);
        return failed ? failure : SealedReply::success(value);
    }
    if (path == QLatin1String("/admin/news/review/lang")) {
        NewsPeer::Article* a = m_news->article(d::textAt(body, "newsid"));
        const QString lang = d::textAt(body, "lang").trimmed();
        if (!a) return d::fail("news.not_found", "This article is gone.");
        if (lang.isEmpty()) return d::fail("system.bad_param", "Choose a language.");
        a->lang = lang;
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/admin/word/list")) {
        const QString q = d::textAt(body, "q").trimmed();
        QList<const Word*> shown;
        for (const Word& w : words) {
            if (q.isEmpty() || w.word.contains(q, Qt::CaseInsensitive)) shown << &w;
        }
        std::stable_sort(shown.begin(), shown.end(), [](const Word* x, const Word* y) {
            return x->level != y->level ? x->level < y->level : x->word < y->word;
        });
        QList<Json> all;
        for (const Word* w : shown) {
            all << Json{{"wordid", d::s(w->wordid)}, {"word", d::s(w->word)}, {"lang", d::s(w->lang)},
                        {"remark", d::s(w->remark)}, {"level", w->level}, {"state", w->enabled ? 1 : 0}};
        }
        return SealedReply::success(d::pageOf(all, body));
    }
    if (path == QLatin1String("/admin/word/save")) {
        const QString word = d::textAt(body, "word").trimmed();
        const qint64 level = d::intAt(body, "level", 0);
        if (word.isEmpty() || word.size() > 64 || level < 1 || level > 3)
            return d::fail("system.bad_param", "A word of up to 64 characters and a level from 1 to 3 are needed.");
        const QString lang = d::textAt(body, "lang");
        for (Word& w : words) {
            // The same word in the same language is updated, ignoring case: saving "Darn" with
            // level 3 changes the entry "darn", which keeps its id, spelling and enabled state. In
            // another language it becomes a new entry.
            if (w.word.compare(word, Qt::CaseInsensitive) == 0 && w.lang == lang) {
                w.level = int(level);
                w.remark = d::textAt(body, "remark");
                return SealedReply::success(Json{{"wordid", d::s(w.wordid)}});
            }
        }
        const Word& added = addWord(word, int(level), lang, d::textAt(body, "remark"));
        return SealedReply::success(Json{{"wordid", d::s(added.wordid)}});
    }
    if (path == QLatin1String("/admin/word/state")) {
        const QString wordid = d::textAt(body, "wordid");
        const auto enabled = body.find("enabled");
        // Only a JSON boolean is taken; 1 or "true" is refused.
        if (enabled == body.end() || !enabled->is_boolean()) return d::fail("system.bad_param", "enabled is needed.");
        for (Word& w : words) {
            if (w.wordid == wordid) {
                w.enabled = enabled->get<bool>();
                return SealedReply::success(Json::object());
            }
        }
        return d::fail("system.not_found", "No such word.");
    }
    return d::fail("system.not_found", "Unknown call.");
}

void AdminNewsPeer::install(TestPeer& api) {
    // The hook reads the live list, so a word saved or switched off counts from the next check on.
    // It holds this, as the handlers below do, so this peer has to outlive both.
    m_news->sensitiveLevel = [this](const QString& text) { return levelIn(text); };
    for (const char* path : {"/admin/news/review/queue", "/admin/news/review/moderate", "/admin/news/review/lang",
                             "/admin/word/list", "/admin/word/save", "/admin/word/state"}) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

}  // namespace zk::peer
