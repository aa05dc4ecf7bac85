/*
 * Runs keyword searches for stores and keeps the ticked ids apart from the result rows, so a
 * choice survives the next search. Search answers replace the rows and add to a map of names by
 * id; finishing a multiple choice joins the ticked ids with those names and hands them to the
 * close port. A single choice skips the ticks and closes on the tap.
 */
#include "features/staff/shop_bcast/shop_bcast_store_pick_controller.h"

#include "core/translator.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"

#include <QPointer>

#include <algorithm>

namespace zk {

ShopBcastStorePickController::ShopBcastStorePickController(ShopBcastStorePickPorts ports, QString title,
                                                           QList<BcastPickedStore> values, bool multiple, int max,
                                                           QObject* parent)
    : BaseController(parent),
      m_ports(std::move(ports)),
      m_title(std::move(title)),
      m_pinned(std::move(values)),
      m_multiple(multiple),
      m_max(std::max(1, max)) {
    // The given stores start out ticked, and their names are known before any search has answered.
    for (const BcastPickedStore& s : m_pinned) {
        m_ticked.append(s.id);
        m_names.insert(s.id, s.name);
    }
    updateTitle(m_title);
}

ShopBcastStorePickController::~ShopBcastStorePickController() { m_generation.invalidate(); }

void ShopBcastStorePickController::onClose() {
    m_generation.invalidate();  // a search under way changes nothing now
    BaseController::onClose();
}

QCoro::Task<> ShopBcastStorePickController::search(QString text) {
    QPointer<ShopBcastStorePickController> guard = this;
    const quint64 generation = m_generation.next();
    m_query = text.trimmed();
    m_searching = true;
    m_failure.reset();
    bump();
    std::optional<ShopStorePage> page;
    std::optional<QString> failure;
    try {
        // A copy: the client it holds outlives a page closed while the search is out.
        const auto list = m_ports.list;
        // A missing port takes the failure path, so the searching flag still goes down.
        if (!list) throw ShopAdminError(Result());
        auto call = list(m_query);
        page = co_await call;
    } catch (const ShopAdminError& e) {
        failure = e.text();
    } catch (...) {
        failure = zk::tr(QStringLiteral("msg_load_failed"));
    }
    if (!guard || isClosed() || !m_generation.isCurrent(generation)) co_return;
    m_searching = false;
    m_searched = true;
    if (failure) {
        m_failure = failure;  // the rows before it stay hidden while it is held
        bump();
        co_return;
    }
    m_rows = page->rows;
    // Names gather across searches, since a ticked store may be absent from the latest rows. An
    // empty name never overwrites a known one.
    for (const ShopStoreRow& r : m_rows) {
        if (!r.name.isEmpty()) m_names.insert(r.merchantid, r.name);
    }
    bump();
}

QList<ShopStoreRow> ShopBcastStorePickController::rows() const {
    QList<ShopStoreRow> out;
    if (m_failure) return out;
    for (const ShopStoreRow& r : m_rows) {
        const bool pinned = std::any_of(m_pinned.begin(), m_pinned.end(), [&](const BcastPickedStore& p) { return p.id == r.merchantid; });
        if (!pinned) out.append(r);
    }
    return out;
}

bool ShopBcastStorePickController::empty() const {
    return m_searched && !m_searching && !m_failure && m_pinned.isEmpty() && rows().isEmpty();
}

void ShopBcastStorePickController::toggle(const QString& id) {
    // Unticking comes before the limit check, so it works when full: with a maximum of 3 and three
    // ticked, a fourth is refused but any of the three can go.
    if (m_ticked.removeOne(id)) {
        bump();
        return;
    }
    if (m_ticked.size() >= m_max) return;
    m_ticked.append(id);
    bump();
}

void ShopBcastStorePickController::tap(const QString& id, const QString& name) {
    if (!enabled(id)) return;
    if (m_multiple) {
        toggle(id);
        return;
    }
    if (m_ports.close) m_ports.close(QList<BcastPickedStore>{{id, name}});
}

void ShopBcastStorePickController::done() {
    if (!m_multiple || m_ticked.isEmpty()) return;
    QList<BcastPickedStore> out;
    // The result keeps the order of ticking, with given stores that stayed ticked first.
    for (const QString& id : m_ticked) out.append({id, m_names.value(id)});
    if (m_ports.close) m_ports.close(out);
}

}  // namespace zk
