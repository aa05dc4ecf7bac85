// Store cloning on the test server. The owner of the demo stores clones one of
// them, another store that allows it, or one of the industry templates, into a
// new store or into a store of theirs: "/shop/clone/sources" lists the stores
// and templates, "source_tree" a source's sections (its categories) and
// products 100 a page with a keyword, "check" judges options (blocks, warnings,
// counts, limits, licences, what an import would overwrite), "start" makes a
// job once per idempotency key, "status", "list", "issues" (by level),
// "cancel", "retry" and "abandon" (behind a step-up plan when an AuthPeer is
// attached) follow it; "/shop/industry/get" answers a template in full. A job
// moves one step each tick; a finished one leaves its sections and products in
// the target as drafts, and a clone into a new store makes that store. Scripts
// stop a job (state 5 or 6) or hold it for attention (7) at a step and drop the
// answer of a start. It also answers the console's "clonable" switch and
// decorates the store, store list and console reads with what cloning needs.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AuthPeer;
class ShopMerchantPeer;
class ShopPeer;

class ClonePeer {
public:
    // market and merchant must outlive this.
    ClonePeer(ShopPeer* market, ShopMerchantPeer* merchant) : m_market(market), m_merchant(merchant) {}

    // The step codes of a job, in order; a clone into an existing store skips 0 and 35.
    static const QList<qint64>& steps();
    static constexpr qint64 kProductMax = 500;
    static constexpr qint64 kStoreMax = 20;

    struct Template {
        QString industryid, code, name, intro;
        QStringList categories;
        QString currency = QStringLiteral("MYR");
        Json sections = Json::array();  // {"key", "name", "children"}
        Json products = Json::array();  // {"key", "title", "price", "section", "like"}: like, the demo product copied
        Json venues = Json::array();
        Json roles = Json::array();
        Json caps = Json::array();
    };
    // How a job ends at a step: state 5 (failed), 6 (cancelled) or 7 (held for attention, until retried).
    struct StopAt {
        qint64 step = 0;
        qint64 state = 5;
    };
    struct Job {
        QString jobid;
        QString ownerSn;
        QString idem;
        qint64 mode = 1;
        qint64 kind = 1;
        QString sourceId;  // a store, or the template's industryid
        QString sourceName;
        QString target;
        QString targetName;
        int at = 0;  // index into the job's steps
        qint64 state = 1;
        QList<qint64> stepCodes;
        QStringList products;  // the source products it copies, in tree order
        QStringList sections;  // the source sections they come from
        std::optional<StopAt> stopAt;
        QList<Json> issues;
        qint64 drafts = 0;
        qint64 skipped = 0;
        qint64 createMs = 0;
        qint64 updateMs = 0;
        Json body;
    };

    // Scripts and seeds.
    QSet<QString> clonable;               // stores that let others clone them
    QSet<QString> foreign;                // stores of another merchant: not the owner's, never "mine"
    QSet<QString> restricted;             // sources whose check says they are restricted
    QHash<QString, QString> clonableWhy;  // store -> why it may not be made clonable
    QHash<QString, QString> licences;     // category -> the licence its products need
    QList<Template> templates;
    std::optional<StopAt> stopNext;                   // the next job started stops or is held at that step
    bool dropNextStart = false;                       // the next start takes effect but its answer never arrives
    std::function<qint64()> nowMs;                    // default: the system clock
    QString ownerName = QStringLiteral("shopowner");  // the demo stores' owner, as a check names it

    // Two industry templates, a store of another merchant that may be cloned, licences; lines to print.
    QStringList seedDemo();
    // Each working job moves one step on.
    void tick();

    const Job* job(const QString& jobid) const;
    // A job started for sn as its start call would; empty when refused.
    QString startFor(const QString& sn, const Json& body);
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<Json> startBodies;  // every start's body, repeated ones too
    QList<Json> checkBodies;
    // The stores clones made.
    QStringList madeStores() const { return m_made; }

    void attach(AuthPeer* auth) { m_auth = auth; }
    // The industry templates as the open check lists them.
    Json industryBriefs() const;
    void install(TestPeer& api);

private:
    friend class ShopLibraryAdminPeer;
    struct Source {
        bool found = false;
        QString name;
        QString currency;
        QString ownerSn, ownerName;
        QList<Json> sections;  // {"key", "parent_key", "name", "count"}
        QList<Json> products;  // {"key", "name", "section_key", "category", "currency", "like"}
        int locations = 0;
    };

    qint64 now() const;
    // Whether sn holds "settings" in the store (settings false: works for it at all).
    bool runs(const QString& sn, const QString& merchantid, bool settings = true) const;
    // The store's console version (the store peer's).
    qint64 versionOf(const QString& merchantid) const;
    QList<Json> mine(const QString& sn) const;
    Source sourceOf(qint64 kind, const QString& merchantid, const QString& industryid) const;
    const Template* templateOf(const QString& industryid) const;
    Json briefOf(const Template& t) const;
    qint64 productsIn(const QString& merchantid) const;
    // The products options pick out of a source, in tree order.
    QStringList picked(const Source& s, const Json& body) const;
    Json evaluate(const Json& body, const QString& sn) const;
    Json jobJson(const Job& job) const;
    Job* jobOf(const QString& jobid, const QString& sn);
    void finish(Job& job);
    QString makeStore(const Json& body, const Source& source);

    SealedReply answer(const QString& path, const SealedCall& call);
    SealedReply start(const Json& body, const QString& sn);
    SealedReply tree(const Json& body, const QString& sn) const;
    SealedReply industry(const Json& body) const;
    SealedReply abandon(const QString& path, const Json& body, const QString& sn);
    SealedReply saveClonable(const SealedCall& call, const SealedCallHandler& next);

    ShopPeer* m_market;
    ShopMerchantPeer* m_merchant;
    AuthPeer* m_auth = nullptr;
    QList<Job> m_jobs;
    QHash<QString, QString> m_idem;          // key -> job id
    QHash<QString, QList<Json>> m_sections;  // store -> sections clones made there
    QStringList m_made;
    QHash<QString, int> m_posts;
    qint64 m_nextJob = 88001;
    qint64 m_nextStore = 2001;
    qint64 m_nextSection = 7001;
    qint64 m_nextProduct = 9500001;
};

}  // namespace zk::peer
