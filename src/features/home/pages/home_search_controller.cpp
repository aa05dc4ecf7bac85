/*
 * Answers the home search as the user types and keeps the history of past queries. Each change of
 * the input goes through onQuery to match, which fills three hit lists: the service catalogue, the
 * user's own apps and the public apps. Matching scans one joined string of lower-case names, not
 * name by name. The catalogue's index comes from the apps service, while the other two are built
 * here on first use and dropped when a source list or feature flag changes. Submitting a query or
 * opening a hit puts the query into the history, stored per account.
 */
#include "features/home/pages/home_search_controller.h"

#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "services/home/apps/apps_service.h"
#include "services/system/location/search_history_store.h"

#include <QTextBoundaryFinder>
#include <QPointer>
#include <QSet>

namespace zk {

HomeSearchController::HomeSearchController(HomeSearchDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

HomeSearchController::~HomeSearchController() = default;

void HomeSearchController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("search")));
    m_history.set(loadHistory());
    m_input.text().changes(this, [this](const QString& text) { onQuery(text); });
    if (AppsService* service = apps()) {
        // Dropping an index leaves the hits on screen as they are; the next match builds a new
        // one.
        service->sorts().changes(this, [this](const auto&) { dropIndexes(); });
        service->myApps().changes(this, [this](const auto&) { dropIndexes(); });
        service->mine().changes(this, [this](const auto&) { dropIndexes(); });
        service->apps().changes(this, [this](const auto&) { dropIndexes(); });
        service->publicApps().changes(this, [this](const auto&) { dropIndexes(); });
        // A rebuilt catalogue index answers the query on screen again, so
        // hits found in the previous one do not outlive it.
        service->searchIndexVersion().changes(this, [this](const auto&) {
            if (!m_query.get().isEmpty()) match(m_query.get());
        });
    }
    // A flag can decide whether public mini-apps belong in the index at all.
    FeatureGate::watch(this, [this] { dropIndexes(); });
}

void HomeSearchController::dropIndexes() {
    m_mineIndex.reset();
    m_publicIndex.reset();
}

// The reference is good until the next dropIndexes, so use it at once and do not store it.
const HomeSearchController::Searchable& HomeSearchController::mineIndex() {
    if (!m_mineIndex) {
        QList<ServiceEntry> mine;
        if (const AppsService* service = apps())
            for (const MiniApp& app : service->myApps().get()) mine << ServiceEntry::ofApp(app);
        m_mineIndex = searchable(mine);
    }
    return *m_mineIndex;
}

const HomeSearchController::Searchable& HomeSearchController::publicIndex() {
    if (!m_publicIndex) m_publicIndex = searchable(publicEntries());
    return *m_publicIndex;
}

AppsService* HomeSearchController::apps() const { return m_deps.apps; }

QString HomeSearchController::account() const { return m_deps.account ? m_deps.account() : QString(); }

// Names are lowered here once, so queries must be lowered too before they are compared.
HomeSearchController::Searchable HomeSearchController::searchable(const QList<ServiceEntry>& entries) {
    Searchable out;
    for (const ServiceEntry& e : entries) out.append(e, e.name.toLower());
    return out;
}

// Returns the positions of matching names, those beginning with the text first, each group in
// entry order. For "my map" and "maps" the joined string is "my mapmaps" with ends 6 and 10; "map"
// is found at 3 inside the first name and at 6 at the start of the second, so the result is 1, 0.
QList<qsizetype> HomeSearchController::hitPositions(const Searchable& entries, const QString& loweredText) {
    // Sized for the worst case up front: a short query hits most names, and
    // growing lists of 100,000 positions costs a good part of the scan.
    QList<qsizetype> starts;
    QList<qsizetype> inside;
    const qsizetype n = entries.size();
    starts.reserve(n);
    inside.reserve(n);
    const qsizetype m = loweredText.size();
    // An empty text matches every entry; this also guarantees a first character for the code
    // below.
    if (m == 0) {
        for (qsizetype i = 0; i < n; ++i) starts.append(i);
        return starts;
    }
    // One pass over all the names at once: the text's first character found
    // by Qt's vector search, each place checked whole inside its own name,
    // and after a hit on to the next name. A search per name cost more in
    // starting each search than in reading the names.
    const QStringView names(entries.names);
    const QChar first = loweredText.front();
    // The first character is matched by the search itself, so the rest is compared; for a
    // one-character text it is empty and always equal.
    const QStringView rest = QStringView(loweredText).sliced(1);
    // ends[k] is the place just after name k in the joined string, so name k begins at ends[k -
    // 1], or at 0 for the first.
    const qsizetype* ends = entries.nameEnds.constData();
    qsizetype k = 0;  // the name holding the place found
    qsizetype from = 0;
    while (k < n) {
        const qsizetype at = names.indexOf(first, from);
        if (at < 0) break;
        while (k < n && ends[k] <= at) ++k;
        if (k == n) break;
        // The end check keeps a match from running over into the next name: with "ab" and "cd"
        // joined as "abcd", "bc" is found at 1 but would end at 3, past the first name's end of 2.
        // It also runs first so that the slice stays in range.
        if (at + m <= ends[k] && names.sliced(at + 1, m - 1) == rest) {
            const qsizetype begin = k > 0 ? ends[k - 1] : 0;
            (at == begin ? starts : inside).append(k);
            // Going on at the next name means a name is listed once, however often it holds the
            // text.
            from = ends[k];
            ++k;
        } else {
            from = at + 1;
        }
    }
    starts.append(inside);
    return starts;
}

QList<ServiceEntry> HomeSearchController::matchLowered(const Searchable& entries, const QString& loweredText) {
    const QList<qsizetype> at = hitPositions(entries, loweredText);
    QList<ServiceEntry> out;
    out.reserve(at.size());
    for (qsizetype i : at) out.append(entries.entries[i]);
    return out;
}

QList<ServiceEntry> HomeSearchController::matchLocal(const QList<ServiceEntry>& entries, const QString& text) {
    return matchLowered(searchable(entries), text.toLower());
}

// Puts the trimmed text first and drops its older copy, so using b again turns a, b, c into b, a,
// c. The comparison is case-sensitive.
QStringList HomeSearchController::remembered(const QStringList& history, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return history;
    QStringList out{t};
    for (const QString& h : history) {
        // The new text is already counted, so the whole list stays within kHistoryMax and the
        // oldest entries fall off.
        if (out.size() >= kHistoryMax) break;
        if (h != t) out << h;
    }
    return out;
}

QString HomeSearchController::shortQuery(const QString& query) {
    // Counted in what a reader sees as characters, so a flag or an accented
    // letter is never cut in half.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, query);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        // A query of exactly kEmptyQueryChars characters has its cut at its end and comes back
        // whole, without the ellipsis.
        if (++count == kEmptyQueryChars) {
            const qsizetype cut = finder.position();
            return cut < query.size() ? query.left(cut) + QStringLiteral("…") : query;
        }
    }
    return query;
}

QList<ServiceEntry> HomeSearchController::catalogEntries() const {
    QList<ServiceEntry> out;
    const AppsService* service = apps();
    if (!service) return out;
    // An id is listed once, at its first place: fixed entries win over the sorts, and earlier
    // sorts over later ones.
    QSet<qint64> seen;
    for (const ServiceEntry& e : service->fixedEntries()) {
        if (seen.contains(e.id)) continue;
        seen.insert(e.id);
        out << e;
    }
    for (const ServiceSort& sort : service->visibleSorts()) {
        for (const ServiceItem& item : sort.services) {
            if (seen.contains(item.id)) continue;
            seen.insert(item.id);
            out << ServiceEntry::ofItem(item);
        }
    }
    return out;
}

QList<ServiceEntry> HomeSearchController::publicEntries() const {
    QList<ServiceEntry> out;
    const AppsService* service = apps();
    if (!service) return out;
    QSet<qint64> seen;
    const auto add = [&](const ServiceEntry& e) {
        // The user's own entries are added first, so for an app in both lists the own entry is
        // kept.
        if (!e.isApp() || seen.contains(e.id)) return;
        seen.insert(e.id);
        out << e;
    };
    for (const ServiceEntry& e : service->mineEntries()) add(e);
    // Mini-apps only while their feature is on (the user's list checks it itself).
    if (FeatureGate::isOn(QString::fromLatin1(AppsService::kAppsFeature)))
        for (const PublicApp& app : service->publicApps().get()) add(ServiceEntry::ofApp(MiniApp::fromPublic(app)));
    return out;
}

QList<ServiceEntry> HomeSearchController::recommended() const {
    const AppsService* service = apps();
    return service ? service->fixedEntries() : QList<ServiceEntry>();
}

QStringList HomeSearchController::loadHistory() const {
    const QString sn = account();
    return sn.isEmpty() ? QStringList() : SearchHistoryStore::read(sn);
}

void HomeSearchController::onQuery(const QString& text) {
    const QString q = text.trimmed();
    // Typing a space at either end leaves the trimmed query the same and starts no new search.
    if (q == m_query.get()) return;
    m_query.set(q);
    match(q);
}

void HomeSearchController::match(const QString& q) {
    if (q.isEmpty()) {
        m_serviceHits.set({});
        m_mineHits.set({});
        m_publicHits.set({});
        return;
    }
    const QString lowered = q.toLower();
    // Without the apps service this empty index gives no catalogue hits.
    static const Searchable kNone;
    const AppsService* service = apps();
    const Searchable& catalogue = service ? service->catalogSearchIndex() : kNone;
    m_serviceHits.set(HomeSearchHits(catalogue, hitPositions(catalogue, lowered)));
    const QList<ServiceEntry> mine = matchLowered(mineIndex(), lowered);
    m_mineHits.set(mine);
    QSet<qint64> own;
    for (const ServiceEntry& e : mine) own.insert(e.id);
    QList<ServiceEntry> others = matchLowered(publicIndex(), lowered);
    // The public index also contains the user's own entries, so those already shown among the own
    // hits are taken out here.
    others.removeIf([&own](const ServiceEntry& e) { return own.contains(e.id); });
    m_publicHits.set(others);
}

// Does not search: the hits have followed the typing already.
void HomeSearchController::submit() { remember(m_query.get()); }

void HomeSearchController::remember(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    const QStringList next = remembered(m_history.get(), text);
    m_history.set(next);
    // Without an account the history lasts only as long as this controller does.
    const QString sn = account();
    if (!sn.isEmpty()) SearchHistoryStore::write(sn, next);
}

void HomeSearchController::open(const ServiceEntry& entry) { launch(openEntry(entry)); }

// The entry is taken by value because the coroutine can outlive the hit list it came from. The
// query is remembered first, so it is kept even when there is no service to open the entry.
QCoro::Task<> HomeSearchController::openEntry(ServiceEntry entry) {
    remember(m_query.get());
    AppsService* service = apps();
    if (!service) co_return;
    QPointer<HomeSearchController> guard = this;
    // A public app opens as the public list opens it: it becomes the current one.
    for (const PublicApp& app : service->publicApps().get()) {
        if (entry.isApp() && app.id == entry.id) {
            auto opening = service->openPublic(app);
            co_await opening;
            // Leaving at once matters: the list being walked may have changed during the wait.
            co_return;
        }
    }
    auto opening = service->open(std::move(entry));
    co_await opening;
    if (!guard) co_return;
}

// Setting the input's text is enough: its change handler runs the search.
void HomeSearchController::useHistory(const QString& text) { m_input.setText(text); }

void HomeSearchController::clearHistory() {
    m_history.set({});
    // Without an account there is nothing stored to clear, and just the list in memory is emptied.
    const QString sn = account();
    if (!sn.isEmpty()) SearchHistoryStore::clearAccount(sn);
}

}  // namespace zk
