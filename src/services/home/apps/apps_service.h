// The catalogue of the home shell and what the shell remembers about it: the
// server's service categories, the user's own ordered list ("mine"), recently
// opened entries, own web apps, support accounts (per signed-in account), the
// public top list (per language) and the public app opened last. Everything is
// cached in the box "apps" so pages show the last known state before the
// server answers. Ids below 100000 are native services opened by route, ids
// from 100000 mini-apps opened in the web host at the URL the server hands out
// for that one opening.
#pragma once

#include "core/clock.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/home/apps/public_app.h"
#include "models/home/apps/service_entry.h"
#include "repositories/home/apps/apps_repository.h"
#include "routing/app_pages.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class KvBox;
class Locales;

// Whether one more id may join "mine": n ids held (hidden ones included), f
// hidden entries the server reported, h entries hidden in all (f and those
// this device hides).
struct MineLimitCheck {
    bool ok = true;
    int n = 0;
    int hidden = 0;  // h, for the "too many" message
};

struct AppsServiceDeps {
    AppsRepository* repository = nullptr;
    const Clock* clock = nullptr;  // the system clock when none
    // Picks one image for an app icon (fitted to 256 by 256, at most 1 MiB);
    // none when nothing was picked. Start-up hands in the platform's picker.
    std::function<QCoro::Task<std::optional<QByteArray>>()> pickIcon;
    // Shows a URL in the web host (openWebPageIn); default: nothing shows.
    std::function<bool(const QVariantMap&)> openWeb;
    // Opens a route; default the root router's open.
    std::function<void(const QString&)> openRoute;
    // The signed-in account's sn, "" when none (default: none).
    std::function<QString()> account;
    // The languages: the cache is kept per language and reloads on a switch
    // (none: the language code is "" and never changes).
    Locales* locales = nullptr;
    // The installed build number, which a catalogue item may require (default 0).
    std::function<qint64()> installedBuild;
};

class AppsService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kAppIdFrom = ServiceEntry::kAppIdFrom;
    static constexpr int kMineLimit = 50;
    static constexpr const char* kBox = "apps";
    static constexpr const char* kAppsFeature = "apps";
    static constexpr int kIconEdge = 256;
    static constexpr qint64 kIconMaxBytes = 1'048'576;

    explicit AppsService(AppsServiceDeps deps, QObject* parent = nullptr);
    ~AppsService() override;

    // The 50 routes a catalogue item may open; an item with another route
    // (or one with a query) is shown nowhere.
    static const RouteIdSet& nativeRoutes();

    // Opens the box, loads the cache of the present account and language and
    // starts following the language; ends once the stored catalogue is read.
    QCoro::Task<> init();
    // A session became active (or the box was erased): the account-bound state
    // is swapped for the cached copy of the account now signed in. A stored
    // catalogue of more than kReadInlineBytes is decoded on a worker and lands
    // later; a newer change (session, language, the server's catalogue)
    // supersedes a read still running.
    void forSession();
    // forSession, ending once the stored catalogue has landed or was superseded.
    QCoro::Task<> loadForSession();
    static constexpr std::size_t kReadInlineBytes = 256 * 1024;

    // Each answers true when the server answered with success and an object.
    QCoro::Task<bool> refreshCatalog();
    QCoro::Task<bool> refreshPublic();
    QCoro::Task<bool> refreshMine();
    QCoro::Task<bool> refreshMyApps();

    // Observable fields.
    const Rx<QList<ServiceSort>>& sorts() const { return m_sorts; }
    QString version() const { return m_version; }
    QString supportId() const { return m_supportId; }
    const Rx<QStringList>& supports() const { return m_supports; }
    const Rx<QList<qint64>>& mine() const { return m_mine; }
    const Rx<int>& hiddenCount() const { return m_hiddenCount; }
    const Rx<QMap<qint64, MiniApp>>& apps() const { return m_apps; }
    const Rx<QList<MiniApp>>& myApps() const { return m_myApps; }
    const Rx<QList<qint64>>& recent() const { return m_recent; }
    const Rx<QList<PublicApp>>& publicApps() const { return m_publicApps; }
    qint64 publicAt() const { return m_publicAt; }
    qint64 publicTtl() const { return m_publicTtl; }
    const Rx<std::optional<PublicApp>>& current() const { return m_current; }

    // Reading.
    std::optional<ServiceEntry> resolve(qint64 id) const;
    // The first catalogue item with the id, shown or not.
    std::optional<ServiceItem> serviceItemOf(qint64 id) const;
    static bool canShow(const ServiceItem& item, qint64 build);
    // Entries with their lower-cased names, as a search keystroke reads them.
    // The names sit one after another in one text, so a scan over 100,000 of
    // them streams through one block instead of visiting one allocation per
    // name. Every member is implicitly shared: a copy costs three counts.
    struct SearchIndex {
        QList<ServiceEntry> entries;
        QString names;
        QList<qsizetype> nameEnds;  // where entry i's lowered name ends in names

        qsizetype size() const { return entries.size(); }
        bool isEmpty() const { return entries.isEmpty(); }
        QStringView lowered(qsizetype i) const {
            const qsizetype from = i > 0 ? nameEnds[i - 1] : 0;
            return QStringView(names).sliced(from, nameEnds[i] - from);
        }
        void append(const ServiceEntry& entry, const QString& loweredName) {
            entries.append(entry);
            names.append(loweredName);
            nameEnds.append(names.size());
        }
    };
    // The base services, then every visible category's items, each id once,
    // with their lowered names: kept up to date as the catalogue, the build
    // or the feature switches change, so no keystroke walks the catalogue.
    // A catalogue of more than kIndexInlineItems items is indexed on a worker
    // and the previous index answers until the new one lands.
    const SearchIndex& catalogSearchIndex() const;
    static constexpr qsizetype kIndexInlineItems = 5000;
    // Changes each time catalogSearchIndex() is replaced.
    const Rx<quint64>& searchIndexVersion() const { return m_searchIndexVersion; }
    // canShow with the installed build number.
    bool canShowNow(const ServiceItem& item) const;
    qint64 installedBuild() const;
    bool routeGatedOff(qint64 id) const;
    QList<ServiceSort> visibleSorts() const;
    QList<ServiceSort> allVisibleSorts() const;
    QList<ServiceEntry> fixedEntries() const;
    QList<ServiceEntry> mineEntries() const;
    QList<ServiceEntry> recentEntries() const;
    QList<qint64> hiddenMineIds() const;
    QList<qint64> withHiddenMine(const QList<qint64>& ids) const;
    // The merge of withHiddenMine over given lists.
    static QList<qint64> mergeHidden(const QList<qint64>& mine, const QList<qint64>& hidden, const QList<qint64>& edited);
    bool inMine(qint64 id) const;
    bool isSupport(const QString& sn) const;
    // Whether one more id may be added to "mine" (at most 50, hidden included).
    MineLimitCheck mineLimit() const;
    static MineLimitCheck mineLimitOf(int held, int serverHidden, int deviceHidden);

    // Acting.
    QCoro::Task<> open(ServiceEntry entry);
    // The URL opened, or none (refused, feature off, server failure).
    QCoro::Task<std::optional<QString>> openApp(MiniApp app);
    QCoro::Task<std::optional<QString>> openPublic(PublicApp app);
    void noteUsed(qint64 id);
    static QList<qint64> pushRecent(QList<qint64> list, qint64 id);
    static QString hostOf(const QString& url);
    QCoro::Task<bool> setMine(QList<qint64> ids);
    QCoro::Task<bool> addToMine(qint64 id);
    QCoro::Task<Result> createApp(QString name, QString url, QString remark, QString icon);
    QCoro::Task<Result> updateApp(qint64 id, QString name, QString url, QString remark, QString icon);
    QCoro::Task<Result> deleteApp(qint64 id);
    // The value holds "icon" (the reference to send) and "url" (to show).
    QCoro::Task<Result> uploadIcon(QByteArray bytes);
    // One image through the platform's picker (256 by 256, at most 1 MiB);
    // none when cancelled or without a picker.
    QCoro::Task<std::optional<QByteArray>> pickIcon();
    QCoro::Task<std::optional<AppScore>> scoreApp(qint64 id, int score);
    QCoro::Task<PublicAppsPage> publicList(qint64 categoryId, int page, QString q);

    // Removes an account's entries from the box (its removal from the device,
    // the local data wipe); the shared public lists stay. Never fails.
    static QCoro::Task<> clearAccount(QString sn);
    // clearAccount, then the signed-in account's state reloads when it was sn's.
    QCoro::Task<> forgetAccount(QString sn);
    // The signed-in account's sn, "" when none.
    QString signedInSn() const;

    // Keys of the box: "<sn>:<name>", "" without an account.
    static QString accountKey(const QString& sn, const QString& name);
    static QString catalogName(const QString& lang) { return QStringLiteral("catalog:") + lang; }
    static QString publicKey(const QString& lang) { return QStringLiteral("public:") + lang; }

private:
    QString languageCode() const;
    QString k(const QString& name) const;
    void write(const QString& key, const Json& value);
    // The cache of the present account and language; the returned task ends
    // once a catalogue read on a worker has landed or was superseded.
    QCoro::Task<> loadLocal();
    QCoro::Task<> readCatalogOnWorker(quint64 generation, Json stored, QString key, QString sn, QString lang);
    void applyCatalog(QString version, QList<ServiceSort> sorts, QStringList supports);
    QCoro::Task<> switchLanguage();
    void migrateLegacyKeys(const QString& sn, const QString& lang);
    void dropUnreadableCache(const QString& sn, const QString& lang);
    void watchLanguage();
    void onLanguageChanged();
    void applyMine(const AppsMineValue& value);
    void saveCatalog();
    void saveMine();
    void saveRecent();
    void saveApps();
    void savePublic();
    bool appsOn() const;
    void rebuildSearchIndex();
    QCoro::Task<> indexOnWorker(quint64 generation, QList<ServiceSort> sorts, QSet<QString> shownRoutes, qint64 build);
    void landSearchIndex(SearchIndex index);

    AppsServiceDeps m_deps;
    KvBox* m_box = nullptr;
    Rx<QList<ServiceSort>> m_sorts;
    SearchIndex m_searchIndex;
    quint64 m_indexGeneration = 0;  // of the latest rebuild asked for
    quint64 m_readGeneration = 0;   // of the latest stored catalogue read or server catalogue
    Rx<quint64> m_searchIndexVersion{0};
    QString m_version;
    QString m_supportId;
    Rx<QStringList> m_supports;
    Rx<QList<qint64>> m_mine;
    Rx<int> m_hiddenCount{0};
    Rx<QMap<qint64, MiniApp>> m_apps;
    Rx<QList<MiniApp>> m_myApps;
    Rx<QList<qint64>> m_recent;
    Rx<QList<PublicApp>> m_publicApps;
    qint64 m_publicAt = 0;
    qint64 m_publicTtl = 0;
    Rx<std::optional<PublicApp>> m_current;
    QString m_lang;  // the language the cache was last loaded for
};

}  // namespace zk
