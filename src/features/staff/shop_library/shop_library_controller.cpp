/*
 * Runs the page's tabbed lists: catalogue, submissions, industries and clone jobs. The page
 * controller creates a pane when its tab is first selected and launches its first load; all panes
 * share the controller's deps, through which they reach the client and open pickers and editors.
 * Each load takes a ticket, and an answer whose ticket is no longer current is dropped, so a slow
 * reply cannot overwrite a newer one. Drags change the rows locally until saveOrder sends them.
 * After each wait a pane checks that it still exists before touching its members.
 */
#include "features/staff/shop_library/shop_library_controller.h"

#include "core/translator.h"
#include "services/staff/shop_admin/shop_library_rules.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

namespace zk {

namespace shop_library_controller_detail {

template <typename T>
void moveRow(QList<T>& rows, int from, int to) {
    // Bounds are checked before takeAt, which needs a valid index.
    if (from < 0 || from >= rows.size() || to < 0 || to >= rows.size() || from == to) return;
    T row = rows.takeAt(from);
    // The target counts after the removal, so the row ends exactly at index to. With A, B, C, D,
    // moving 0 to 2 leaves B, C, D and then gives B, C, A, D.
    rows.insert(to, std::move(row));
}

// Gives the ids in the present row order. The order saves use it twice: for the list to send and
// to see afterwards whether the rows still stand that way.
template <typename T, typename Id>
QStringList idsOf(const QList<T>& rows, Id id) {
    QStringList ids;
    for (const T& r : rows) ids << id(r);
    return ids;
}

QString catalogIdOf(const AdminCatalogRow& r) { return r.item.catalogid; }
QString industryIdOf(const AdminIndustryRow& r) { return r.brief.industryid; }

}  // namespace shop_library_controller_detail

// A refusal from the server carries its own text; any other failure, a missing client included,
// gets the general message.
QString ShopLibPane::failText(const std::exception& e) {
    if (const auto* refused = dynamic_cast<const ShopAdminError*>(&e)) return refused->text();
    return zk::tr(QStringLiteral("sys_load_failed"));
}

// ---- the catalogue panes

ShopLibCatalogPane::ShopLibCatalogPane(ShopLibraryDeps* deps, bool submissions, BaseController* owner)
    : ShopLibPane(deps, owner), m_submissions(submissions), m_filter(startFilter(submissions)) {}

QString ShopLibCatalogPane::prefix() const {
    return m_submissions ? QStringLiteral("shoplib_submit") : QStringLiteral("shoplib_catalog");
}

AdminCatalogFilter ShopLibCatalogPane::startFilter(bool submissions) {
    AdminCatalogFilter f;
    if (submissions) f.source = 2;
    return f;
}

// The submissions pane starts with a source already set, so that one is not shown as a filter the
// user chose: a count of 3 that includes it is given as 2.
int ShopLibCatalogPane::filterCount() const {
    const int n = m_filter.count();
    return m_submissions && m_filter.source != 0 ? n - 1 : n;
}

bool ShopLibCatalogPane::sortDomain() const { return shopLibSortDomain(m_submissions, m_filter); }

bool ShopLibCatalogPane::sortable() const {
    return shopLibSortable(m_submissions, m_filter, m_keyword, m_loaded, m_next);
}

// With reset it starts again from the first page, otherwise it appends the page after m_next. A
// next page is refused while a load is running, but a reset always goes ahead and overtakes it.
QCoro::Task<> ShopLibCatalogPane::load(bool reset) {
    if (m_loading && !reset) co_return;
    QPointer<ShopLibCatalogPane> guard = this;
    // Only a reset makes a new ticket. If a page request holds ticket 4 and a reset makes 5
    // current, the page's answer is dropped, and it leaves m_loading alone because that flag now
    // belongs to the reset.
    const quint64 ticket = reset ? m_gen.next() : m_gen.current();
    m_loading = true;
    m_errorText.clear();
    bump();
    // The one search box serves both keyword and barcode; this splits the text into the two
    // arguments of the request.
    const ShopLibSearch what = shopLibSearchOf(m_keyword);
    const QString after = reset ? QString() : m_next;
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps->api;
    QString failed;
    try {
        if (!api) throw std::runtime_error("no library client");
        AdminLibPage<AdminCatalogRow> page = co_await api->catalogList(m_filter, after, what.keyword, what.barcode);
        if (!guard || gone() || !m_gen.isCurrent(ticket)) co_return;  // a later reset overtook it
        // The old rows are cleared only once the answer is here, so they stay visible during a
        // reset and remain if it fails. The epoch rises when the rows are replaced, not when a
        // page is appended, and an unsaved drag order goes with the old rows.
        if (reset) {
            m_rows.clear();
            ++m_rowsEpoch;
            m_orderChanged = false;
        }
        m_rows.append(page.items);
        m_next = page.next;
        m_loading = false;
        m_loaded = true;
        bump();
        co_return;
    } catch (const std::exception& e) {
        failed = failText(e);
    }
    // After a failure m_next is unchanged, so the same page can be asked for again.
    if (!guard || gone() || !m_gen.isCurrent(ticket)) co_return;
    m_loading = false;
    m_errorText = failed;
    bump();
}

// Fetches the remaining pages one after another, at most kLoadAllPages of them, and stops at the
// last page or the first failure. The check at the top of each round also covers the wait of the
// round before.
QCoro::Task<> ShopLibCatalogPane::loadAll() {
    QPointer<ShopLibCatalogPane> guard = this;
    for (int pages = 0; pages < kLoadAllPages; ++pages) {
        if (!guard || gone() || m_next.isEmpty() || failed()) co_return;
        co_await load(false);
    }
}

void ShopLibCatalogPane::search(QString text) {
    m_keyword = text.trimmed();
    launch(load(true));
}

void ShopLibCatalogPane::setFilter(AdminCatalogFilter filter) {
    m_filter = std::move(filter);
    launch(load(true));
}

QCoro::Task<> ShopLibCatalogPane::chooseFilter() {
    if (!m_deps->pickCatalogFilter) co_return;
    QPointer<ShopLibCatalogPane> guard = this;
    // The picker may still hold this callback after the pane is gone, so it catches the guarded
    // pointer and then does nothing.
    ShopLibraryDeps::ChooseCategory choose = [guard](QString present, std::function<void(QString)> apply) {
        if (guard) guard->chooseCategory(std::move(present), std::move(apply));
    };
    const std::optional<AdminCatalogFilter> picked = co_await m_deps->pickCatalogFilter(m_submissions, m_filter, choose);
    if (!guard || gone() || !picked) co_return;
    setFilter(*picked);
}

// Lets the filter picker start a category choice through a plain call, while the waiting is done
// in pickCategoryFor.
void ShopLibCatalogPane::chooseCategory(QString present, std::function<void(QString)> apply) {
    launch(pickCategoryFor(std::move(present), std::move(apply)));
}

QCoro::Task<> ShopLibCatalogPane::pickCategoryFor(QString present, std::function<void(QString)> apply) {
    if (!m_deps->pickCategory) co_return;
    QPointer<ShopLibCatalogPane> guard = this;
    const std::optional<QString> picked = co_await m_deps->pickCategory(std::move(present));
    // A picker closed without a choice gives no value and leaves the caller's category as it was.
    if (!guard || gone() || !picked || !apply) co_return;
    apply(*picked);
}

void ShopLibCatalogPane::move(int from, int to) {
    // Checked here as well as in moveRow, so that a move that does nothing neither marks the order
    // as changed nor emits the signal.
    if (from == to || from < 0 || to < 0 || from >= m_rows.size() || to >= m_rows.size()) return;
    shop_library_controller_detail::moveRow(m_rows, from, to);
    m_orderChanged = true;
    // Reports the single move by its indexes and does not bump, unlike the industry pane.
    Q_EMIT moved(from, to);
}

QCoro::Task<> ShopLibCatalogPane::saveOrder() {
    if (m_orderSaving || !sortable() || !m_deps->api) co_return;
    QPointer<ShopLibCatalogPane> guard = this;
    m_orderSaving = true;
    bump();
    // Keeps the order as sent. If A, B, C goes out and C is dragged to the top before the answer,
    // the rows read C, A, B, the comparison fails and the new order still counts as unsaved.
    const QStringList ids = shop_library_controller_detail::idsOf(m_rows, shop_library_controller_detail::catalogIdOf);
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps->api;
    const bool done = co_await api->catalogSort(m_filter.category, ids);
    if (!guard || gone()) co_return;
    m_orderSaving = false;
    // A refused save keeps offering itself, and so does a drag made while it was out.
    if (done && shop_library_controller_detail::idsOf(m_rows, shop_library_controller_detail::catalogIdOf) == ids)
        m_orderChanged = false;
    bump();
}

// Reloads from the first page, and only if the editor reports a change, so looking at an entry
// keeps the pages already loaded.
QCoro::Task<> ShopLibCatalogPane::open(QString catalogid) {
    if (!m_deps->openCatalog) co_return;
    QPointer<ShopLibCatalogPane> guard = this;
    const bool changed = co_await m_deps->openCatalog(std::move(catalogid));
    if (!guard || gone() || !changed) co_return;
    co_await load(true);
}

// ---- the industry pane

ShopLibIndustryPane::ShopLibIndustryPane(ShopLibraryDeps* deps, BaseController* owner) : ShopLibPane(deps, owner) {}

// The list comes whole, without pages, so each call takes a new ticket and the latest one wins. On
// failure the earlier rows and any unsaved order stay.
QCoro::Task<> ShopLibIndustryPane::load() {
    QPointer<ShopLibIndustryPane> guard = this;
    const quint64 ticket = m_gen.next();
    m_errorText.clear();
    bump();
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps->api;
    QString failed;
    try {
        if (!api) throw std::runtime_error("no library client");
        QList<AdminIndustryRow> rows = co_await api->industryList();
        if (!guard || gone() || !m_gen.isCurrent(ticket)) co_return;
        m_rows = std::move(rows);
        m_loaded = true;
        m_orderChanged = false;
        bump();
        co_return;
    } catch (const std::exception& e) {
        failed = failText(e);
    }
    if (!guard || gone() || !m_gen.isCurrent(ticket)) co_return;
    m_errorText = failed;
    bump();
}

void ShopLibIndustryPane::move(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= m_rows.size() || to >= m_rows.size()) return;
    shop_library_controller_detail::moveRow(m_rows, from, to);
    m_orderChanged = true;
    bump();
}

// Works as in the catalogue pane but has no sortable test, since this list has neither filter nor
// pages and its rows are the full set.
QCoro::Task<> ShopLibIndustryPane::saveOrder() {
    if (m_orderSaving || !m_deps->api) co_return;
    QPointer<ShopLibIndustryPane> guard = this;
    m_orderSaving = true;
    bump();
    const QStringList ids = shop_library_controller_detail::idsOf(m_rows, shop_library_controller_detail::industryIdOf);
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps->api;
    const bool done = co_await api->industrySort(ids);
    if (!guard || gone()) co_return;
    m_orderSaving = false;
    if (done && shop_library_controller_detail::idsOf(m_rows, shop_library_controller_detail::industryIdOf) == ids)
        m_orderChanged = false;
    bump();
}

QCoro::Task<> ShopLibIndustryPane::open(QString industryid) {
    if (!m_deps->openIndustry) co_return;
    QPointer<ShopLibIndustryPane> guard = this;
    const bool changed = co_await m_deps->openIndustry(std::move(industryid));
    if (!guard || gone() || !changed) co_return;
    co_await load();
}

// No value means that nothing was started and the list is left alone. An id opens the editor first
// and then reloads; an empty one goes straight to the reload.
QCoro::Task<> ShopLibIndustryPane::openImport() {
    if (!m_deps->openImport) co_return;
    QPointer<ShopLibIndustryPane> guard = this;
    const std::optional<QString> started = co_await m_deps->openImport();
    if (!guard || gone() || !started) co_return;
    // The import page is gone; the editor takes its place on the new template.
    if (!started->isEmpty() && m_deps->openIndustry) {
        co_await m_deps->openIndustry(*started);
        if (!guard || gone()) co_return;
    }
    // A job was started: the list holds a new template whatever the editor did.
    co_await load();
}

// ---- the clone pane

ShopLibClonePane::ShopLibClonePane(ShopLibraryDeps* deps, BaseController* owner) : ShopLibPane(deps, owner) {}

// The reverse of search: a merchant id of 42 is shown as "m42", so the box can be refilled with
// text that finds the same jobs.
QString ShopLibClonePane::searchText() const {
    return m_filter.merchantid.isEmpty() ? m_filter.userSn : QStringLiteral("m") + m_filter.merchantid;
}

// Follows the same ticket and paging rules as the catalogue load: a reset overtakes a running
// request, and old rows stay until the new ones arrive.
QCoro::Task<> ShopLibClonePane::load(bool reset) {
    if (m_loading && !reset) co_return;
    QPointer<ShopLibClonePane> guard = this;
    const quint64 ticket = reset ? m_gen.next() : m_gen.current();
    m_loading = true;
    m_errorText.clear();
    bump();
    const QString after = reset ? QString() : m_next;
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps->api;
    QString failed;
    try {
        if (!api) throw std::runtime_error("no library client");
        AdminLibPage<AdminCloneJob> page = co_await api->cloneList(m_filter, after);
        if (!guard || gone() || !m_gen.isCurrent(ticket)) co_return;
        if (reset) m_rows.clear();
        m_rows.append(page.items);
        m_next = page.next;
        m_loading = false;
        m_loaded = true;
        bump();
        co_return;
    } catch (const std::exception& e) {
        failed = failText(e);
    }
    if (!guard || gone() || !m_gen.isCurrent(ticket)) co_return;
    m_loading = false;
    m_errorText = failed;
    bump();
}

void ShopLibClonePane::search(QString text) {
    const QString t = text.trimmed();
    // A leading small "m" marks a merchant id: " m42 " sets merchantid to "42", while "42" goes to
    // userSn. The other field is cleared each time, so the two never narrow the list together. The
    // test is case-sensitive, so "M42" counts as a userSn. The rest of the filter is kept.
    if (t.startsWith(QLatin1Char('m'))) {
        m_filter.merchantid = t.mid(1);
        m_filter.userSn.clear();
    } else {
        m_filter.userSn = t;
        m_filter.merchantid.clear();
    }
    launch(load(true));
}

void ShopLibClonePane::setFilter(AdminCloneFilter filter) {
    m_filter = std::move(filter);
    launch(load(true));
}

QCoro::Task<> ShopLibClonePane::chooseFilter() {
    if (!m_deps->pickCloneFilter) co_return;
    QPointer<ShopLibClonePane> guard = this;
    const std::optional<AdminCloneFilter> picked = co_await m_deps->pickCloneFilter(m_filter);
    if (!guard || gone() || !picked) co_return;
    setFilter(*picked);
}

QCoro::Task<> ShopLibClonePane::open(QString jobid) {
    if (!m_deps->openJob) co_return;
    QPointer<ShopLibClonePane> guard = this;
    const bool changed = co_await m_deps->openJob(std::move(jobid));
    if (!guard || gone() || !changed) co_return;
    co_await load(true);
}

QString shopLibJobTitle(const ShopCloneJob& job) { return shopLibCloneTitle(job); }

// ---- the page

ShopLibraryController::ShopLibraryController(ShopLibraryDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // Forces the starting tab into range, so -1 becomes the first tab and a number past the end
    // the last. Without this, select would ignore it and no pane would be made.
    m_tab.set(qBound(0, m_deps.initialTab, kTabs - 1));
}

void ShopLibraryController::onInit() {
    BaseController::onInit();
    retranslate();
    select(m_tab.get());
}

void ShopLibraryController::retranslate() { updateTitle(zk::tr(QStringLiteral("shoplib_title"))); }

// Makes the pane on the first visit and keeps it, so coming back to a tab shows its rows without a
// new load. An index out of range changes nothing.
void ShopLibraryController::select(int index) {
    if (index < 0 || index >= kTabs) return;
    if (!pane(index)) {
        ShopLibPane* made = nullptr;
        switch (index) {
        case 0:
        case 1: {
            auto* p = new ShopLibCatalogPane(&m_deps, index == 1, this);
            made = p;
            // Stored before the load is launched, because a QCoro task runs at once up to its
            // first wait and its bump may lead a listener to ask for this pane. The other cases
            // keep the same order.
            m_panes.at(std::size_t(index)) = made;
            launch(p->load(true));
            break;
        }
        case 2: {
            auto* p = new ShopLibIndustryPane(&m_deps, this);
            made = p;
            m_panes.at(std::size_t(index)) = made;
            launch(p->load());
            break;
        }
        default: {
            auto* p = new ShopLibClonePane(&m_deps, this);
            made = p;
            m_panes.at(std::size_t(index)) = made;
            launch(p->load(true));
            break;
        }
        }
    }
    // Set last, so whoever listens to the tab finds its pane already in place.
    m_tab.set(index);
}

// These casts are unchecked and hold only because select puts exactly these types at these
// indexes; change both together. Each gives null until its tab has first been selected.
ShopLibCatalogPane* ShopLibraryController::catalog() const { return static_cast<ShopLibCatalogPane*>(pane(0)); }
ShopLibCatalogPane* ShopLibraryController::submissions() const { return static_cast<ShopLibCatalogPane*>(pane(1)); }
ShopLibIndustryPane* ShopLibraryController::industry() const { return static_cast<ShopLibIndustryPane*>(pane(2)); }
ShopLibClonePane* ShopLibraryController::clones() const { return static_cast<ShopLibClonePane*>(pane(3)); }

// Only the first two tabs, catalogue and submissions, can add an entry, and only when an editor
// was supplied.
bool ShopLibraryController::canAdd() const { return m_tab.get() <= 1 && static_cast<bool>(m_deps.openCatalog); }

// No member is touched after the wait, so this needs no guard.
QCoro::Task<> ShopLibraryController::addEntry() {
    if (!canAdd()) co_return;
    // The page waits for nothing: a new entry shows when the list is next loaded.
    (void)co_await m_deps.openCatalog(QString());
}

}  // namespace zk
