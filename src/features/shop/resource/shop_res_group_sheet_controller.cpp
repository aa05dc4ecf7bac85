/*
 * Edits a copy of one group's name, allocation mode and on/off, and answers true once saved and
 * false once the group is gone. edits() joins the state with the name inputs, save() sends that
 * with the stored group as its base, and fill() writes rebased values back after a conflict. The
 * busy flag keeps a save and a delete from starting over each other's request, and both tasks
 * check a QPointer after waiting.
 */
#include "features/shop/resource/shop_res_group_sheet_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/resource/shop_res_kinds.h"

#include <QPointer>

namespace zk {

ShopResGroupSheetController::ShopResGroupSheetController(ShopResGroupSheetDeps deps, ShopManage store,
                                                         ShopResGroup group, bool canEdit, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_store(std::move(store)), m_canEdit(canEdit), m_name(group.name) {
    // The mode and on() are read before the group is moved into the state, as was the name in the
    // initializer list.
    m_state.update([&](ShopResGroupSheetState& s) {
        s.alloc = group.alloc;
        s.on = group.on();
        s.g = std::move(group);
    });
    for (const QString& lang : ShopLabels::langs())
        m_name.of(lang)->text().changes(this, [this](const QString&) { typed(); });
}

std::optional<QString> ShopResGroupSheetController::nameErr() const {
    return shopLabelsError(m_name.read(), m_store.lang, kNameMax);
}

// On is written as 1 and off as 2; fill() takes anything but 1 as off.
ShopResGroupEdits ShopResGroupSheetController::edits() const {
    const ShopResGroupSheetState& s = m_state.get();
    ShopResGroupEdits e;
    e.name = m_name.read();
    e.alloc = s.alloc;
    e.state = s.on ? 1 : 2;
    return e;
}

QString ShopResGroupSheetController::kindLabel() const {
    return ShopResKinds::label(m_state.get().g.kind);
}

AppSelectOptions<qint64> ShopResGroupSheetController::allocOptions() {
    AppSelectOptions<qint64> out;
    for (qint64 mode : ShopResAlloc::all()) {
        AppSelectOption<qint64> o{mode, ShopResAlloc::label(mode)};
        o.subtitle = ShopResAlloc::desc(mode);
        out.push_back(std::move(o));
    }
    return out;
}

// Before the first try typing leaves the state alone, so no error appears while a name is still
// being entered.
void ShopResGroupSheetController::typed() {
    // Once a save was tried the name's error follows the typing.
    if (!m_filling && m_state.get().tried) m_state.refresh();
}

// A name that already reads the same is not set again. m_filling keeps typed() from redrawing for
// each language, and the update after it redraws once with all the values.
void ShopResGroupSheetController::fill(const ShopResGroupEdits& e) {
    m_filling = true;
    if (m_name.read() != e.name) m_name.set(e.name);
    m_filling = false;
    m_state.update([&](ShopResGroupSheetState& s) {
        s.alloc = e.alloc;
        s.on = e.state == 1;
        ++s.fills;
    });
}

void ShopResGroupSheetController::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

void ShopResGroupSheetController::setAlloc(qint64 alloc) {
    // The right to edit was fixed when the sheet was opened, unlike on the group page, which works
    // it out on each call.
    if (!m_canEdit || alloc == m_state.get().alloc) return;
    m_state.update([alloc](ShopResGroupSheetState& s) { s.alloc = alloc; });
}

void ShopResGroupSheetController::setOn(bool on) {
    if (!m_canEdit || on == m_state.get().on) return;
    m_state.update([on](ShopResGroupSheetState& s) { s.on = on; });
}

void ShopResGroupSheetController::saveNow() {
    runDetached(save(), QStringLiteral("resource group save"));
}

void ShopResGroupSheetController::removeNow() {
    runDetached(remove(), QStringLiteral("resource group delete"));
}

QCoro::Task<> ShopResGroupSheetController::save() {
    // Set even when the checks below stop the save, so that a bad name shows its error and then
    // follows the typing.
    m_state.update([](ShopResGroupSheetState& s) { s.tried = true; });
    if (m_state.get().busy || !m_canEdit || !m_deps.save || nameErr()) co_return;
    QPointer guard = this;
    m_state.update([](ShopResGroupSheetState& s) { s.busy = true; });
    // A copy, since the base must stay what was sent: the rebase below compares the fields with it
    // to find what the user changed.
    const ShopResGroup base = m_state.get().g;
    const ShopResGroupEdits mine = edits();
    const Result result = co_await m_deps.save(m_store.merchantid, base, mine.alloc, mine.name, mine.state);
    if (!guard) co_return;
    m_state.update([](ShopResGroupSheetState& s) { s.busy = false; });
    if (result.key() == QLatin1String("shop.conflict")) {
        std::optional<ShopResGroup> fresh;
        try {
            const QList<ShopResGroup> list = co_await m_deps.groups(m_store.merchantid, base.kind, base.locationid);
            if (!guard) co_return;
            for (const ShopResGroup& g : list)
                if (g.rgid == base.rgid) fresh = g;
        } catch (const std::exception&) {
            if (guard) say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::error);
            co_return;
        }
        if (!fresh) {
            say(QStringLiteral("shopres_gone"), MessageType::warn);
            // The group was deleted elsewhere, so the sheet gives the same answer as after its own
            // delete. A failed reread, above, leaves the sheet open with the edits in it.
            Q_EMIT closeWith(false);
            co_return;
        }
        // Calls edits() again so that typing done during the request is kept. If the user turned
        // the group off while someone else renamed it, the result is off with the new name.
        const ShopResGroup rebased = shopResGroupRebase(base, edits(), *fresh);
        m_state.update([&](ShopResGroupSheetState& s) { s.g = *fresh; });
        fill(ShopResGroupEdits::of(rebased));
        say(QStringLiteral("shopm_conflict_merged"), MessageType::warn);
        co_return;
    }
    // Any other failure leaves the sheet open with its values, and busy is already cleared, so the
    // user can save again.
    if (result.isSuccess()) Q_EMIT closeWith(true);
}

QCoro::Task<> ShopResGroupSheetController::remove() {
    if (m_state.get().busy || isNew() || !m_canEdit || !m_deps.remove) co_return;
    QPointer guard = this;
    m_state.update([](ShopResGroupSheetState& s) { s.busy = true; });
    const bool removed = co_await m_deps.remove(m_store, m_state.get().g);
    if (!guard) co_return;
    // Cleared whatever the answer: when the user declines the delete, the sheet stays open and
    // usable.
    m_state.update([](ShopResGroupSheetState& s) { s.busy = false; });
    if (removed) Q_EMIT closeWith(false);
}

}  // namespace zk
