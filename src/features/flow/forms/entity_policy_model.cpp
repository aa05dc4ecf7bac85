/*
 * Loads the entity policy and holds what the requester edits until collect hands it to
 * checkEntityPolicy. start asks for the dictionary and calls load, whose coroutine run stores the
 * policy and, the first time only, fills the initial texts. Saved values of an earlier request
 * take precedence over the policy for texts and switches alike. Switches are made lazily by
 * shopOpen, so the order of calls matters there. State changes are announced by one signal,
 * changed, after which a view reads the getters again.
 */
#include "features/flow/forms/entity_policy_model.h"

#include "core/json.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/flow/forms/entity_forms.h"
#include "features/flow/forms/flow_form_values.h"
#include "repositories/staff/admin/admin_entity_api.h"
#include "widgets/dict_service.h"

namespace zk {

namespace entity_policy_detail {

// The reference points into map or at a shared null, so map must stay alive while it is used.
const Json& at(const Json& map, const char* key) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

QString daysText(const std::optional<QList<qint64>>& days) {
    // No list and an empty list both give empty text. The separator ", " is one that
    // parseRemindDays splits at, so unedited text can be parsed again.
    if (!days) return {};
    QStringList out;
    for (qint64 d : *days) out.append(QString::number(d));
    return out.join(QStringLiteral(", "));
}

// The earlier request's shop-open switches that are booleans.
QMap<QString, bool> initOpen(const Json& init) {
    QMap<QString, bool> out;
    // A missing "require" yields null, and looking up in null yields null again, so one check
    // covers both levels.
    const Json& open = at(at(init, "require"), "shop_open");
    if (!open.is_object()) return out;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it.value().is_boolean()) out.insert(toQString(it.key()), it.value().get<bool>());
    }
    return out;
}

}  // namespace entity_policy_detail

EntityPolicyModel::EntityPolicyModel(const Json& initial, std::shared_ptr<AdminEntityApi> api, DictService* dicts,
                                     QObject* parent)
    : QObject(parent), m_initial(initial.is_object() ? initial : Json::object()), m_api(std::move(api)), m_dicts(dicts) {
    // Reads from the member, not the parameter, so "set" is found only if the initial data was an
    // object.
    const Json& set = entity_policy_detail::at(m_initial, "set");
    m_init = set.is_object() ? set : Json::object();
}

// Ends the token that run tests after its wait, so a late reply does not touch the destroyed
// members.
EntityPolicyModel::~EntityPolicyModel() { m_live.kill(); }

void EntityPolicyModel::start() {
    // Runs on its own; the policy load below does not wait for the dictionary.
    if (m_dicts) runDetached(m_dicts->load(QStringLiteral("entity_doc")), QStringLiteral("entity policy kinds"));
    load();
}

void EntityPolicyModel::load() {
    // Clearing the old error first makes loading() true again during a retry, as long as no policy
    // was loaded before.
    if (m_loadError) {
        m_loadError.reset();
        Q_EMIT changed();
    }
    runDetached(run(), QStringLiteral("entity policy load"));
}

QCoro::Task<> EntityPolicyModel::run() {
    namespace d = entity_policy_detail;
    const std::weak_ptr<int> alive = m_live.token();
    // The coroutine keeps its own share of the api, so the object lasts through the call even if
    // this model goes away meanwhile.
    std::shared_ptr<AdminEntityApi> api = m_api;
    std::optional<Reply<AdminEntityConfig>> reply;
    if (api) reply = co_await api->config();
    // Must come before any use of a member, because the model may have been destroyed during the
    // wait.
    if (alive.expired()) co_return;
    // No reply means there was no api, which gets the general text. A policy from an earlier load
    // is kept on failure.
    if (!reply || !reply->ok()) {
        m_loadError = reply ? adminEntityErrorText(reply->result) : zk::tr(QStringLiteral("msg_load_failed"));
        Q_EMIT changed();
        co_return;
    }
    m_policy = *reply->value;
    // Set once, so a later load replaces the policy but leaves the first texts alone.
    if (!m_filled) {
        m_filled = true;
        for (const EntityPolicyNumber& f : entityPolicyNumbers()) {
            const Json& mine = d::at(m_init, f.key);
            const Json& now = d::at(m_policy->value, f.key);
            // If the request saved 5 and the policy has 3, the field starts with 5; without a
            // saved value it starts with 3.
            m_numbers.insert(QString::fromLatin1(f.key), flowText(mine.is_null() ? now : mine));
        }
        auto days = entityPolicyIntListOf(d::at(m_init, "remind_days"));
        // The policy's days are used when the saved list is absent or unreadable. A saved empty
        // list counts as a list and gives empty text.
        if (!days) days = entityPolicyIntListOf(d::at(m_policy->value, "remind_days"));
        m_remind = d::daysText(days);
    }
    Q_EMIT changed();
}

QString EntityPolicyModel::initialReason() const { return flowText(m_initial, "reason"); }

qint64 EntityPolicyModel::entitiesPerPerson() const {
    if (!m_policy) return 0;
    return entityPolicyIntOf(entity_policy_detail::at(m_policy->value, "entities_per_person")).value_or(0);
}

// Returns the kinds in numeric order and adds a switch to m_open for each one not seen before,
// which is why it is not const. Call it once the policy is loaded: a switch made earlier starts
// from the saved request or true and keeps that value when the policy arrives.
QList<QPair<QString, bool>> EntityPolicyModel::shopOpen() {
    const QMap<QString, bool> mine = entity_policy_detail::initOpen(m_init);
    const QMap<QString, bool> now = m_policy ? m_policy->shopOpen() : QMap<QString, bool>();
    QStringList keys = now.keys();
    for (const QString& k : mine.keys()) keys.append(k);
    const QStringList kinds = entityPolicyNatures(keys, m_dicts);
    QList<QPair<QString, bool>> out;
    for (const QString& k : kinds) {
        bool found = false;
        for (const auto& [kind, on] : m_open) {
            if (kind == k) {
                out.append({kind, on});
                found = true;
            }
        }
        if (!found) {
            // The saved request decides first, then the policy, and a kind known to neither starts
            // open.
            const bool on = mine.contains(k) ? mine.value(k) : now.value(k, true);
            m_open.append({k, on});
            out.append({k, on});
        }
    }
    return out;
}

void EntityPolicyModel::setShopOpen(const QString& kind, bool on) {
    // Only a kind that shopOpen has already listed has an entry; for another kind nothing is
    // stored, though changed is still emitted.
    for (auto& entry : m_open) {
        if (entry.first == kind) entry.second = on;
    }
    Q_EMIT changed();
}

FormCheck EntityPolicyModel::collect(const QMap<QString, QString>& numbers, const QString& remind, const QString& reason) {
    const QList<QPair<QString, bool>> open = m_policy ? shopOpen() : QList<QPair<QString, bool>>();
    // Without a policy the check gets null and returns just its "_" error. The errors replace
    // those of the previous collect, also when there are none.
    FormCheck out = checkEntityPolicy(m_policy ? &*m_policy : nullptr, {numbers, remind, open, reason});
    m_errors = out.errors;
    Q_EMIT changed();
    return out;
}

}  // namespace zk
