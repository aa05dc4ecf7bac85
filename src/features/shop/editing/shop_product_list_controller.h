// A store's products for its staff: seven state tabs with counts, a search
// submitted from the field, a filter of section, category and stock, the state
// and stock badges of each row, "more" by the server's cursor, a product
// opened in the editor, deleted from its row, or made new. Unfiltered first
// pages come from the resident cache ("shop_products", merchantid:tab); an
// answer of an older load is dropped. In one section of the "all" tab the rows
// are sorted by dragging (shown at once, put back when the move fails);
// selected products are published in chunks of 50 with a reason kept under
// each one that failed.
#pragma once

#include "core/async_util.h"
#include "core/snackbar_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_detail.h"
#include "models/shop/common/shop_manage.h"
#include "services/shop/kit/shop_list_select.h"
#include "services/shop/product/shop_product_api.h"
#include "widgets/text_controller.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ResidentCache;

// The filter sheet's value: the tab is chosen there too.
struct ShopProductFilter {
    QString section;   // "", "0" or a section id
    QString category;  // "" or a category code
    QString tab = QStringLiteral("on");
    QString stock;     // "", "out" or "low"
    bool operator==(const ShopProductFilter&) const = default;
};

// The badge of a row: a translation key, its "n" and its tone.
struct ShopRowBadge {
    QString key;
    QString tone;  // "primary", "warning" or "critical"
    std::optional<qint64> n;
    QString objectName;
    bool operator==(const ShopRowBadge&) const = default;
};

// The stock badge of a product's stock summary, or none.
std::optional<ShopRowBadge> shopProductStockBadge(const std::optional<ShopProductStock>& stock);
// Every badge of a row in order: official, state, partial hold, stock.
QList<ShopRowBadge> shopProductBadges(const ShopProductBrief& product);

// The text under a row a batch failed to publish: the first violation's
// translation, else the error key's, else "shopcln_batch_fix".
QString shopBatchReason(const ShopBatchItem& item);

struct ShopProductListDeps {
    // Throws ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopProductPage>(QString merchantid, QString tab, ShopProductListArgs args)> list;
    // The write's Result; its failure message is shown by the write rule.
    std::function<QCoro::Task<Result>(QString merchantid, QString productid, QString version)> remove;
    // The store's sections; a failure leaves the filter with its fixed choices.
    std::function<QCoro::Task<QList<ShopSection>>(QString merchantid)> sections;
    // The category choices (code, path); none without the dictionary.
    std::function<QCoro::Task<QList<QPair<QString, QString>>>()> categories;
    ResidentCache* cache = nullptr;  // null: every load asks the server
    // Opens the product editor ("0": a new product) and ends when it closes.
    std::function<QCoro::Task<>(ShopManage store, QString productid)> openEditor;
    // "self", "catalog" or none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>()> pickSource;
    std::function<QCoro::Task<>(ShopManage store)> openCatalog;
    // The filter sheet; none when dismissed.
    std::function<QCoro::Task<std::optional<ShopProductFilter>>(
        ShopProductFilter current, QList<QPair<QString, QString>> sections, QList<QPair<QString, QString>> categories)>
        pickFilter;
    // The delete question: true when confirmed.
    std::function<QCoro::Task<bool>(QString title)> confirmDelete;
    // A failure reason in a dialog.
    std::function<QCoro::Task<>(QString title, QString reason)> showReason;
    // A failure's message, as the snackbar shows a Result.
    std::function<void(const Result& result)> show;
    std::function<QString()> uiLang;  // "zh" when none
    // Puts the product directly after `after` ("0": first) in the section; throwing counts as a refusal.
    std::function<QCoro::Task<Result>(QString merchantid, QString section, QString productid, QString after)> move;
    // Publishes one chunk; toast: show a failure by the write rule.
    std::function<QCoro::Task<Result>(QString merchantid, QList<ShopProductVersion> items, bool toast)> publish;
    // A message in the snackbar.
    std::function<void(QString text, MessageType kind)> say;
};

struct ShopProductListState {
    std::optional<ShopProductPage> page;
    bool loading = false;
    bool failed = false;
    bool featureOff = false;
    bool loadingMore = false;
    bool reordering = false;  // a drop waits for the server's answer
    bool batching = false;    // a batch publish runs
    int batchTotal = 0;
    int batchDone = 0;
    bool operator==(const ShopProductListState& o) const {
        return page.has_value() == o.page.has_value() && loading == o.loading && failed == o.failed &&
               featureOff == o.featureOff && loadingMore == o.loadingMore && reordering == o.reordering &&
               batching == o.batching && batchTotal == o.batchTotal && batchDone == o.batchDone && m_serial == o.m_serial;
    }
    quint64 m_serial = 0;  // a new page always redraws
    quint64 m_grownFrom = 0;  // the serial whose page this one only appended to (0: any other change)
};

class ShopProductListController : public BaseController {
    Q_OBJECT
public:
    // "all", "on", "off", "review", "draft", "banned", "hold".
    static const QStringList& tabs();

    ShopProductListController(ShopProductListDeps deps, ShopManage manage, QString tab, QObject* parent = nullptr);
    ~ShopProductListController() override;
    void onClose() override;

    const Rx<ShopProductListState>& state() const { return m_state; }
    const Rx<int>& tab() const { return m_tab; }
    QString tabCode() const { return tabs().value(m_tab.get()); }
    const QString& keyword() const { return m_keyword; }
    ShopProductFilter filter() const;
    // Set filters among section, category and stock.
    int filterCount() const;
    const QList<ShopSection>& sections() const { return m_sections; }
    const ShopManage& manage() const { return m_manage; }
    ShopListSelect& select() { return m_select; }
    // The search field's text; the keyword in force changes only on submit.
    TextController& searchText() { return m_searchText; }

    bool unfiltered() const;
    bool mayEdit() const;
    bool quotaFull() const;
    // The tab's label with its count ("all" never counted, 0 not shown).
    QString tabLabel(int tab) const;
    // The list's empty state text key.
    QString emptyKey() const;
    // Rows are dragged within one section of the "all" tab, unsearched, by a user who may edit.
    bool canSort() const;
    // The reason the last batch gave for a product, or "".
    QString failReason(const QString& productid) const { return m_failReasons.value(productid); }
    int failCount() const { return int(m_failReasons.size()); }
    // A batch sent it to review (kept while the page is open).
    bool pendingReview(const QString& productid) const { return m_pendingReview.contains(productid); }
    int pendingCount() const { return int(m_pendingReview.size()); }

    // Intents of the view. start() runs once.
    void start();
    void reload() { launch(load(true)); }
    void more() { launch(loadMore()); }
    void launchFilter() { launch(openFilter()); }
    void openProduct(const QString& productid) { launch(open(productid)); }
    void launchNew() { launch(newProduct()); }
    void removeProduct(const ShopProductBrief& product) { launch(remove(product)); }
    void drop(int from, int to) { launch(reorder(from, to)); }
    void pullRefresh() { launch(refresh()); }
    void publish() { launch(publishSelected()); }
    void launchShowFail(const ShopProductBrief& product, const QString& reason) { launch(showFail(product, reason)); }

    QCoro::Task<> load(bool force = false);
    QCoro::Task<> loadMore();
    void switchTab(int tab);
    void search(const QString& text);
    QCoro::Task<> openFilter();
    QCoro::Task<> open(QString productid = QStringLiteral("0"));
    QCoro::Task<> newProduct();
    QCoro::Task<> remove(ShopProductBrief product);
    QCoro::Task<> showFail(ShopProductBrief product, QString reason);
    // Moves the shown row at `from` to `to` (its place after the move).
    QCoro::Task<> reorder(int from, int to);
    // Waits for a running move, then loads the first page again.
    QCoro::Task<> refresh();
    QCoro::Task<> publishSelected();

private:
    QString cacheKey() const;
    std::optional<ShopProductPage> cached() const;
    void setPage(std::optional<ShopProductPage> page, const ShopProductPage* added = nullptr);
    void storeBriefs(const ShopProductPage& page);
    void changedStore(const std::optional<QString>& productid = std::nullopt);
    QCoro::Task<> loadSections();
    QList<QPair<QString, QString>> sectionChoices() const;

    ShopProductListDeps m_deps;
    ShopManage m_manage;
    Rx<ShopProductListState> m_state;
    Rx<int> m_tab{1};
    QMap<QString, ShopProductBrief> m_byId;
    QString m_keyword;
    TextController m_searchText;
    QString m_section;
    QString m_category;
    QString m_stock;
    QList<ShopSection> m_sections;
    bool m_sectionsKnown = false;  // the sections' answer came
    ShopListSelect m_select;
    LoadGeneration m_gen;
    std::function<void()> m_unlisten;
    bool m_started = false;
    bool m_alive = true;  // false once the page closed: a batch stops after its chunk
    quint64 m_serial = 0;
    std::shared_ptr<FlightSignal> m_moveDone;  // exists while a move runs
    QHash<QString, QString> m_failReasons;
    QSet<QString> m_pendingReview;
};

}  // namespace zk
