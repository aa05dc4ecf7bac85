/*
 * Decides what an approver sees of a dictionary's flag changes and tells the view through changed.
 * With a filed list, start finishes at once; otherwise load resets the state and run fetches the
 * present dictionary, whose version and items shown and changes then compare with the request.
 */
#include "features/flow/forms/dict_flags_diff_model.h"

#include "core/uncaught_error.h"
#include "features/flow/forms/dict_flags_forms.h"
#include "features/flow/forms/flow_form_values.h"
#include "repositories/staff/admin/admin_repository.h"

namespace zk {

DictFlagsDiffModel::DictFlagsDiffModel(QString dict, QString base, Json data, std::optional<QList<DictFlagChange>> ready,
                                       std::shared_ptr<AdminRepository> repo, QObject* parent)
    : QObject(parent),
      m_dict(std::move(dict)),
      m_base(std::move(base)),
      m_data(std::move(data)),
      m_ready(std::move(ready)),
      m_repo(std::move(repo)) {}

// Expires the token held by a run still waiting, so it ends without touching this object.
DictFlagsDiffModel::~DictFlagsDiffModel() { m_live.kill(); }

void DictFlagsDiffModel::start() {
    if (m_ready) {
        m_loading = false;
        Q_EMIT changed();
        return;
    }
    load();
}

void DictFlagsDiffModel::load() {
    m_loading = true;
    m_hasFailed = false;
    m_failed = Result();
    Q_EMIT changed();
    runDetached(run(), QStringLiteral("dictionary flags diff"));
}

QCoro::Task<> DictFlagsDiffModel::run() {
    const std::weak_ptr<int> alive = m_live.token();
    std::shared_ptr<AdminRepository> repo = m_repo;
    Result r;
    // Without a repository r keeps its default value, which the check below treats as a failed
    // load.
    if (repo) r = co_await repo->dictDetail(m_dict);
    // The model may have been destroyed during the wait, so no member may be used before this
    // check.
    if (alive.expired()) co_return;
    m_loading = false;
    if (r.isSuccess() && r.value() && r.value()->is_object()) {
        m_version = flowText(*r.value(), "version");
        m_items = dictFlagsItemsOf(r.value()->value("data", Json()));
    } else {
        m_hasFailed = true;
        m_failed = r;
    }
    Q_EMIT changed();
}

DictFlagsDiffModel::Shown DictFlagsDiffModel::shown() const {
    if (m_ready) return Shown::ready;
    if (m_loading) return Shown::loading;
    if (m_hasFailed) return Shown::failed;
    // If the base is "7" and the dictionary is now "8", an empty difference means the flags are
    // already in place, and any remaining one means the request is stale.
    if (m_version != m_base) return changes().isEmpty() ? Shown::applied : Shown::stale;
    return Shown::ready;
}

QList<DictFlagChange> DictFlagsDiffModel::changes() const {
    if (m_ready) return *m_ready;
    return dictFlagsDiff(m_items, dictFlagsItemsOf(m_data));
}

}  // namespace zk
