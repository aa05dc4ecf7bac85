// One industry template on one form: code, names, introduction, categories
// and settings here, every other part of its document on a page of its own.
// The loaded record stays the reference for unsaved changes; the pages edit
// the working copy's document in place and report back through touch(), and
// only this controller writes. After every write it reads the template anew.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/staff/shop_admin/shop_industry_doc.h"
#include "repositories/staff/shop_admin/shop_library_admin_api.h"
#include "services/staff/shop_admin/shop_catalog_specs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// One row of the parts section: the part, its text key and the text's parameters.
struct ShopIndustryPartRow {
    QString part;
    QString textKey;
    QMap<QString, QString> params;
};

class ShopIndustryEditController;

struct ShopIndustryEditDeps {
    QString industryid;  // "" a new template
    std::shared_ptr<ShopLibraryAdminApi> api;
    // A state change with unsaved edits: save, discard or none (stay).
    ShopLibDirtyAsk askDirty;
    // Leaving with unsaved edits; true: discard them.
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<QCoro::Task<bool>()> confirmDelete;
    // Pushes a part's page over the working document; ends when it is left.
    std::function<QCoro::Task<>(ShopIndustryEditController* editor, QString part)> openPart;
    // The role presets of a saved template; the new version once they were saved.
    std::function<QCoro::Task<std::optional<QString>>(AdminIndustryDetail detail)> openRoles;
    // A category code from the platform's dictionary; none when closed without one.
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    // A category's shown name; none: "#" and the code.
    std::function<QString(const QString& code)> categoryName;
    // A new template's import from a store: the template to open, "" once a
    // job was started and left, none when nothing was started.
    std::function<QCoro::Task<std::optional<QString>>()> openImport;
    // Closes the page with its result (true: something was written).
    std::function<void(bool wrote)> done;
};

class ShopIndustryEditController : public BaseController {
    Q_OBJECT
public:
    // The parts rows' order; "roles" only for a saved template.
    static const QStringList& parts();

    explicit ShopIndustryEditController(ShopIndustryEditDeps deps, QObject* parent = nullptr);

    void onInit() override;

    const Rx<int>& changes() const { return m_changes; }
    // Raised each time a record is put on the form: the typed fields take its texts then.
    int applied() const { return m_applied; }
    bool hasRecord() const { return m_record.has_value(); }
    bool isNew() const { return m_id.isEmpty(); }
    const QString& industryid() const { return m_id; }
    // The working copy; sub-pages edit its document in place, then call touch().
    AdminIndustryDetail& work() { return m_work; }
    const AdminIndustryDetail& loaded() const { return *m_record; }
    Json& doc() { return m_work.doc; }

    QString titleText() const;
    const QString& code() const { return m_code; }
    const QString& lockText() const { return m_lock; }
    qint64 setting(const char* key) const;
    qint64 modesShown() const;
    QList<ShopIndustryPartRow> partRows() const;
    // Entries of the settings' week hours; never repairs.
    int weekCount() const;
    // "path：translated key" for the first eight problems.
    QStringList problemLines() const;

    void setCode(const QString& text);
    void setLock(const QString& text);
    void setName(const ShopLabels& name);
    void setIntro(const ShopLabels& intro);
    void setSetting(const char* key, qint64 value);
    void setWeek(Json week);
    // False when three are there already or the code is in the list.
    bool addCategory(const QString& code);
    void removeCategory(const QString& code);
    bool canAddCategory() const { return m_work.categories.size() < 3 && bool(m_deps.pickCategory); }
    // Picks one more category and adds it unless it is there already.
    QCoro::Task<> pickCategory();
    QString categoryName(const QString& code) const;
    void touch();

    bool dirty() const;
    bool busy() const { return m_busy; }
    bool saved() const { return m_saved; }
    const QString& formError() const { return m_formError; }
    const std::optional<QString>& loadError() const { return m_loadError; }

    QCoro::Task<> load();
    QCoro::Task<> save();
    // "list", "unlist" or "delete".
    QCoro::Task<> changeState(QString op);
    QCoro::Task<> open(QString part);
    QCoro::Task<> roles();
    QCoro::Task<> leave();
    bool canImport() const { return isNew() && bool(m_deps.openImport); }
    // A new template's page turns into the editor of the template an import made.
    QCoro::Task<> importFromStore();

    void setDone(std::function<void(bool)> done) { m_deps.done = std::move(done); }

private:
    void apply(AdminIndustryDetail record);
    void bump() { m_changes.set(m_changes.get() + 1); }
    void copyForm();
    // A save or state change that did not end done: a refusal shows what it
    // names, an unknown outcome is reread (or, for a new template, locks the page).
    void notSaved(const WriteOutcome<Json>& outcome);
    void refused(const Result& result);
    QCoro::Task<> readProblems();

    ShopIndustryEditDeps m_deps;
    QString m_id;
    Rx<int> m_changes{0};
    int m_applied = 0;
    std::optional<AdminIndustryDetail> m_record;
    AdminIndustryDetail m_work;
    QString m_code, m_lock;
    bool m_busy = false, m_saved = false;
    bool m_unknownNew = false;  // a new template's save got no answer: nothing more is written
    QString m_formError;
    std::optional<QString> m_loadError;
};

}  // namespace zk
