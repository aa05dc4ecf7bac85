// The server configuration list: every item in one call, grouped by category
// and filtered by the search text. A failed reload keeps the list shown.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/util/load_state.h"
#include "features/staff/sys_config/sys_config_rules.h"
#include "models/staff/admin/sys_config_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct SysConfigListDeps {
    std::function<QCoro::Task<Result>()> configs;
    // Opens the editor of an item; true when it wrote something.
    std::function<QCoro::Task<bool>(QString name)> open;
};

class SysConfigController : public BaseController {
    Q_OBJECT
public:
    explicit SysConfigController(SysConfigListDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<QList<SysConfigItem>>& items() const { return m_items; }
    const Rx<LoadState>& loadState() const { return m_loadState; }
    const Rx<QString>& query() const { return m_query; }
    void setQuery(const QString& q) { m_query.set(q); }
    const std::optional<Result>& lastResult() const { return m_lastResult; }
    QList<SysConfigGroup> grouped() const { return groupSysConfigs(m_items.get(), m_query.get()); }

    QCoro::Task<> load();
    void reload() { launch(load()); }
    // Opens an item and reloads when the editor wrote.
    QCoro::Task<> open(QString name);

private:
    SysConfigListDeps m_deps;
    Rx<QList<SysConfigItem>> m_items;
    Rx<LoadState> m_loadState{LoadState::loading};
    Rx<QString> m_query;
    std::optional<Result> m_lastResult;
};

}  // namespace zk
