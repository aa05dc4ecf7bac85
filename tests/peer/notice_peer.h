// The notices of the demo server, below "/api/v1": system notices and
// announcements in the three languages (each list with a version that moves
// when it changes, answered "unchanged" when the client holds it), read marks
// per account, expiries and the translation offer; the inbox of each account
// paged by 20 before a time, read, deleted and counted. Every account seen
// for the first time gets a few inbox messages. A clock (tests call tick(),
// zemko-peer every 20 s) now and then adds an announcement; others add inbox
// messages through addInbox (likes and replies on the user's articles).
#pragma once

#include "core/json.h"
#include "peer/data_peer.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace zk::peer {

class NoticePeer {
public:
    static constexpr int kInboxPage = 20;

    struct Text {
        QString title, content;
    };
    struct Notice {
        qint64 id = 0;
        qint64 level = 1;
        qint64 at = 0;               // seconds
        qint64 exp = 0;              // seconds, 0 none
        QHash<QString, Text> texts;  // by language code ("en", "zh", "ms"); "en" is the fallback
        bool on = true;              // staff switch a notice off without deleting it
        QString lang;                // the language staff wrote it in; empty for seeded ones
    };
    struct Mark {
        qint64 readmax = 0;
        QSet<qint64> readids;
    };
    struct InboxMsg {
        QString msgid;
        qint64 kind = 1;
        qint64 actorcount = 1;
        QList<Json> actorinfo;  // {"sn", "name", "avatar"}
        qint64 targettype = 1;
        QString targetid, refid, preview;
        bool unread = true;
        qint64 updateMs = 0;
    };
    struct Call {
        QString path;
        QString sn;
        Json body;
    };

    // now: the peer's clock in milliseconds since the epoch.
    explicit NoticePeer(std::function<qint64()> now);

    bool translate = true;
    QList<Call> calls;
    int count(const QString& path) const;

    // A few system notices and announcements of both levels, one expiring.
    void seedDemo();
    // A system notice written in one language only, with what the translation service
    // answers for it in the others (put by putTranslations); gives its id.
    qint64 addUntranslated(const QString& lang, const Text& text, const QHash<QString, Text>& translations);
    // The notices' translations for "/translate" (kind 7): each notice's own texts, and
    // the translations of those written in one language.
    void putTranslations(DataPeer& data) const;
    // Adds a notice of kind 1 or 2 (moving that list's version); gives its id.
    qint64 addNotice(int kind, qint64 level, const QHash<QString, Text>& texts, qint64 exp = 0);
    // Adds a message at the top of an account's inbox; gives its msgid.
    QString addInbox(const QString& sn, InboxMsg msg);
    // The account's inbox, newest first (made on first sight).
    QList<InboxMsg>& inboxOf(const QString& sn);
    const QList<Notice>& notices(int kind) const { return m_notices[kind == 2 ? 1 : 0]; }
    // The staff's side: a notice by id (and its kind), changed in place; each change moves the list's version.
    Notice* findNotice(qint64 id, int* kind = nullptr);
    void changed(int kind) { ++m_rev[kind == 2 ? 1 : 0]; }
    bool removeNotice(qint64 id);
    QString version(int kind) const;

    // Now and then (every third call) an announcement; gives its id or 0.
    qint64 tick();

    // lang: the request's "lang" header.
    Json answer(const QString& path, const QString& sn, const QString& lang, const Json& body, SealedReply& failure,
                bool& failed);
    void install(TestPeer& api);

private:
    Json listOf(int kind, const QString& sn, const QString& lang, const QString& version);
    Json markJson(int kind, const QString& sn);
    Mark& markOf(int kind, const QString& sn);
    // A notice that came due or expired since the last request moves its list's version,
    // so a client holding the old list is not told "unchanged".
    void followClock();
    bool shown(const Notice& n, qint64 nowSec) const;

    std::function<qint64()> m_now;
    QList<Notice> m_notices[2];
    QHash<qint64, QHash<QString, Text>> m_translations;
    int m_rev[2] = {1, 1};
    QSet<qint64> m_shown[2];
    int m_shownRev[2] = {0, 0};
    QHash<QString, Mark> m_marks[2];
    QHash<QString, QList<InboxMsg>> m_inbox;
    qint64 m_nextId = 100;
    qint64 m_nextMsg = 5000;
    int m_ticks = 0;
};

}  // namespace zk::peer
