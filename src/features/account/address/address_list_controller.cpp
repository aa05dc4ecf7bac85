/*
 * Loads the address list into the state and runs the user's actions against AddressApi, each as a
 * coroutine started by launch. Deleting and making default change nothing locally: they ask the
 * server and reload on success. A reorder works the other way round, showing the new order first
 * and reloading only when the server refuses it. Loads take numbered tickets from LoadGeneration,
 * which a newer load, a reorder or closing makes stale. After each wait a QPointer tells whether
 * the controller still exists.
 */
#include "features/account/address/address_list_controller.h"

#include "core/translator.h"

#include <QPointer>

#include <algorithm>

namespace zk {

AddressListController::AddressListController(AddressListDeps deps, bool pick) : m_deps(std::move(deps)), m_pick(pick) {}

void AddressListController::onInit() {
    BaseController::onInit();
    reload();
}

void AddressListController::onClose() {
    m_gen.invalidate();  // late replies land nowhere
    BaseController::onClose();
}

void AddressListController::reload() { launch(load()); }

void AddressListController::retranslate() {
    if (m_state.get().error) reload();
}

// A failed load leaves the previous list in the state and sets only the error. A plain reload also
// keeps the selected row; only a load given known ids picks a new one.
QCoro::Task<> AddressListController::load(std::optional<QSet<QString>> known) {
    QPointer<AddressListController> self(this);
    const quint64 ticket = m_gen.next();
    m_state.update([](AddressListState& s) {
        s.loading = true;
        s.error.reset();
    });
    std::optional<AddressList> list;
    std::optional<QString> error;
    try {
        auto call = m_deps.api->list();
        list = co_await call;
    } catch (const AddressError& e) {
        error = e.text();
    } catch (const std::exception&) {
        error = zk::tr(QStringLiteral("msg_load_failed"));
    }
    // self is tested first: once it is null, m_gen is gone too.
    if (!self || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](AddressListState& s) {
        s.loading = false;
        if (list) {
            s.list = std::move(*list);
            if (known) {
                s.selected.clear();
                // Known ids a and b and a reply of a, c, b select c; with nothing new the
                // selection stays empty.
                for (const AddrBrief& row : s.list.rows)
                    if (!known->contains(row.addrid)) {
                        s.selected = row.addrid;
                        break;
                    }
            }
        }
        s.error = std::move(error);
    });
}

std::optional<AddrBrief> AddressListController::rowOf(const QString& addrid) const {
    for (const AddrBrief& row : m_state.get().list.rows) {
        if (row.addrid == addrid) return row;
    }
    return std::nullopt;
}

void AddressListController::tap(const QString& addrid) {
    if (!m_pick) {
        edit(addrid);
        return;
    }
    const std::optional<AddrBrief> row = rowOf(addrid);
    if (row && m_deps.picked) m_deps.picked(*row);
}

void AddressListController::edit(const QString& addrid) { launch(editTask(addrid)); }

QCoro::Task<> AddressListController::editTask(QString addrid) {
    QPointer<AddressListController> self(this);
    if (!m_deps.openEditor) co_return;
    std::optional<QSet<QString>> known;
    // The ids are noted before the editor opens, since after the save nothing else tells the new
    // row from the old ones.
    if (addrid == QLatin1String("0")) {
        known.emplace();
        for (const AddrBrief& row : m_state.get().list.rows) known->insert(row.addrid);
    }
    auto opening = m_deps.openEditor(std::move(addrid));
    const bool saved = co_await opening;
    if (self && saved) self->launch(self->load(std::move(known)));
}

void AddressListController::remove(const QString& addrid) {
    if (!m_pick) launch(removeTask(addrid));
}

QCoro::Task<> AddressListController::removeTask(QString addrid) {
    QPointer<AddressListController> self(this);
    if (m_deps.confirmDelete) {
        auto asking = m_deps.confirmDelete();
        const bool yes = co_await asking;
        if (!self || !yes) co_return;
    }
    auto call = m_deps.api->remove(std::move(addrid));
    const Result r = co_await call;
    if (self && r.isSuccess()) self->reload();
}

void AddressListController::setDefault(const QString& addrid) {
    if (!m_pick) launch(defaultTask(addrid));
}

QCoro::Task<> AddressListController::defaultTask(QString addrid) {
    QPointer<AddressListController> self(this);
    auto call = m_deps.api->setDefault(std::move(addrid));
    const Result r = co_await call;
    if (self && r.isSuccess()) self->reload();
}

void AddressListController::reorder(int from, int to) {
    QList<AddrBrief> rows = m_state.get().list.rows;
    if (m_pick || from == to || from < 0 || from >= rows.size()) return;
    AddrBrief moved = rows.takeAt(from);
    // With rows A B C D, from 0 and to 2 give B C D, then B C A D. The size is read after the
    // removal, so a to past the end puts the row last.
    rows.insert(std::clamp(to, 0, static_cast<int>(rows.size())), std::move(moved));
    QStringList ids;
    for (const AddrBrief& row : rows) ids << row.addrid;
    // A load still under way would answer with the old order.
    m_gen.invalidate();
    m_state.update([&](AddressListState& s) {
        s.list.rows = std::move(rows);
        s.loading = false;
    });
    launch(sortTask(std::move(ids)));
}

QCoro::Task<> AddressListController::sortTask(QStringList ids) {
    QPointer<AddressListController> self(this);
    auto call = m_deps.api->sort(std::move(ids));
    const Result r = co_await call;
    // On success the state already holds this order, so only a refusal fetches the server's again.
    if (self && !r.isSuccess()) self->reload();
}

}  // namespace zk
