// The apps endpoints on the test peer: the twelve paths below "/apps/" over a
// seeded catalogue whose items open native routes (names in the request's
// language, as are the mini-apps' names), each account's list ("mine"), own web apps, ratings and the
// public catalogue. Mini-apps open at a one-time address of a small page the
// peer serves itself ("/apps/web/<id>?t=<ticket>"), and their icons are PNG
// pictures it serves too ("/apps/icon/<name>.png").
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class AppsPeer {
public:
    struct App {
        qint64 id = 0;
        QString name;
        QString url;  // the app's own address; opening hands out a ticket address
        QString icon;  // icon name, served as "/apps/icon/<icon>.png"
        QString remark;
        qint64 categoryid = 0;
        QString category;
        bool isPublic = false;
        qint64 state = 2;
        bool verified = false;
        qint64 clicks = 0;
        QString owner;  // sn of the account that made it; "" for the platform's
        QString reason;  // the staff's, when rejected
        // The name, remark and category by language ("zh", "ms"), as the
        // server answers a request in that language; the fields above are the
        // texts of every other language.
        QHash<QString, QString> names, remarks, categories;

        // The texts a request in lang ("zh_CN") gets.
        QString nameIn(const QString& lang) const;
        QString remarkIn(const QString& lang) const;
        QString categoryIn(const QString& lang) const;
    };

    static constexpr int kMineLimit = 50;

    AppsPeer();

    static QStringList paths();
    // The catalogue's categories in a language ("en_US", "zh_CN", "ms_MY";
    // others read as "en_US").
    static Json sorts(const QString& lang);
    // The category of the operations pages staff run (the content moderation
    // pages for moderators only) and the system administrators' category, in
    // a language and at that place ("seq") in the list.
    static Json operationsSort(const QString& lang, bool moderates, int place);
    static Json systemSort(const QString& lang, int place);
    static QByteArray iconPng(const QString& name, int edge = 64);
    static QByteArray pageHtml(const App& app);

    // The catalogue version; bump it to make clients fetch the catalogue again.
    int catalogRev = 1;
    QString supportSn = QStringLiteral("900001");
    QStringList supports = {QStringLiteral("900001"), QStringLiteral("900002")};
    // Entries the server hides from an account's list ("fhidden").
    int fhidden = 0;
    // Extra items per language appended to a category (tests add items with
    // routes this client does not know, or a build above the installed one).
    QList<Json> extraItems;
    // Staff get a sort of the operations pages they run; none: nobody does.
    std::function<bool(const QString& sn)> isStaff;
    // The staff roles of an account; the super administrator and the system
    // administrators (roles 1 and 2) get a sort of the system pages.
    std::function<QList<int>(const QString& sn)> rolesOf;
    // The next open answers this app id instead of the asked one.
    std::optional<qint64> openAsId;
    // The next call of that path fails with this message.
    QHash<QString, QString> failNext;
    // Runs before each answer (tests switch accounts mid-request here).
    std::function<void(const QString& path)> onCall;

    struct Call {
        QString path;
        QString lang;
        Json body;
        int blobs = 0;
    };
    QList<Call> calls;
    int count(const QString& path) const;

    // The stored list of an account (the seeded list until a save).
    QList<qint64> mine(const QString& sn) const;
    void setMine(const QString& sn, QList<qint64> ids);
    const QMap<qint64, App>& apps() const { return m_apps; }
    void addApp(App app);
    // The staff's review: the apps waiting (state 1), newest first, as the queue reads them.
    QList<Json> pendingJson() const;
    // Approving lists the app among the public ones (state 2); rejecting gives state 3 and the
    // reason. False when no such app waits.
    bool decide(qint64 id, bool approve, const QString& reason);
    // Two submissions by demo accounts waiting for review, one of them at an address of the app's own scheme.
    void seedPending();
    // The ticket addresses handed out so far.
    const QStringList& opened() const { return m_opened; }

    SealedReply answer(const QString& path, const SealedCall& call);
    // The pages and icons only (tests that open the sealed calls themselves).
    void serve(TestPeer& api);
    void install(TestPeer& api);

private:
    Json appJson(const App& a, const QString& sn, const QString& url, const QString& lang) const;
    void serveIcon(const QString& name, const QByteArray& png);
    void servePage(const App& a);
    bool visibleTo(const App& a, const QString& sn) const;
    Json publicJson(const App& a, const QString& lang) const;
    QString iconUrl(const QString& icon) const;
    SealedReply mineReply(const QString& sn, const QString& lang);

    TestPeer* m_api = nullptr;
    QMap<qint64, App> m_apps;
    QHash<QString, QList<qint64>> m_mine;
    QHash<qint64, QHash<QString, int>> m_scores;  // app id -> sn -> stars
    QSet<QString> m_servedIcons;
    QSet<QString> m_tickets;
    QStringList m_opened;
    qint64 m_nextId = 200001;
    int m_nextUpload = 1;
};

}  // namespace zk::peer
