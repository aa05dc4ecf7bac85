/*
 * Reads the group's whole location and kind as one bundle and draws the members from it. The
 * editor, the delete and the group sheet are awaited, and a change they report goes through the
 * same two steps: mark the cached lists stale, then load() again. A reorder instead changes the
 * bundle first and loads again only when refused. Tasks check a QPointer after waiting, before
 * they touch the controller.
 */
#include "features/shop/resource/shop_res_group_controller.h"

#include "core/translator.h"
#include "services/shop/resource/shop_res_kinds.h"

#include <QPointer>

#include <algorithm>

namespace zk {

ShopResGroupController::ShopResGroupController(ShopResGroupDeps deps, ShopManage store, ShopResGroup group,
                                               QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {
    m_state.update([&](ShopResGroupState& s) { s.g = std::move(group); });
}

bool ShopResGroupController::canEdit() const {
    const ShopResGroup& g = m_state.get().g;
    return !m_store.locked() && shopResCan(m_store.my, g.locationid, g.kind);
}

QList<ShopResource> ShopResGroupController::members() const {
    const ShopResGroupState& s = m_state.get();
    return s.bundle ? s.bundle->inGroup(s.g.rgid) : QList<ShopResource>{};
}

QString ShopResGroupController::title() const {
    return m_state.get().g.display(m_deps.uiLang, m_store.lang);
}

QString ShopResGroupController::infoLine() const {
    const ShopResGroup& g = m_state.get().g;
    return QStringList{ShopResKinds::label(g.kind), ShopResAlloc::label(g.alloc), ShopResAlloc::desc(g.alloc)}.join(
        QStringLiteral(" · "));
}

void ShopResGroupController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopResGroupController::load() {
    if (!m_deps.bundle) co_return;
    QPointer guard = this;
    // Only the failure flag is reset; the bundle of an earlier load stays, so members() keeps its
    // rows during a reload and after a failed one.
    m_state.update([](ShopResGroupState& s) { s.failed = false; });
    const ShopResGroup g = m_state.get().g;
    try {
        ShopResBundle b = co_await m_deps.bundle(m_store.merchantid, g.locationid, g.kind);
        if (!guard) co_return;
        m_state.update([&](ShopResGroupState& s) {
            // Has to run before the bundle is moved below. It takes over the group's new name and
            // settings; a group that is not in the answer keeps the values it had.
            for (const ShopResGroup& found : b.groups)
                if (found.rgid == s.g.rgid) s.g = found;
            s.bundle = std::move(b);
        });
    } catch (const std::exception&) {
        if (!guard) co_return;
        m_state.update([](ShopResGroupState& s) { s.failed = true; });
    }
}

QCoro::Task<> ShopResGroupController::changedTask() {
    if (m_deps.changed) m_deps.changed(m_store.merchantid);
    co_await load();
}

void ShopResGroupController::add() {
    const ShopResGroup& g = m_state.get().g;
    // The new resource starts with this group's kind, location and id, so the editor opens with
    // the group already chosen.
    launch(openTask(ShopResource::fresh(g.kind, g.locationid, g.rgid)));
}

QCoro::Task<> ShopResGroupController::openTask(ShopResource resource) {
    if (!m_deps.openEditor) co_return;
    QPointer guard = this;
    const ShopResGroupState& s = m_state.get();
    // Until a bundle is there, the editor can offer this one group only.
    const QList<ShopResGroup> groups = s.bundle ? s.bundle->groups : QList<ShopResGroup>{s.g};
    const bool saved = co_await m_deps.openEditor(m_store, std::move(resource), groups);
    if (!guard || !saved) co_return;
    co_await changedTask();
}

QCoro::Task<> ShopResGroupController::removeTask(ShopResource resource) {
    if (!m_deps.removeResource || !canEdit()) co_return;
    QPointer guard = this;
    const bool removed = co_await m_deps.removeResource(m_store, std::move(resource));
    if (!guard || !removed) co_return;
    co_await changedTask();
}

QCoro::Task<> ShopResGroupController::sort(int from, int to) {
    const ShopResGroupState& s = m_state.get();
    if (!s.bundle || from == to || !canEdit() || !m_deps.sort) co_return;
    QList<ShopResource> moved = s.bundle->inGroup(s.g.rgid);
    if (from < 0 || from >= moved.size()) co_return;
    const ShopResource r = moved.takeAt(from);
    // The target counts positions after the row was taken out: with A, B, C, moving 0 to 2 leaves
    // B, C and gives B, C, A. A target past the end, say 9, is clamped to the same place.
    moved.insert(std::clamp<qsizetype>(to, 0, moved.size()), r);
    const QString rgid = s.g.rgid;
    QList<ShopResource> all;
    for (const ShopResource& other : s.bundle->resources)
        if (other.rgid != rgid) all << other;
    // The members go behind the other groups' resources in the flat list. That keeps their new
    // order among themselves, which is the one inGroup() shows, and leaves the others' order
    // alone.
    all << moved;
    QStringList ids;
    for (const ShopResource& m : moved) ids << m.resourceid;
    const QString locationid = s.g.locationid;
    // The id and location were copied above, and the bundle is known to exist since nothing has
    // waited after the first check.
    m_state.update([&](ShopResGroupState& st) { st.bundle->resources = all; });
    QPointer guard = this;
    const Result result = co_await m_deps.sort(m_store.merchantid, locationid, rgid, ids);
    if (!guard) co_return;
    if (m_deps.changed) m_deps.changed(m_store.merchantid);
    // The server keeps its own order of a refused move.
    if (!result.isSuccess()) co_await load();
}

QCoro::Task<> ShopResGroupController::editTask() {
    if (!m_deps.editGroup) co_return;
    QPointer guard = this;
    const std::optional<bool> answer = co_await m_deps.editGroup(m_store, m_state.get().g, canEdit());
    // An empty answer means the sheet closed without a change, so nothing is marked or read. False
    // is a removed group: the lists go stale, but the page closes and does not load again.
    if (!guard || !answer) co_return;
    if (m_deps.changed) m_deps.changed(m_store.merchantid);
    if (!*answer) {
        Q_EMIT closeRequested();
        co_return;
    }
    co_await load();
}

}  // namespace zk
