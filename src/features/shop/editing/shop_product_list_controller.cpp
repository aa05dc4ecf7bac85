/*
 * Drives a staff list of a store's products: it loads pages, keeps the filter in force, and runs
 * edits, moves and batch publishing. The row badges and failure texts are free functions that read
 * one product or batch item and touch no controller state. Each load takes a ticket from m_gen,
 * and an answer whose ticket is no longer current is dropped. Any change of the shown rows also
 * takes a new m_serial, because state equality compares the serial and not the rows. The
 * coroutines hold a QPointer to the controller and test it after a wait before touching members,
 * since the controller may be deleted meanwhile. Most actions that change the store call
 * changedStore() first and then load the first page again by force.
 */
#include "features/shop/editing/shop_product_list_controller.h"

#include "core/cache/resident_cache.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/product/shop_product_resident.h"
#include "services/shop/store/shop_resident_load.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_product_list_detail {

using ListFn = std::function<QCoro::Task<ShopProductPage>(QString, QString, ShopProductListArgs)>;

// The loader of an unfiltered first page, with its arguments by value.
QCoro::Task<std::optional<ShopProductPage>> firstPage(ListFn list, QString merchantid, QString tab) {
    co_return co_await list(std::move(merchantid), std::move(tab), ShopProductListArgs{});
}

ShopRowBadge badge(const char* key, const char* tone, std::optional<qint64> n = std::nullopt) {
    return ShopRowBadge{QString::fromLatin1(key), QString::fromLatin1(tone), n, QString()};
}

// A translation of key, or "" when it has none.
QString translated(const QString& key) {
    // An empty key returns early, so no lookup is made for an item that carries no key.
    if (key.isEmpty()) return {};
    const QString text = zk::tr(key);
    return text == key ? QString() : text;
}

// The page with other rows; the cursor, counts, quota and image base stay.
ShopProductPage withItems(const ShopProductPage& page, QList<ShopProductBrief> items) {
    ShopProductPage out = page;
    out.items = std::move(items);
    return out;
}

}  // namespace shop_product_list_detail

QString shopBatchReason(const ShopBatchItem& item) {
    namespace d = shop_product_list_detail;
    // Only the first violation is tried. When it has no translation the other violations are not
    // looked at, and the item's own key is next.
    if (!item.violations.isEmpty())
        if (const QString text = d::translated(item.violations.first().key); !text.isEmpty()) return text;
    if (const QString text = d::translated(item.key); !text.isEmpty()) return text;
    return zk::tr(QStringLiteral("shopcln_batch_fix"));
}

// Out of stock wins over low stock, so there is one badge at most. A product with fewer than two
// SKUs gets the text without a number. With 5 SKUs, 2 out and 1 low, the result is
// shopstk_badge_out_n with n = 2, and the low one is not mentioned.
std::optional<ShopRowBadge> shopProductStockBadge(const std::optional<ShopProductStock>& stock) {
    namespace d = shop_product_list_detail;
    if (!stock) return std::nullopt;
    std::optional<ShopRowBadge> out;
    if (stock->out > 0)
        out = stock->skus < 2 ? d::badge("shopstk_badge_out", "critical") : d::badge("shopstk_badge_out_n", "critical", stock->out);
    else if (stock->low > 0)
        out = stock->skus < 2 ? d::badge("shopstk_badge_low", "warning") : d::badge("shopstk_badge_low_n", "warning", stock->low);
    if (out) out->objectName = QStringLiteral("shop_product_stock_badge");
    return out;
}

// At most one of the four state badges appears, the gravest first: ban, hold, rejected, in review.
// A product with ban 1 and audit 3 shows only the banned badge. Official, partial hold and stock
// are independent of that chain and can stand beside it.
QList<ShopRowBadge> shopProductBadges(const ShopProductBrief& p) {
    namespace d = shop_product_list_detail;
    QList<ShopRowBadge> out;
    if (p.official) out << d::badge("shopm_official", "primary");
    if (p.ban >= 1)
        out << d::badge("shopp_badge_banned", "critical");
    else if (p.hold >= 1)
        out << d::badge("shopp_badge_hold", "critical");
    else if (p.audit == 3)
        out << d::badge("shopp_badge_rejected", "critical");
    else if (p.audit == 1)
        out << d::badge("shopp_badge_review", "warning");
    if (p.partialHold()) out << d::badge("shopp_badge_partial", "warning");
    if (auto stock = shopProductStockBadge(p.stock)) out << *stock;
    return out;
}

const QStringList& ShopProductListController::tabs() { return ShopProductApi::tabs(); }

ShopProductListController::ShopProductListController(ShopProductListDeps deps, ShopManage manage, QString tab,
                                                     QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_manage(std::move(manage)) {
    // indexOf gives -1 for a code that is not a tab, and the list then opens on index 1, the "on"
    // tab.
    const int at = int(tabs().indexOf(tab));
    m_tab.set(at >= 0 ? at : 1);
    // Needs m_tab set above, because the cache key contains the tab code. With a page in the cache
    // the rows are there before start() asks for anything.
    m_state.update([&](ShopProductListState& s) { s.page = cached(); });
    if (m_deps.cache) {
        QPointer guard = this;
        m_unlisten = m_deps.cache->listen([this, guard](const ResidentChange& change) {
            // The cache holds only unfiltered first pages, so with a search or a filter in force
            // its changes do not concern the shown rows. The guard comes first because the other
            // tests read members.
            if (!guard || !unfiltered() || change.kind != ResidentChangeKind::refreshed) return;
            // cacheKey() is worked out at the time of the change, so after a tab switch the
            // listener follows the new tab without being registered again.
            if (!change.touches(ShopProductResident::listZone(), cacheKey())) return;
            if (auto page = cached()) setPage(std::move(page));
        });
    }
}

ShopProductListController::~ShopProductListController() {
    if (m_unlisten) m_unlisten();
}

void ShopProductListController::onClose() {
    m_alive = false;
    // The exchange empties m_unlisten before the call, so the destructor does not unlisten a
    // second time.
    if (m_unlisten) std::exchange(m_unlisten, {})();
    // Answers still on their way now carry an old ticket, and load() and loadMore() drop their
    // rows.
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopProductListController::start() {
    // The exchange sets the flag and returns its old value, so a second call ends here.
    if (std::exchange(m_started, true)) return;
    launch(load());
    launch(loadSections());
}

ShopProductFilter ShopProductListController::filter() const {
    return ShopProductFilter{m_section, m_category, tabCode(), m_stock};
}

// The tab and the keyword are not counted. Section "0" is a set value as well, so section "0" with
// stock "low" gives 2.
int ShopProductListController::filterCount() const {
    return int(!m_section.isEmpty()) + int(!m_category.isEmpty()) + int(!m_stock.isEmpty());
}

bool ShopProductListController::unfiltered() const {
    return m_keyword.isEmpty() && m_section.isEmpty() && m_category.isEmpty() && m_stock.isEmpty();
}

bool ShopProductListController::mayEdit() const {
    return m_manage.my.can(QStringLiteral("product")) && !m_manage.locked();
}

// A quota below 1 never counts as full, nor does a list that has no page yet. With a quota of 20,
// 19 used is not full and 20 used is.
bool ShopProductListController::quotaFull() const {
    const auto& page = m_state.get().page;
    return page && page->quotaProducts >= 1 && page->quotaUsed >= page->quotaProducts;
}

QString ShopProductListController::tabLabel(int tab) const {
    // value() gives an empty string for an index out of range, so no bounds check is needed here.
    const QString code = tabs().value(tab);
    QString label = zk::tr(QStringLiteral("shopp_tab_") + code);
    const auto& page = m_state.get().page;
    if (tab > 0 && page) {
        const qint64 n = page->count(code);
        if (n >= 1) label += QLatin1Char(' ') + QString::number(n);
    }
    return label;
}

QString ShopProductListController::emptyKey() const {
    return unfiltered() ? QStringLiteral("shopp_empty_") + tabCode() : QStringLiteral("shopp_empty_search");
}

// reorder() tells the server which product the moved one comes after, and takes that product from
// the shown rows. That neighbour is the section's real one only while no keyword, category, stock
// or state filter hides rows in between.
bool ShopProductListController::canSort() const {
    return tabCode() == QLatin1String("all") && !m_section.isEmpty() && m_keyword.isEmpty() && m_category.isEmpty() &&
           m_stock.isEmpty() && mayEdit();
}

// Neither keyword nor filters are part of the key, so use it only while unfiltered() holds.
// Merchant "m1" on the "on" tab gives "m1:on".
QString ShopProductListController::cacheKey() const { return m_manage.merchantid + QLatin1Char(':') + tabCode(); }

std::optional<ShopProductPage> ShopProductListController::cached() const {
    if (!m_deps.cache) return std::nullopt;
    return m_deps.cache->peek<ShopProductPage>(ShopProductResident::listZone(), cacheKey());
}

// Replaces the shown page, or removes it when given none. The rows are remembered before the page
// is moved into the state, as it cannot be read from here afterwards. Zero in m_grownFrom tells a
// reader of the state not to rely on any earlier rows.
void ShopProductListController::setPage(std::optional<ShopProductPage> page, const ShopProductPage* added) {
    // A page appended brings only its own rows to remember.
    if (added)
        storeBriefs(*added);
    else if (page)
        storeBriefs(*page);
    if (page) page->prepareForMore();
    m_state.update([&](ShopProductListState& s) {
        s.page = std::move(page);
        s.m_grownFrom = 0;
        s.m_serial = ++m_serial;
    });
}

void ShopProductListController::storeBriefs(const ShopProductPage& page) {
    // Rows are added across tabs and pages and not removed, and a later sight of a product
    // overwrites the earlier one. publishSelected() takes the version to send from here.
    for (const ShopProductBrief& p : page.items) m_byId.insert(p.productid, p);
}

void ShopProductListController::changedStore(const std::optional<QString>& productid) {
    if (m_deps.cache) ShopProductResident::changed(*m_deps.cache, m_manage.merchantid, productid);
}

// Loads the first page for the tab and filters in force. The rows already shown stay until an
// answer comes, and they stay when the load fails, with the failed flag set beside them.
QCoro::Task<> ShopProductListController::load(bool force) {
    namespace d = shop_product_list_detail;
    QPointer guard = this;
    // Taking a new ticket makes every load and "more" still running outdated.
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopProductListState& s) {
        s.loading = true;
        s.failed = false;
    });
    std::optional<ShopProductPage> page;
    bool off = false;
    try {
        // A filtered or searched list goes straight to the server, as the cache key could not tell
        // it from the plain one.
        if (!unfiltered() || !m_deps.cache) {
            ShopProductListArgs args{m_section, m_category, m_keyword, {}, m_stock};
            page = co_await m_deps.list(m_manage.merchantid, tabCode(), args);
        } else {
            // The loader copies all it needs and does not capture this, so it stays usable if the
            // controller goes away. It is no coroutine itself: it calls firstPage, whose frame
            // owns its arguments, so nothing in the running task points into the closure.
            ResidentCache::Loader<ShopProductPage> loader = [list = m_deps.list, mid = m_manage.merchantid,
                                                             tab = tabCode()] { return d::firstPage(list, mid, tab); };
            page = co_await ShopResidentLoad::load<ShopProductPage>(*m_deps.cache, ShopProductResident::listZone(),
                                                                    cacheKey(), std::move(loader), force);
        }
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
        page.reset();  // no page: the error state or row shows
    }
    // An outdated load leaves the loading flag alone, because it now belongs to the newer load,
    // which clears it.
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    const bool failed = !page;
    if (page) setPage(std::move(page));
    m_state.update([&](ShopProductListState& s) {
        s.loading = false;
        // When the feature is off there is no page either, so featureOff and failed are both true.
        // A view that tells them apart must test featureOff first.
        s.featureOff = off;
        s.failed = failed;
    });
}

// Asks for the rows after the cursor and appends them. It does nothing without a cursor, while
// another "more" runs, or during a move, whose undo works on the shown rows.
QCoro::Task<> ShopProductListController::loadMore() {
    const ShopProductListState& now = m_state.get();
    if (!now.page || now.page->next.isEmpty() || now.loadingMore || now.reordering) co_return;
    QPointer guard = this;
    // Reads the current ticket without taking a new one: a "more" must not outdate a load, but a
    // later load must outdate this "more".
    const quint64 ticket = m_gen.current();
    m_state.update([](ShopProductListState& s) { s.loadingMore = true; });
    ShopProductListArgs args{m_section, m_category, m_keyword, now.page->next, m_stock};
    std::optional<Result> stale;
    try {
        ShopProductPage next = co_await m_deps.list(m_manage.merchantid, tabCode(), args);
        // Appended in place: a copy of the whole list for each page would grow with every row shown.
        if (guard && m_gen.isCurrent(ticket) && m_state.get().page) {
            storeBriefs(next);
            m_state.update([&](ShopProductListState& s) {
                // With serial 7 before the append, the state ends with m_grownFrom 7 and m_serial
                // 8, so a reader that drew serial 7 knows that only rows at the end are new. The
                // old serial has to be read before it is overwritten.
                s.page->extend(next);
                s.m_grownFrom = s.m_serial;  // the rows before stay as they were
                s.m_serial = ++m_serial;
            });
        }
    } catch (const ShopManageError& e) {
        // The result is only kept here, because co_await is not allowed inside a catch block. The
        // reload follows below.
        if (e.key() == QLatin1String("shop.cursor_stale")) stale = e.result();
    } catch (const std::exception&) {
        // the "more" row stays for another try
    }
    if (!guard) co_return;
    // Cleared for an outdated answer too, since no other call resets this flag and "more" would
    // stay blocked.
    m_state.update([](ShopProductListState& s) { s.loadingMore = false; });
    // A stale cursor cannot be continued, so the list starts again from its first page, unless a
    // newer load has already done that.
    if (stale && m_gen.isCurrent(ticket)) {
        if (m_deps.show) m_deps.show(*stale);
        co_await load(true);
    }
}

void ShopProductListController::switchTab(int tab) {
    // The selection is locked while a batch publish runs, and the tab then stays as it is.
    if (tab == m_tab.get() || tab < 0 || tab >= tabs().size() || m_select.locked()) return;
    m_select.exit();
    m_tab.set(tab);
    // Shows the new tab's cached rows at once, or none, so the old tab's rows do not stand under
    // the new tab while the load runs.
    setPage(unfiltered() ? cached() : std::nullopt);
    launch(load());
}

// Unlike a tab switch, this leaves the old rows in place until the answer comes. The same text
// given again is asked again, which serves as another try.
void ShopProductListController::search(const QString& text) {
    if (m_select.locked()) return;
    m_select.exit();
    m_keyword = text.trimmed();
    launch(load());
}

QList<QPair<QString, QString>> ShopProductListController::sectionChoices() const {
    QList<QPair<QString, QString>> out;
    const QString lang = m_deps.uiLang ? m_deps.uiLang() : QStringLiteral("zh");
    for (const ShopSection& s : m_sections) out.append({s.sectionid, s.name.pick(lang, m_manage.lang)});
    return out;
}

QCoro::Task<> ShopProductListController::openFilter() {
    if (m_select.locked() || !m_deps.pickFilter) co_return;
    QPointer guard = this;
    // A filter opened before the sections came would offer none of them.
    if (!m_sectionsKnown) {
        co_await loadSections();
        if (!guard) co_return;
    }
    QList<QPair<QString, QString>> categories;
    if (m_deps.categories) {
        categories = co_await m_deps.categories();
        if (!guard) co_return;
    }
    const ShopProductFilter current = filter();
    std::optional<ShopProductFilter> chosen = co_await m_deps.pickFilter(current, sectionChoices(), categories);
    // Choosing the same values again counts as no change, so the selection and the loaded rows
    // stay.
    if (!guard || !chosen || *chosen == current) co_return;
    m_select.exit();
    m_section = chosen->section;
    m_category = chosen->category;
    m_stock = chosen->stock;
    // An unknown tab code gives -1, which the clamp turns into 0, the "all" tab.
    m_tab.set(std::clamp(int(tabs().indexOf(chosen->tab)), 0, int(tabs().size()) - 1));
    setPage(unfiltered() ? cached() : std::nullopt);
    co_await load();
}

QCoro::Task<> ShopProductListController::open(QString productid) {
    if (!m_deps.openEditor) co_return;
    QPointer guard = this;
    co_await m_deps.openEditor(m_manage, productid);
    if (!guard) co_return;
    // Runs however the editor ended, because openEditor reports no outcome and a save cannot be
    // told from a cancel.
    changedStore();
    co_await load(true);
}

QCoro::Task<> ShopProductListController::newProduct() {
    if (!m_deps.pickSource) {
        co_await open();  // no catalogue to pick from: a product by hand
        co_return;
    }
    QPointer guard = this;
    const std::optional<QString> source = co_await m_deps.pickSource();
    if (!guard || !source) co_return;
    if (*source == QLatin1String("self")) {
        co_await open();
    } else if (*source == QLatin1String("catalog") && m_deps.openCatalog) {
        co_await m_deps.openCatalog(m_manage);
        if (!guard) co_return;
        changedStore();
        co_await load(true);
    }
}

QCoro::Task<> ShopProductListController::remove(ShopProductBrief product) {
    if (!m_deps.confirmDelete || !m_deps.remove) co_return;
    QPointer guard = this;
    const bool yes = co_await m_deps.confirmDelete(product.title);
    if (!guard || !yes) co_return;
    // The version is the one of the row as it was shown when the delete was asked for.
    const Result result = co_await m_deps.remove(m_manage.merchantid, product.productid, product.version);
    if (!guard) co_return;
    if (result.isSuccess()) changedStore(product.productid);
    // Loads again after a refusal too, so the row is brought up to date. Only a success reports
    // the product as changed.
    co_await load(true);
}

QCoro::Task<> ShopProductListController::showFail(ShopProductBrief product, QString reason) {
    if (!m_deps.showReason) co_return;
    const QString title = product.title.isEmpty() ? zk::tr(QStringLiteral("shopp_untitled")) : product.title;
    co_await m_deps.showReason(title, std::move(reason));
}

// Called by start(), and by openFilter() as long as no answer has come. A failure leaves
// m_sectionsKnown false, so the next opening of the filter tries again, while an empty list counts
// as an answer and is not asked for again.
QCoro::Task<> ShopProductListController::loadSections() {
    if (!m_deps.sections) co_return;
    QPointer guard = this;
    QList<ShopSection> sections;
    try {
        sections = co_await m_deps.sections(m_manage.merchantid);
    } catch (const std::exception&) {
        co_return;  // the filter keeps its two fixed choices
    }
    if (!guard) co_return;
    m_sections = std::move(sections);
    m_sectionsKnown = true;
    // The sections are kept outside the state, so the state's value does not change and its
    // listeners have to be told explicitly.
    m_state.refresh();
}

QCoro::Task<> ShopProductListController::reorder(int from, int to) {
    namespace d = shop_product_list_detail;
    const ShopProductListState& now = m_state.get();
    if (!now.page || now.reordering || now.loadingMore || now.loading || to == from || !m_deps.move) co_return;
    QList<ShopProductBrief> items = now.page->items;
    if (from < 0 || from >= items.size() || to < 0 || to >= items.size()) co_return;
    QPointer guard = this;
    // Only read, not advanced: a move does not outdate a load, but a load begun during the move
    // makes the undo below unnecessary.
    const quint64 gen = m_gen.current();
    const ShopProductBrief moved = items.takeAt(from);
    items.insert(to, moved);
    // Read after the insert, so the index counts the rows in their new order. Moving row 0 of A,
    // B, C, D to 2 gives B, C, A, D, and A comes after C. This must also happen before items is
    // moved into the state.
    const QString after = to == 0 ? QStringLiteral("0") : items.at(to - 1).productid;
    m_state.update([&](ShopProductListState& s) {
        s.reordering = true;
        s.page = d::withItems(*s.page, std::move(items));
        s.m_grownFrom = 0;
        s.m_serial = ++m_serial;
    });
    // Shared with refresh(), so the signal outlives the controller as long as someone holds it.
    auto done = std::make_shared<FlightSignal>();
    m_moveDone = done;
    bool ok = false;
    try {
        const Result result = co_await m_deps.move(m_manage.merchantid, m_section, moved.productid, after);
        ok = result.isSuccess();
    } catch (const std::exception&) {
        ok = false;  // no answer: put back without a message
    }
    // Cleared before the signal is sent, so that a refresh() arriving later does not wait for a
    // signal that has already gone.
    if (guard && m_moveDone == done) m_moveDone.reset();
    // Sent before the guard is tested, so a waiting refresh() is woken even when the controller is
    // gone, and then ends at its own guard.
    Q_EMIT done->done();
    if (!guard) co_return;
    m_state.update([&](ShopProductListState& s) {
        s.reordering = false;
        // A list loaded again since then already shows the server's order.
        if (ok || !s.page || !m_gen.isCurrent(gen)) return;
        // The undo works on the rows as they are now and finds the product by its id, not by its
        // place. In the example above, A is taken out of B, C, A, D and put back at 0. The clamp
        // keeps the insert in range if the list has become shorter.
        QList<ShopProductBrief> back = s.page->items;
        const auto at = std::find_if(back.begin(), back.end(),
                                     [&](const ShopProductBrief& p) { return p.productid == moved.productid; });
        if (at == back.end()) return;
        const ShopProductBrief row = *at;
        back.erase(at);
        back.insert(std::clamp<qsizetype>(from, 0, back.size()), row);
        s.page = d::withItems(*s.page, std::move(back));
        s.m_grownFrom = 0;
        s.m_serial = ++m_serial;
    });
    if (ok) changedStore();
}

QCoro::Task<> ShopProductListController::refresh() {
    QPointer guard = this;
    // Loading during a move could bring back the order from before it. The local copy keeps the
    // signal alive after reorder() has dropped its own member.
    if (std::shared_ptr<FlightSignal> moving = m_moveDone) {
        co_await qCoro(moving.get(), &FlightSignal::done);
        if (!guard) co_return;
    }
    co_await load(true);
}

// Publishes the selected products chunk by chunk, one after the other. Those that were published
// or sent to review leave the selection, and the others stay selected for another try.
QCoro::Task<> ShopProductListController::publishSelected() {
    if (m_state.get().batching || !m_deps.publish) co_return;
    QList<ShopProductVersion> items;
    // A selected id whose row was never remembered has no version to send and is left out.
    for (const QString& id : m_select.ids())
        if (const auto it = m_byId.constFind(id); it != m_byId.constEnd()) items.append({id, it->version});
    if (items.isEmpty()) co_return;
    const QList<QList<ShopProductVersion>> chunks = shopChunks(items);
    QPointer guard = this;
    // Holds the tab, the search and the selection still while the answers come in.
    m_select.setLocked(true);
    m_failReasons.clear();
    m_state.update([&](ShopProductListState& s) {
        s.batching = true;
        s.batchTotal = int(items.size());
        s.batchDone = 0;
        s.m_grownFrom = 0;
        s.m_serial = ++m_serial;
    });
    // Collects the ids that stay selected. Only those that were really refused also get an entry
    // in m_failReasons.
    QSet<QString> keep;
    int published = 0, toReview = 0;
    bool failedChunk = false, later = false;
    for (qsizetype c = 0; c < chunks.size(); ++c) {
        // The controller can outlive the closing of its page, so m_alive is tested as well as the
        // guard. A batch then ends between two chunks.
        if (!guard || !m_alive) co_return;
        const QList<ShopProductVersion> chunk = chunks.at(c);
        // The last argument asks for a message on failure. It turns false after the first failed
        // chunk, so a broken connection does not raise one message per chunk.
        const Result result = co_await m_deps.publish(m_manage.merchantid, chunk, !failedChunk);
        if (!guard || !m_alive) co_return;
        if (result.isSuccess()) {
            QHash<QString, ShopBatchItem> byId;
            for (ShopBatchItem& item : ShopProductApi::batchItems(result.value().value_or(Json::object())))
                byId.insert(item.productid, std::move(item));
            for (const ShopProductVersion& v : chunk) {
                const auto it = byId.constFind(v.productid);
                // A product that the answer does not name counts as failed. When A, B and C are
                // sent and only A and B come back, C stays selected with the general failure text.
                if (it == byId.constEnd() || it->failed()) {
                    keep.insert(v.productid);
                    m_failReasons.insert(v.productid, it == byId.constEnd() ? zk::tr(QStringLiteral("shopcln_batch_failed"))
                                                                            : shopBatchReason(*it));
                } else if (it->audit == 1) {
                    m_pendingReview.insert(v.productid);
                    ++toReview;
                } else {
                    ++published;
                }
            }
        } else if (result.key() == QLatin1String("shop.write_too_often")) {
            // Nothing more is sent; what was not tried stays selected without a reason.
            for (qsizetype k = c; k < chunks.size(); ++k)
                for (const ShopProductVersion& v : chunks.at(k)) keep.insert(v.productid);
            // The break skips the progress step below. With 120 products in chunks of 50, 50 and
            // 20 and the second one held back, batchDone stays at 50 and 70 products stay
            // selected.
            later = true;
            break;
        } else {
            // The whole chunk was refused, so all its products share one reason. The loop goes on
            // with the next chunk.
            const QString reason = result.message().isEmpty() ? zk::tr(QStringLiteral("shopcln_batch_failed")) : result.message();
            for (const ShopProductVersion& v : chunk) {
                keep.insert(v.productid);
                m_failReasons.insert(v.productid, reason);
            }
            failedChunk = true;
        }
        m_state.update([&](ShopProductListState& s) {
            s.batchDone += int(chunk.size());
            s.m_grownFrom = 0;
            s.m_serial = ++m_serial;
        });
    }
    m_state.update([&](ShopProductListState& s) {
        s.batching = false;
        s.m_grownFrom = 0;
        s.m_serial = ++m_serial;
    });
    m_select.setLocked(false);
    QStringList kept;
    // Goes through the selection and not the set, as a QSet has no defined order and the
    // selection's own order is kept this way.
    for (const QString& id : m_select.ids())
        if (keep.contains(id)) kept << id;
    m_select.keepOnly(kept);
    if (m_deps.say) {
        // Products held back for later have no reason and are missing from this number, so the
        // three counts can add up to less than the batch. The second message tells of them.
        const int failed = int(m_failReasons.size());
        m_deps.say(zk::tr(QStringLiteral("shopcln_batch_result"), {{QStringLiteral("n"), QString::number(published)},
                                                                   {QStringLiteral("k"), QString::number(toReview)},
                                                                   {QStringLiteral("m"), QString::number(failed)}}),
                   failed > 0 ? MessageType::warn : MessageType::success);
        if (later) m_deps.say(zk::tr(QStringLiteral("shopcln_batch_later")), MessageType::warn);
    }
    changedStore();
    // Forced, since publishing changes the states, versions and tab counts that the shown page
    // still carries.
    co_await load(true);
}

}  // namespace zk
