// The state of an entity policy request: the policy in force (loaded once, a
// retry after a failure), the texts the requester edits (made once, on the
// first successful load, from the earlier request or else the policy, so a
// later load never overwrites what was typed), the shop-open switch of each
// entity kind and the errors of the last collect.
#pragma once

#include "core/async_util.h"
#include "features/flow/forms/form_value_rules.h"
#include "models/staff/admin/admin_entity_records.h"

#include <QObject>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class AdminEntityApi;
class DictService;

class EntityPolicyModel : public QObject {
    Q_OBJECT
public:
    // initial: the form's initial data ("set", "reason"). api may be null
    // (every load fails); dicts may be null (kinds come from the policy and the data).
    EntityPolicyModel(const Json& initial, std::shared_ptr<AdminEntityApi> api, DictService* dicts, QObject* parent = nullptr);
    ~EntityPolicyModel() override;

    // Asks "entity_doc" of the dictionaries and loads the policy.
    void start();
    void load();

    const std::optional<AdminEntityConfig>& policy() const { return m_policy; }
    // The failed load's text; none while loading or loaded.
    const std::optional<QString>& loadError() const { return m_loadError; }
    bool loading() const { return !m_policy && !m_loadError; }

    // The first texts of the number fields and the remind days, once loaded.
    QString numberText(const QString& key) const { return m_numbers.value(key); }
    const QString& remindText() const { return m_remind; }
    QString initialReason() const;

    // The kinds shown, each with its switch (made at first sight, then only toggled).
    QList<QPair<QString, bool>> shopOpen();
    void setShopOpen(const QString& kind, bool on);
    // The policy's "entities_per_person", 0 when none.
    qint64 entitiesPerPerson() const;

    // Ready texts by field name ("_" for the whole form).
    const QMap<QString, QString>& errors() const { return m_errors; }
    FormCheck collect(const QMap<QString, QString>& numbers, const QString& remind, const QString& reason);

    DictService* dicts() const { return m_dicts; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> run();

    Json m_initial;
    Json m_init;  // the earlier request's "set"
    std::shared_ptr<AdminEntityApi> m_api;
    DictService* m_dicts;
    std::optional<AdminEntityConfig> m_policy;
    std::optional<QString> m_loadError;
    QMap<QString, QString> m_numbers;
    QString m_remind;
    bool m_filled = false;
    QList<QPair<QString, bool>> m_open;
    QMap<QString, QString> m_errors;
    Liveness m_live;
};

}  // namespace zk
