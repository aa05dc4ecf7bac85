// The store picker: the marketplace's stores searched by keyword (the first
// page only), the stores given pinned on top, and either one store tapped or
// several ticked up to a maximum. Only the latest search counts: each takes a
// new generation, and closing the page drops whatever is under way.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/shop_admin/shop_store_records.h"
#include "services/staff/shop_bcast/bcast_rules.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopBcastStorePickPorts {
    // The first page of stores for a keyword; throws on failure.
    std::function<QCoro::Task<ShopStorePage>(QString keyword)> list;
    // Closes the page with the picked stores (none: left without choosing).
    std::function<void(std::optional<QList<BcastPickedStore>>)> close;
};

class ShopBcastStorePickController : public BaseController {
    Q_OBJECT
public:
    ShopBcastStorePickController(ShopBcastStorePickPorts ports, QString title, QList<BcastPickedStore> values,
                                 bool multiple, int max, QObject* parent = nullptr);
    ~ShopBcastStorePickController() override;
    void onClose() override;

    void start() { launch(search(QString())); }
    QCoro::Task<> search(QString text);
    void searchNow(const QString& text) { launch(search(text)); }

    const Rx<int>& revision() const { return m_revision; }
    const QString& title() const { return m_title; }
    bool multiple() const { return m_multiple; }
    int max() const { return m_max; }
    const QList<BcastPickedStore>& pinned() const { return m_pinned; }
    const QStringList& ticked() const { return m_ticked; }
    const QString& query() const { return m_query; }
    bool searching() const { return m_searching; }
    bool searched() const { return m_searched; }
    const std::optional<QString>& failure() const { return m_failure; }
    // The result rows that are not pinned, in the server's order (none while a failure is held).
    QList<ShopStoreRow> rows() const;
    // The empty state: a search found nothing to show and nothing is pinned.
    bool empty() const;
    QString nameOf(const QString& id) const { return m_names.value(id); }
    bool isTicked(const QString& id) const { return m_ticked.contains(id); }
    bool enabled(const QString& id) const { return isTicked(id) || m_ticked.size() < m_max; }

    void toggle(const QString& id);
    // A row tapped: ticks it (several) or closes with it (one).
    void tap(const QString& id, const QString& name);
    void done();

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopBcastStorePickPorts m_ports;
    QString m_title;
    QList<BcastPickedStore> m_pinned;
    bool m_multiple;
    int m_max;
    QStringList m_ticked;
    QMap<QString, QString> m_names;
    QList<ShopStoreRow> m_rows;
    QString m_query;
    bool m_searching = false;
    bool m_searched = false;
    std::optional<QString> m_failure;
    LoadGeneration m_generation;
    Rx<int> m_revision{0};
};

}  // namespace zk
