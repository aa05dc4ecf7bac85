// Home search ("/search"): finds, as the user types, the catalogue's services,
// the user's own web apps and the mini-apps the home shows (those of the
// user's list, then the public top list) among what the apps service already
// holds; nothing goes to the server. The account's recent search texts are kept in
// the search history store (none without a signed-in account).
#pragma once

#include "core/controller/base_controller.h"
#include "features/home/pages/home_search_hits.h"
#include "models/home/apps/service_entry.h"
#include "services/home/apps/apps_service.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk {


struct HomeSearchDeps {
    AppsService* apps = nullptr;        // none: nothing to search
    std::function<QString()> account;   // the signed-in sn, "" when none (default: none)
};

class HomeSearchController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kHistoryMax = 10;
    // The empty state shows at most this many characters of the query.
    static constexpr int kEmptyQueryChars = 24;

    explicit HomeSearchController(HomeSearchDeps deps = {}, QObject* parent = nullptr);
    ~HomeSearchController() override;
    void onInit() override;

    TextController& input() { return m_input; }
    FocusNode& focus() { return m_focus; }
    const Rx<QString>& query() const { return m_query; }
    // The catalogue's hits, read in place in its search index.
    const Rx<HomeSearchHits>& serviceHits() const { return m_serviceHits; }
    const Rx<QList<ServiceEntry>>& mineHits() const { return m_mineHits; }
    // Mini-apps of the user's list and the public top list, without the own apps found.
    const Rx<QList<ServiceEntry>>& publicHits() const { return m_publicHits; }
    const Rx<QStringList>& history() const { return m_history; }
    bool hasResult() const {
        return !m_serviceHits.get().isEmpty() || !m_mineHits.get().isEmpty() || !m_publicHits.get().isEmpty();
    }

    // The entries whose name holds text (both lower-cased): those that begin
    // with it first, then the others, each group in the order given.
    static QList<ServiceEntry> matchLocal(const QList<ServiceEntry>& entries, const QString& text);
    // text at the head of history, without its earlier copy, cut to 10; history
    // unchanged for a blank text.
    static QStringList remembered(const QStringList& history, const QString& text);
    // The query as the empty state shows it: its first 24 characters and "…".
    static QString shortQuery(const QString& query);

    // The base services, then every visible category's items, each id once.
    QList<ServiceEntry> catalogEntries() const;
    // The mini-apps of the user's list, then those of the public top list, each id once.
    QList<ServiceEntry> publicEntries() const;
    // The base services the idle page recommends.
    QList<ServiceEntry> recommended() const;
    QStringList loadHistory() const;

    void onQuery(const QString& text);
    void submit();
    void remember(const QString& text);
    void open(const ServiceEntry& entry);
    void useHistory(const QString& text);
    void clearHistory();

    // Entries with their lower-cased names, as a keystroke's search reads them.
    using Searchable = AppsService::SearchIndex;
    static Searchable searchable(const QList<ServiceEntry>& entries);
    // matchLocal over names lowered beforehand; loweredText is lowered too.
    static QList<ServiceEntry> matchLowered(const Searchable& entries, const QString& loweredText);
    // The positions in entries of what matchLowered answers, in its order.
    static QList<qsizetype> hitPositions(const Searchable& entries, const QString& loweredText);

private:
    AppsService* apps() const;
    // The own apps and public lists as searched, walked once per change of
    // them or of the feature switches rather than per keystroke; the
    // catalogue's index the apps service keeps.
    const Searchable& mineIndex();
    const Searchable& publicIndex();
    void dropIndexes();
    // The hits of the trimmed query q over the present indexes.
    void match(const QString& q);
    QString account() const;
    QCoro::Task<> openEntry(ServiceEntry entry);

    HomeSearchDeps m_deps;
    TextController m_input;
    FocusNode m_focus;
    Rx<QString> m_query;
    Rx<HomeSearchHits> m_serviceHits;
    Rx<QList<ServiceEntry>> m_mineHits;
    Rx<QList<ServiceEntry>> m_publicHits;
    Rx<QStringList> m_history;
    std::optional<Searchable> m_mineIndex;
    std::optional<Searchable> m_publicIndex;
};

}  // namespace zk
