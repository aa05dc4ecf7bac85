// The legal-entity and identity (KYC) requests: the reject and revoke codes,
// the kind names, the revoke request's check and rows, and the entity
// policy's numbers, reminder days, kinds, check and rows.
#pragma once

#include "core/json.h"
#include "features/flow/forms/form_value_rules.h"
#include "models/staff/admin/admin_entity_records.h"
#include "services/flow/engine/flow_registries.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

class DictService;

// 1 to 6 "admin_kyc_reject_<n>" translated; else the code in decimal.
QString kycRejectCodeLabel(int code);
// 6 "admin_kyc_redo_face", else "admin_kyc_redo_doc"; translated.
QString kycRejectRedoText(int code);
// 1 to 9 "entity_reject_<n>" translated; none else (the engine's "flow_reject_code_n").
std::optional<QString> entityRejectCodeLabel(int code);
// 1 to 4 "entity_revoke_code_<n>" translated; else the code in decimal.
QString entityRevokeCodeLabel(qint64 code);
// The name of the first top-level item of "entity_doc" flagged "type:<n>";
// else "entity_kind_n" with n. dicts may be null.
QString entityKindName(qint64 kind, const DictService* dicts);

// 1 to 20 digits without a leading zero.
bool entitySnOk(const QString& sn);
// The masked registration number without its leading run of masks and blanks.
QString entityRegnoTail(const QString& mask);
// The option text of a line: its kind's name, " · ", the masked name.
QString entityLineLabel(const AdminEntityLine& line, const DictService* dicts);
// A revoke's code from saved data: 1 to 4, else none.
std::optional<int> entityRevokeCodeOf(const Json& value);

QList<FlowField> entityRevokeView(const Json& data);

struct EntityPolicyNumber {
    const char* key;
    int def;
    int lo;
    int hi;
};
const QList<EntityPolicyNumber>& entityPolicyNumbers();

// 1 to 3 days from 1 to 365, strictly decreasing, split at commas (also
// full-width and ideographic) and blanks; none otherwise.
std::optional<QList<int>> parseRemindDays(const QString& text);
// The kinds "entity_doc" names (flags "type:<n>") and every key that is a
// kind, without duplicates, by numeric value.
QStringList entityPolicyNatures(const QStringList& keys, const DictService* dicts);
// An integer, or a number whose value is whole; none else.
std::optional<qint64> entityPolicyIntOf(const Json& value);
std::optional<QList<qint64>> entityPolicyIntListOf(const Json& value);

struct EntityPolicyInput {
    QMap<QString, QString> numbers;  // key → field text
    QString remindDays;
    QList<QPair<QString, bool>> shopOpen;  // the kinds shown, in order
    QString reason;
};
// Errors are ready texts under a number key, "remind_days", "reason" or "_";
// policy none gives only "_" = "entpol_err_noconfig". Data {"set", "reason"}.
FormCheck checkEntityPolicy(const AdminEntityConfig* policy, const EntityPolicyInput& in);

QList<FlowField> entityPolicyView(const Json& data, const DictService* dicts);

}  // namespace zk
