// A store's operation log: fifty entries a page, each further page before the
// last entry shown, optionally only one actor's (by serial number). A new
// filter, the first open and the full error's retry start over and drop the
// answer of any load still running; a further page waits for the one running.
#pragma once

#include "core/controller/base_controller.h"
#include "models/shop/common/shop_manage.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopOplogFilter {
    QString sn;  // "" for every actor
    bool operator==(const ShopOplogFilter&) const = default;
};

struct ShopOplogDeps {
    // Throws on failure.
    std::function<QCoro::Task<ShopOplogPage>(QString merchantid, QString actorSn, QString before)> oplog;
    // The filter sheet started at current; none when dismissed.
    std::function<QCoro::Task<std::optional<ShopOplogFilter>>(ShopOplogFilter current)> filterSheet;
};

struct ShopOplogState {
    QList<ShopOplog> logs;
    bool more = false;
    bool loading = false;
    bool failed = false;
    bool loaded = false;
    ShopOplogFilter filter;
};

class ShopOplogController : public BaseController {
    Q_OBJECT
public:
    ShopOplogController(ShopOplogDeps deps, QString merchantid, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopOplogState>& state() const { return m_state; }
    // The actor filter's error for what was typed: "shopm_err_sn" unless blank or a serial number.
    static QString actorError(const QString& sn);

    void start();
    void more() { launch(loadPage(false)); }
    void retry() { launch(loadPage(true)); }
    void pickFilter() { launch(runFilter()); }

    QCoro::Task<> loadPage(bool reset);
    QCoro::Task<> runFilter();

protected:
    void retranslate() override;

private:
    ShopOplogDeps m_deps;
    QString m_merchantid;
    Rx<ShopOplogState> m_state;
    quint64 m_gen = 0;
    bool m_started = false;
};

}  // namespace zk
