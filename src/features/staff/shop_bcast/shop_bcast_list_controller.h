// The broadcasts by state tab, 30 a page by cursor. The metadata is asked once
// at the start; then the broadcast a push asked for (the link hands it out
// once) opens after the first frame, without waiting for the first page. A
// first page supersedes every load in flight; a next page appends only the
// broadcasts not shown yet. Closing a detail or the editor reloads the first
// page. A metadata failure forgets the link.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/admin/shop_bcast_records.h"
#include "services/staff/shop_bcast/bcast_rules.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminShopBcastApi;
class AdminShopBcastLink;

struct ShopBcastListPorts {
    std::shared_ptr<AdminShopBcastApi> api;
    AdminShopBcastLink* link = nullptr;  // outlives the page; none: no push opens a broadcast
    std::function<void(std::function<void()>)> afterFrame;
    // Push the detail or the editor; done when it is closed.
    std::function<QCoro::Task<>(QString bcastid, BcastMeta meta)> openDetail;
    std::function<QCoro::Task<>(BcastMeta meta)> openEditor;
};

class ShopBcastListController : public BaseController {
    Q_OBJECT
public:
    ShopBcastListController(ShopBcastListPorts ports, QObject* parent = nullptr);
    ~ShopBcastListController() override;

    void start() { launch(startTask()); }
    void onClose() override;

    const Rx<int>& revision() const { return m_revision; }
    const std::optional<BcastMeta>& meta() const { return m_meta; }
    QList<BcastTab> tabs() const { return m_meta ? bcastTabsOf(*m_meta) : QList<BcastTab>{}; }
    int tab() const { return m_tab; }
    // The selected tab's states; none without metadata or beyond the tabs.
    QList<qint64> states() const;
    const QList<BcastListItem>& rows() const { return m_rows; }
    const QString& cursor() const { return m_cursor; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool denied() const { return m_denied; }
    bool metaFailed() const { return m_metaFailed; }
    const std::optional<QString>& listError() const { return m_listError; }
    const std::optional<QString>& moreError() const { return m_moreError; }
    const std::exception_ptr& failure() const { return m_failure; }
    bool mayCreate() const { return m_meta && m_meta->may(QStringLiteral("save")); }

    void selectTab(int tab);
    void reload() { launch(load(false)); }
    void more();
    void open(const QString& bcastid) { launch(openTask(bcastid)); }
    void create() { launch(createTask()); }

    QCoro::Task<> startTask();
    QCoro::Task<> load(bool more);
    QCoro::Task<> openTask(QString bcastid);
    QCoro::Task<> createTask();

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopBcastListPorts m_ports;
    std::optional<BcastMeta> m_meta;
    int m_tab = 0;
    QList<BcastListItem> m_rows;
    QString m_cursor;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_denied = false;
    bool m_metaFailed = false;
    std::optional<QString> m_listError;
    std::optional<QString> m_moreError;
    std::exception_ptr m_failure;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
