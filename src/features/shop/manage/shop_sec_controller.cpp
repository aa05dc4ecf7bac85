/*
 * Shows one level of a store's sections and handles opening, adding, renaming, reordering and
 * deleting them. A load fetches the sections of the whole store, and rows() and kids() filter that
 * one list by parent, so each level can count its children without another request. Successful
 * edits and deletes load again; a reorder changes the local list first and loads only when it was
 * refused. ShopSecNameForm holds back its fault until the first confirm.
 */
#include "features/shop/manage/shop_sec_controller.h"

#include "core/translator.h"

#include <QPointer>

#include <algorithm>

namespace zk {

QString ShopSecNameForm::shownError() const {
    const std::optional<QString> key = m_pressed ? error() : std::nullopt;
    if (!key) return {};
    const QStringList known = {QStringLiteral("shopm_err_name_required"), QStringLiteral("shopm_err_name_long"),
                               QStringLiteral("shopm_err_name_bad")};
    for (const QString& k : known)
        if (k == *key) return zk::tr(k);
    return *key;
}

// The press is recorded even when the names are refused: from then on shownError() gives the
// current fault, and none once it is mended.
std::optional<ShopLabels> ShopSecNameForm::confirm() {
    m_pressed = true;
    if (error()) return std::nullopt;
    return m_names.read();
}

// Sections with state 0 are left out, and those with equal seq keep their order in the full list.
QList<ShopSection> shopSecRows(const QList<ShopSection>& all, const QString& parentid) {
    QList<ShopSection> out;
    for (const ShopSection& s : all)
        if (s.parentid == parentid && s.state != 0) out << s;
    std::stable_sort(out.begin(), out.end(), [](const ShopSection& a, const ShopSection& b) { return a.seq < b.seq; });
    return out;
}

// Uses the same filter as shopSecRows, so the count matches the rows listed when that section is
// opened.
int shopSecKids(const QList<ShopSection>& all, const QString& id) {
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const ShopSection& s) { return s.parentid == id && s.state != 0; }));
}

ShopSecController::ShopSecController(ShopSecDeps deps, ShopManage store, std::optional<ShopSection> parent,
                                     QObject* parent_)
    : BaseController(parent_),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_parent(std::move(parent)),
      // The queue may still be sending after the page closed: it holds the call, not the page.
      m_sorts([sort = m_deps.sort, merchantid = m_store.merchantid, pid = parentid()](QStringList ids) {
          return sort(merchantid, pid, std::move(ids));
      }) {}

QString ShopSecController::title() const {
    return m_parent ? name(*m_parent) : zk::tr(QStringLiteral("shopm_row_sections"));
}

QString ShopSecController::name(const ShopSection& s) const {
    return s.name.pick(m_deps.uiLang, m_store.lang);
}

QList<ShopSection> ShopSecController::rows() const {
    const ShopSecState& s = m_state.get();
    return s.all ? shopSecRows(*s.all, parentid()) : QList<ShopSection>{};
}

int ShopSecController::kids(const ShopSection& section) const {
    const ShopSecState& s = m_state.get();
    return s.all ? shopSecKids(*s.all, section.sectionid) : 0;
}

void ShopSecController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopSecController::load() {
    if (!m_deps.sections) co_return;
    QPointer guard = this;
    m_state.update([](ShopSecState& s) { s.failed = false; });
    try {
        QList<ShopSection> all = co_await m_deps.sections(m_store.merchantid);
        if (!guard) co_return;
        m_state.update([&](ShopSecState& s) { s.all = std::move(all); });
    } catch (const std::exception&) {
        if (!guard) co_return;
        // Sections from an earlier load are kept, so a failed reload does not empty the list.
        m_state.update([](ShopSecState& s) { s.failed = true; });
    }
}

void ShopSecController::open(const ShopSection& section) {
    if (top())
        launch(openTask(section));
    else
        launch(editTask(section));
}

// Takes the section by value: a reference into the list would not survive a load that replaces it
// during the wait.
QCoro::Task<> ShopSecController::openTask(ShopSection section) {
    if (!m_deps.openLevel) co_return;
    QPointer guard = this;
    co_await m_deps.openLevel(m_store, std::move(section));
    if (!guard) co_return;
    // Runs whatever happened on the opened level, since sections added or deleted there change the
    // counts from kids().
    co_await load();
}

QCoro::Task<> ShopSecController::editTask(std::optional<ShopSection> section) {
    if (!m_deps.editName || !m_deps.save) co_return;
    // Only adding is limited; a rename passes. With no section given, the save below goes out
    // under id "0".
    if (!section && !canAdd()) co_return;
    QPointer guard = this;
    const QString title = zk::tr(section ? QStringLiteral("shopm_sec_rename") : QStringLiteral("shopm_sec_add"));
    const ShopLabels before = section ? section->name : ShopLabels();
    const std::optional<ShopLabels> name = co_await m_deps.editName(title, before);
    if (!guard || !name) co_return;
    // A renamed section keeps the parent of the level it is listed on.
    const QString sectionid = section ? section->sectionid : QStringLiteral("0");
    const Result r = co_await m_deps.save(m_store.merchantid, sectionid, parentid(), *name);
    if (!guard || !r.isSuccess()) co_return;
    co_await load();
}

QCoro::Task<> ShopSecController::reorderTask(int from, int to) {
    const ShopSecState& s = m_state.get();
    if (!s.all || from == to || !m_deps.sort) co_return;
    QList<ShopSection> level = rows();
    if (from < 0 || from >= level.size()) co_return;
    const ShopSection moved = level.takeAt(from);
    // The target index applies after the removal. Moving 0 to 2 in A, B, C, D leaves B, C, D and
    // then gives B, C, A, D; a target of 9 is clamped to 3, the end.
    level.insert(std::clamp<qsizetype>(to, 0, level.size()), moved);
    QStringList ids;
    for (int i = 0; i < level.size(); ++i) ids << level[i].sectionid;
    // The new order shows before the server answers. seq becomes the position from 0, and only for
    // active sections of this level; the others keep theirs.
    m_state.update([&](ShopSecState& st) {
        for (ShopSection& sec : *st.all) {
            const qsizetype at = ids.indexOf(sec.sectionid);
            if (at >= 0 && sec.parentid == parentid() && sec.state != 0) sec.seq = at;
        }
    });
    QPointer guard = this;
    const std::optional<Result> last = co_await m_sorts.submit(ids);
    // No result means there is nothing to act on, so the local order stands. A refusal loads the
    // list again, which replaces that order.
    if (!guard || !last) co_return;
    // The server keeps its own order when it refused the latest one.
    if (!last->isSuccess()) co_await load();
}

QCoro::Task<> ShopSecController::removeTask(ShopSection section) {
    if (!m_deps.remove || !m_deps.confirmDelete) co_return;
    QPointer guard = this;
    const bool yes = co_await m_deps.confirmDelete(zk::tr(QStringLiteral("shopm_sec_delete_title")), name(section));
    if (!guard || !yes) co_return;
    const Result r = co_await m_deps.remove(m_store.merchantid, section.sectionid);
    if (!guard || !r.isSuccess()) co_return;
    co_await load();
}

}  // namespace zk
