/*
 * Runs the edit form of one industry template: loading, editing, checking, saving, changing state
 * and importing. m_record is the template as last read and m_work the copy being edited; dirty()
 * compares the two, and apply() sets both from a fresh read. A save sends m_work with the version
 * of m_record and reads the result back, so the next write starts from the stored version. Every
 * coroutine that goes on after a wait first checks through a QPointer that the controller still
 * exists. m_saved gathers whether anything may have been written, which leave() reports to the
 * opener.
 */
#include "features/staff/shop_industry/shop_industry_edit_controller.h"

#include "core/text/lang_marks.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "services/staff/shop_admin/shop_industry_rules.h"

#include <QPointer>

namespace zk {

namespace shop_industry_edit_controller_detail {

namespace rd = shop_admin_read;

// The most lines problemLines() returns: of 11 problems the first 8 are listed.
constexpr int kProblemLines = 8;

QString count(const Json& doc, const char* key) { return QString::number(shopDocCount(doc, key)); }

// The translation of a key the template check gives.
QString errorText(const QString& key) {
    // Only the keys listed here are translated; another key comes back unchanged and would be
    // shown as it is. A new key from shopIndustryError() has to be added.
    const QStringList known = {QStringLiteral("shoplib_ind_err_code"),       QStringLiteral("shopm_err_name_required"),
                               QStringLiteral("shopm_err_name_long"),        QStringLiteral("shopm_err_name_bad"),
                               QStringLiteral("shoplib_ind_err_categories"), QStringLiteral("shoplib_ind_err_lock")};
    for (const QString& k : known)
        if (k == key) return zk::tr(k);
    return key;
}

}  // namespace shop_industry_edit_controller_detail

// The same keys in the same order as partRows(), which leaves out roles for a new template. open()
// handles roles itself and passes the others to openPart.
const QStringList& ShopIndustryEditController::parts() {
    static const QStringList list = {"caps", "sections", "products", "optgroups", "cfields", "resgroups", "ship", "roles"};
    return list;
}

// m_id reads from m_deps because deps has been moved from by then, so m_deps must stay declared
// before m_id. An id of "0" is turned into the empty id, which stands for a new template.
ShopIndustryEditController::ShopIndustryEditController(ShopIndustryEditDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_id(m_deps.industryid) {
    if (m_id == QLatin1String("0")) m_id.clear();
}

// A new template has nothing to read, so an empty record is applied at once. That sets m_record,
// without which save() and open() return early.
void ShopIndustryEditController::onInit() {
    BaseController::onInit();
    if (m_id.isEmpty()) {
        apply(AdminIndustryDetail{});
        return;
    }
    launch(load());
}

// An existing template shows the general edit title until it is loaded, and also when its name is
// empty.
QString ShopIndustryEditController::titleText() const {
    if (isNew()) return zk::tr(QStringLiteral("shoplib_industry_new"));
    if (!m_record) return zk::tr(QStringLiteral("shoplib_ind_edit"));
    const QString name = shopIndustryTitle(*m_record);
    return name.isEmpty() ? zk::tr(QStringLiteral("shoplib_ind_edit")) : name;
}

qint64 ShopIndustryEditController::setting(const char* key) const {
    namespace rd = shop_industry_edit_controller_detail::rd;
    return rd::integer(rd::at(rd::at(m_work.doc, "settings"), key));
}

qint64 ShopIndustryEditController::modesShown() const { return shopIndustryModesShown(m_work.doc); }

// Counts come from the working copy, so edits not yet saved show up. Roles are listed for a stored
// template only, as roles() also refuses a new one.
QList<ShopIndustryPartRow> ShopIndustryEditController::partRows() const {
    namespace d = shop_industry_edit_controller_detail;
    const Json& doc = m_work.doc;
    QList<ShopIndustryPartRow> rows = {
        {"caps", "shoplib_ind_caps", {{"on", d::count(doc, "caps_on")}, {"off", d::count(doc, "caps_off")}}},
        {"sections", "shoplib_ind_sections", {{"n", QString::number(shopSectionCount(doc))}}},
        {"products", "shoplib_ind_products", {{"n", d::count(doc, "products")}}},
        {"optgroups", "shoplib_ind_optgroups", {{"n", d::count(doc, "optgroups")}}},
        {"cfields", "shoplib_ind_cfields", {{"n", d::count(doc, "cfields")}}},
        {"resgroups", "shoplib_ind_resgroups", {{"n", d::count(doc, "resgroups")}}},
        {"ship", "shoplib_ind_ship", {{"n", d::count(doc, "ship_tpls")}}},
    };
    if (!isNew()) rows.append({"roles", "shoplib_ind_roles", {{"n", QString::number(m_work.roles.size())}}});
    return rows;
}

int ShopIndustryEditController::weekCount() const {
    namespace rd = shop_industry_edit_controller_detail::rd;
    return static_cast<int>(rd::list(rd::at(rd::at(rd::at(m_work.doc, "settings"), "hours"), "week")).size());
}

QStringList ShopIndustryEditController::problemLines() const {
    QStringList lines;
    for (const ShopViolation& p : m_work.problems) {
        if (lines.size() == shop_industry_edit_controller_detail::kProblemLines) break;
        lines.append(labelled(p.path, zk::tr(p.key)));
    }
    return lines;
}

// Keeps the text as typed; trimming waits until dirty() and copyForm(), so the field does not
// change under the cursor. An equal text returns early and causes no further bump.
void ShopIndustryEditController::setCode(const QString& text) {
    if (text == m_code) return;
    m_code = text;
    bump();
}

// Kept as text, so a half-typed number can stand; shopIndustryLockOf() turns it into a value when
// it is compared or saved.
void ShopIndustryEditController::setLock(const QString& text) {
    if (text == m_lock) return;
    m_lock = text;
    bump();
}

void ShopIndustryEditController::setName(const ShopLabels& name) {
    m_work.name = name;
    bump();
}

void ShopIndustryEditController::setIntro(const ShopLabels& intro) {
    m_work.intro = intro;
    bump();
}

void ShopIndustryEditController::setSetting(const char* key, qint64 value) {
    shopDocMap(m_work.doc, "settings")[key] = value;
    bump();
}

void ShopIndustryEditController::setWeek(Json week) {
    shopDocMap(shopDocMap(m_work.doc, "settings"), "hours")["week"] = std::move(week);
    bump();
}

// Holds the list to at most 3 codes, none empty and none twice. With three chosen a fourth returns
// false, and nothing is changed or announced.
bool ShopIndustryEditController::addCategory(const QString& code) {
    if (m_work.categories.size() >= 3 || code.isEmpty() || m_work.categories.contains(code)) return false;
    m_work.categories.append(code);
    bump();
    return true;
}

void ShopIndustryEditController::removeCategory(const QString& code) {
    if (m_work.categories.removeAll(code) > 0) bump();
}

QCoro::Task<> ShopIndustryEditController::pickCategory() {
    if (!m_record || !canAddCategory()) co_return;
    QPointer<ShopIndustryEditController> guard = this;
    auto picking = m_deps.pickCategory();
    const std::optional<QString> code = co_await picking;
    // No code means the picker was left without a choice. addCategory() checks the limit and
    // duplicates again, as the list may have changed during the wait.
    if (!guard || isClosed() || !code) co_return;
    addCategory(*code);
}

// Falls back to the code itself when no name is found: code 12 is shown as #12.
QString ShopIndustryEditController::categoryName(const QString& code) const {
    const QString name = m_deps.categoryName ? m_deps.categoryName(code) : QString();
    return name.isEmpty() ? QStringLiteral("#") + code : name;
}

void ShopIndustryEditController::touch() { bump(); }

// Code is compared trimmed and the lock by its number, so a stray space is no edit. Roles, version
// and problems are left out of the comparison, which lets roles() and readProblems() renew them
// without making the form dirty.
bool ShopIndustryEditController::dirty() const {
    namespace rd = shop_industry_edit_controller_detail::rd;
    if (!m_record) return false;
    const AdminIndustryDetail& a = *m_record;
    const qint64 lock = rd::integer(rd::at(rd::at(a.doc, "settings"), "lock_minutes"));
    return m_code.trimmed() != a.code.trimmed() || shopIndustryLockOf(m_lock) != lock ||
           m_work.name.toJson() != a.name.toJson() || m_work.intro.toJson() != a.intro.toJson() ||
           m_work.categories != a.categories || m_work.doc != a.doc;
}

void ShopIndustryEditController::apply(AdminIndustryDetail record) {
    namespace rd = shop_industry_edit_controller_detail::rd;
    m_code = record.code;
    m_lock = QString::number(rd::integer(rd::at(rd::at(record.doc, "settings"), "lock_minutes")));
    // The working copy has to be taken before record is moved into m_record on the next line.
    m_work = record;
    m_record = std::move(record);
    m_formError.clear();
    ++m_applied;
    // titleText() reads m_record, so this waits until the new record is in place.
    updateTitle(titleText());
    bump();
}

// Code, lock and categories are edited outside the document, so they are written into the working
// copy here, before save() checks and sends it.
void ShopIndustryEditController::copyForm() {
    m_work.code = m_code.trimmed();
    Json& settings = shopDocMap(m_work.doc, "settings");
    settings["lock_minutes"] = shopIndustryLockOf(m_lock);
    Json cats = Json::array();
    for (const QString& c : m_work.categories) cats.push_back(toStd(c));
    settings["categories"] = std::move(cats);
}

// Also runs on a controller that is closed but still exists, so m_saved is set even then; hence
// the isClosed() tests before each launch.
void ShopIndustryEditController::notSaved(const WriteOutcome<Json>& outcome) {
    switch (outcome.end()) {
        case WriteEnd::refused:
            refused(outcome.failure());
            break;
        case WriteEnd::unknown:
            // No answer: the write may have been made. A stored template is read
            // back as it now stands; a new one cannot be found again from here,
            // so the page says so and writes nothing more until opened anew.
            m_saved = true;
            if (m_id.isEmpty()) {
                m_unknownNew = true;
                m_formError = zk::tr(QStringLiteral("stepup_outcome_unknown"));
                bump();
            } else if (!isClosed()) {
                launch(load());
            }
            break;
        case WriteEnd::done:
        case WriteEnd::left:
            break;
    }
}

void ShopIndustryEditController::refused(const Result& result) {
    // Someone else's write came first. The reload goes through apply(), which puts the stored
    // record, with its new version, in place of the form's content.
    if (result.key() == QLatin1String("shop.conflict")) {
        if (!m_id.isEmpty() && !isClosed()) launch(load());
        return;
    }
    // A refused save names what breaks the rules; the head lists them.
    namespace rd = shop_industry_edit_controller_detail::rd;
    // Held in a local because problems below is a reference into it.
    const Json reply = result.value().value_or(Json());
    const Json& problems = rd::at(reply, "problems");
    if (problems.is_array()) {
        m_work.problems = shopViolations(problems);
        // Without a list in the reply, the stored problems are read instead; a template that was
        // never stored has none to read.
        bump();
    } else if (!m_id.isEmpty() && !isClosed()) {
        launch(readProblems());
    }
}

QCoro::Task<> ShopIndustryEditController::readProblems() {
    QPointer<ShopIndustryEditController> guard = this;
    // This copy keeps the api alive through the wait even if the controller is destroyed
    // meanwhile.
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    try {
        auto reading = api->industryGet(m_id);
        const AdminIndustryDetail stored = co_await reading;
        if (!guard || isClosed()) co_return;
        // Only the stored problems: the form keeps what was typed.
        m_work.problems = stored.problems;
        bump();
    } catch (const ShopAdminError&) {
    }
}

// The present record stays in place while the read runs, and after a failed one too; just
// m_loadError changes. A successful read replaces the whole form through apply().
QCoro::Task<> ShopIndustryEditController::load() {
    QPointer<ShopIndustryEditController> guard = this;
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    m_loadError.reset();
    bump();
    try {
        auto reading = api->industryGet(m_id);
        AdminIndustryDetail record = co_await reading;
        if (!guard || isClosed()) co_return;
        apply(std::move(record));
    } catch (const ShopAdminError& e) {
        if (!guard || isClosed()) co_return;
        m_loadError = e.text();
        bump();
    }
}

QCoro::Task<> ShopIndustryEditController::save() {
    // Nothing is sent before a record is there, while another write runs, or after a new
    // template's save ended without an answer, when a second attempt could create it twice.
    if (!m_record || m_busy || m_unknownNew) co_return;
    QPointer<ShopIndustryEditController> guard = this;
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    // Must come before the check, which looks at m_work and not at the typed texts.
    copyForm();
    if (shopIndustryError(m_work)) {
        m_formError = shop_industry_edit_controller_detail::errorText(*shopIndustryError(m_work));
        bump();
        co_return;
    }
    m_formError.clear();
    m_busy = true;
    bump();
    AdminIndustryDetail body = m_work;
    body.industryid = m_id;
    // The version last read goes along, so that a change made by someone else in between can be
    // refused as shop.conflict.
    body.version = m_record->version;
    auto writing = api->industrySave(std::move(body));
    const WriteOutcome<Json> reply = co_await writing;
    if (!guard) co_return;
    // Comes before the isClosed() test, so a write with an unknown outcome is still noted in
    // m_saved.
    if (!reply.isDone()) notSaved(reply);
    if (isClosed()) co_return;
    m_busy = false;
    bump();
    if (!reply.isDone()) co_return;
    m_saved = true;
    // A first save learns its id here, which turns the page into that of a stored template. A
    // reply without an id keeps the one in use.
    const QString id = shopIdText(shop_industry_edit_controller_detail::rd::at(reply.value(), "industryid"));
    if (!id.isEmpty()) m_id = id;
    // Reads the template back for its new version and whatever the server now reports about it.
    co_await load();
}

// Asks about unsaved edits first, then confirms a delete, and only then writes. If a question is
// needed but its callback is not set, the operation stops rather than going on unasked.
QCoro::Task<> ShopIndustryEditController::changeState(QString op) {
    if (!m_record || isNew() || m_busy) co_return;
    QPointer<ShopIndustryEditController> guard = this;
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    if (dirty()) {
        if (!m_deps.askDirty) co_return;
        auto asking = m_deps.askDirty();
        const std::optional<ShopLibDirty> choice = co_await asking;
        if (!guard || isClosed() || !choice) co_return;
        if (*choice == ShopLibDirty::save) {
            co_await save();
            // Still being dirty after save() means the save did not go through, so the state is
            // left alone.
            if (!guard || isClosed() || dirty()) co_return;
        }
    }
    if (op == QLatin1String("delete")) {
        if (!m_deps.confirmDelete) co_return;
        auto asking = m_deps.confirmDelete();
        const bool sure = co_await asking;
        if (!guard || isClosed() || !sure) co_return;
    }
    m_busy = true;
    bump();
    // Id and version are read only now, because a save above has reloaded m_record with a newer
    // version.
    auto writing = api->industryState(m_record->industryid, m_record->version, op);
    const WriteOutcome<Json> reply = co_await writing;
    if (!guard) co_return;
    if (!reply.isDone()) notSaved(reply);
    if (isClosed()) co_return;
    m_busy = false;
    bump();
    if (!reply.isDone()) co_return;
    m_saved = true;
    // A deleted template cannot be read back, so the page ends here and reports a change.
    if (op == QLatin1String("delete")) {
        if (m_deps.done) m_deps.done(true);
        co_return;
    }
    co_await load();
}

QCoro::Task<> ShopIndustryEditController::open(QString part) {
    if (!m_record) co_return;
    if (part == QLatin1String("roles")) {
        co_await roles();
        co_return;
    }
    if (!m_deps.openPart) co_return;
    QPointer<ShopIndustryEditController> guard = this;
    auto opening = m_deps.openPart(this, part);
    co_await opening;
    // The part works on this controller's copy, so the rows and counts are refreshed once it
    // returns.
    if (guard && !isClosed()) bump();
}

QCoro::Task<> ShopIndustryEditController::roles() {
    if (!m_record || isNew() || !m_deps.openRoles) co_return;
    QPointer<ShopIndustryEditController> guard = this;
    auto opening = m_deps.openRoles(*m_record);
    // No value means no roles were written. An empty one means they were, but the new version is
    // not known and has to come from the read below.
    const std::optional<QString> version = co_await opening;
    if (!guard || isClosed() || !version) co_return;
    m_saved = true;
    // With no edits to lose, a full reload is the simplest way to take over the new roles and
    // version.
    if (!dirty()) {
        co_await load();
        co_return;
    }
    // Unsaved edits stay on the form: only the roles and the version their write made are
    // taken, so a later save still meets a change someone else made meanwhile.
    if (!version->isEmpty()) m_record->version = m_work.version = *version;
    bump();
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    try {
        auto reading = api->industryGet(m_id);
        const AdminIndustryDetail stored = co_await reading;
        if (!guard || isClosed() || !m_record) co_return;
        // Used only when the roles write gave no version; otherwise the one set above stands, even
        // if the stored version has moved on since.
        if (version->isEmpty()) m_record->version = m_work.version = stored.version;
        m_record->roles = m_work.roles = stored.roles;
        bump();
    } catch (const ShopAdminError&) {
    }
}

QCoro::Task<> ShopIndustryEditController::importFromStore() {
    if (!canImport() || m_busy) co_return;
    QPointer<ShopIndustryEditController> guard = this;
    // Opening the imported template replaces the form, so unsaved edits have to be given up first.
    if (dirty()) {
        if (!m_deps.confirmLeave) co_return;
        auto asking = m_deps.confirmLeave();
        const bool discard = co_await asking;
        if (!guard || isClosed() || !discard) co_return;
    }
    auto importing = m_deps.openImport();
    const std::optional<QString> opened = co_await importing;
    if (!guard || isClosed() || !opened) co_return;
    // The import made a template whether or not it is opened: the opener reloads its list.
    m_saved = true;
    // An empty id means the import was made but is not to be opened. A page that already shows a
    // stored template keeps it.
    if (opened->isEmpty() || !isNew()) co_return;
    m_id = *opened;
    // Without a record the page counts as not loaded, so save() and open() do nothing until the
    // imported template has been read.
    m_record.reset();
    bump();
    co_await load();
}

// Unsaved edits need a confirmation, and without a callback to ask for it the page stays. done()
// receives m_saved, which tells the opener whether its list may be out of date.
QCoro::Task<> ShopIndustryEditController::leave() {
    QPointer<ShopIndustryEditController> guard = this;
    if (dirty()) {
        if (!m_deps.confirmLeave) co_return;
        auto asking = m_deps.confirmLeave();
        const bool discard = co_await asking;
        if (!guard || isClosed() || !discard) co_return;
    }
    if (m_deps.done) m_deps.done(m_saved);
}

}  // namespace zk
