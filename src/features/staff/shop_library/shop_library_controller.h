// The platform library's staff page: four tabs, each a pane made the first
// time its tab is chosen and kept with its rows, filter and paging until the
// page goes. The catalogue panes page by cursor (a reset drops whatever an
// older load or a "more" started before it brings), load a whole category and
// put it in the order buyers see; the industry pane orders the templates; the
// clone pane lists the background jobs by filter.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "repositories/staff/shop_admin/shop_library_admin_api.h"
#include "services/shop/media/shop_media_ports.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopLibraryDeps {
    std::shared_ptr<ShopLibraryAdminApi> api;
    // The sheet's category chip: it asks the pane, which picks and hands the choice back.
    using ChooseCategory = std::function<void(QString present, std::function<void(QString)> apply)>;
    // The filter sheets: the new filter, or none when left.
    std::function<QCoro::Task<std::optional<AdminCatalogFilter>>(bool submissions, AdminCatalogFilter present,
                                                                 ChooseCategory chooseCategory)>
        pickCatalogFilter;
    // The category picker; none when left.
    std::function<QCoro::Task<std::optional<QString>>(QString present)> pickCategory;
    std::function<QCoro::Task<std::optional<AdminCloneFilter>>(AdminCloneFilter present)> pickCloneFilter;
    // The pages a pane opens, each true when it changed something; none: the rows do not open.
    std::function<QCoro::Task<bool>(QString catalogid)> openCatalog;
    std::function<QCoro::Task<bool>(QString industryid)> openIndustry;
    std::function<QCoro::Task<bool>(QString jobid)> openJob;
    // The import of a store into a new template: the template to open, "" once a job was
    // started and left, none when nothing was started.
    std::function<QCoro::Task<std::optional<QString>>()> openImport;
    int initialTab = 0;
    // Where the rows' pictures load and are signed.
    ShopMediaPorts mediaPorts;
};

// What every list pane shares: its failure and the wakeup of its view.
class ShopLibPane : public QObject {
    Q_OBJECT
public:
    ShopLibPane(ShopLibraryDeps* deps, BaseController* owner) : QObject(owner), m_deps(deps), m_owner(owner) {}

    // Runs an intent's work under the page's controller.
    void launch(QCoro::Task<> task) { m_owner->launch(std::move(task)); }

    // Bumped whenever anything the view shows changes.
    const Rx<int>& shown() const { return m_shown; }
    bool loaded() const { return m_loaded; }
    bool failed() const { return !m_errorText.isEmpty(); }
    const QString& errorText() const { return m_errorText; }
    const ShopLibraryDeps& deps() const { return *m_deps; }

protected:
    void bump() { m_shown.set(m_shown.get() + 1); }
    static QString failText(const std::exception& e);

    bool gone() const { return m_owner->isClosed(); }

    ShopLibraryDeps* m_deps;
    BaseController* m_owner;
    Rx<int> m_shown{0};
    bool m_loaded = false;
    QString m_errorText;
    LoadGeneration m_gen;
};

// The platform catalogue, or (submissions) the merchants' entries waiting to join it.
class ShopLibCatalogPane : public ShopLibPane {
    Q_OBJECT
public:
    static constexpr int kLoadAllPages = 200;
    static constexpr int kNoticeRows = 4;  // the order notices want more than three rows

    ShopLibCatalogPane(ShopLibraryDeps* deps, bool submissions, BaseController* owner);

    bool submissions() const { return m_submissions; }
    QString prefix() const;
    const AdminCatalogFilter& filter() const { return m_filter; }
    static AdminCatalogFilter startFilter(bool submissions);
    // The filter button's count; the submissions' fixed source does not count.
    int filterCount() const;
    const QString& keyword() const { return m_keyword; }
    const QList<AdminCatalogRow>& rows() const { return m_rows; }
    // Changes whenever the rows are replaced rather than appended to or moved: a view
    // that drew the rows of this epoch keeps them and adds the ones after.
    quint64 rowsEpoch() const { return m_rowsEpoch; }
    bool hasMore() const { return !m_next.isEmpty(); }
    bool loading() const { return m_loading; }
    bool orderChanged() const { return m_orderChanged; }
    bool orderSaving() const { return m_orderSaving; }
    bool sortDomain() const;
    bool sortable() const;

    QCoro::Task<> load(bool reset);
    // Every further page, at most kLoadAllPages, stopping at a failure.
    QCoro::Task<> loadAll();
    void search(QString text);
    void setFilter(AdminCatalogFilter filter);
    QCoro::Task<> chooseFilter();
    // Picks a category for the open filter sheet and hands it to apply.
    void chooseCategory(QString present, std::function<void(QString)> apply);
    // Drops row from at its final index to.
    void move(int from, int to);
    QCoro::Task<> saveOrder();
    QCoro::Task<> open(QString catalogid);

Q_SIGNALS:
    // A row was put elsewhere; the view moves that row alone.
    void moved(int from, int to);

private:
    QCoro::Task<> pickCategoryFor(QString present, std::function<void(QString)> apply);

    bool m_submissions;
    AdminCatalogFilter m_filter;
    QString m_keyword;
    QList<AdminCatalogRow> m_rows;
    quint64 m_rowsEpoch = 0;
    QString m_next;
    bool m_loading = false;
    bool m_orderChanged = false;
    bool m_orderSaving = false;
};

class ShopLibIndustryPane : public ShopLibPane {
    Q_OBJECT
public:
    ShopLibIndustryPane(ShopLibraryDeps* deps, BaseController* owner);

    const QList<AdminIndustryRow>& rows() const { return m_rows; }
    bool orderChanged() const { return m_orderChanged; }
    bool orderSaving() const { return m_orderSaving; }

    QCoro::Task<> load();
    void move(int from, int to);
    QCoro::Task<> saveOrder();
    // An empty id makes a new template.
    QCoro::Task<> open(QString industryid);
    // The import; the new template's editor follows when the import page asks for it.
    QCoro::Task<> openImport();

private:
    QList<AdminIndustryRow> m_rows;
    bool m_orderChanged = false;
    bool m_orderSaving = false;
};

class ShopLibClonePane : public ShopLibPane {
    Q_OBJECT
public:
    ShopLibClonePane(ShopLibraryDeps* deps, BaseController* owner);

    const AdminCloneFilter& filter() const { return m_filter; }
    const QList<AdminCloneJob>& rows() const { return m_rows; }
    bool hasMore() const { return !m_next.isEmpty(); }
    bool loading() const { return m_loading; }
    // What the search field shows: "m" and the merchant id, else the user serial number.
    QString searchText() const;

    QCoro::Task<> load(bool reset);
    // "m" and an id searches by merchant, any other text by user serial number.
    void search(QString text);
    void setFilter(AdminCloneFilter filter);
    QCoro::Task<> chooseFilter();
    QCoro::Task<> open(QString jobid);

private:
    AdminCloneFilter m_filter;
    QList<AdminCloneJob> m_rows;
    QString m_next;
    bool m_loading = false;
};

// A clone job's title line, as its row and its page show it.
QString shopLibJobTitle(const ShopCloneJob& job);

class ShopLibraryController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTabs = 4;  // catalogue, submissions, industry, clone

    explicit ShopLibraryController(ShopLibraryDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<int>& tab() const { return m_tab; }
    // Makes the tab's pane on its first choice; the others keep theirs.
    void select(int index);
    bool opened(int index) const { return m_panes.at(std::size_t(index)) != nullptr; }
    ShopLibCatalogPane* catalog() const;
    ShopLibCatalogPane* submissions() const;
    ShopLibIndustryPane* industry() const;
    ShopLibClonePane* clones() const;
    // The add button: a new catalogue entry, while a catalogue tab is chosen and the editor can open.
    bool canAdd() const;
    QCoro::Task<> addEntry();
    const std::shared_ptr<ShopLibraryAdminApi>& api() const { return m_deps.api; }

private:
    ShopLibPane* pane(int index) const { return m_panes.at(std::size_t(index)); }

    ShopLibraryDeps m_deps;
    Rx<int> m_tab{0};
    std::array<ShopLibPane*, kTabs> m_panes{};
};

}  // namespace zk
