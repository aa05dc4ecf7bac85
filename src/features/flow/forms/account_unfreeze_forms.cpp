#include "features/flow/forms/account_unfreeze_forms.h"

#include "core/translator.h"
#include "features/flow/forms/flow_form_values.h"
#include "models/staff/admin/sys_state_labels.h"

namespace zk {

QString restorePrevLabel(qint64 state) {
    if (state == 0) return tr(QStringLiteral("flow_unf_prev_none"));
    if (state == 4) return tr(QStringLiteral("flow_unf_prev_pending"));
    return userStateLabel(state);
}

FormCheck checkAccountRestore(const QString& prefix, const QString& sn, const QString& reason) {
    FormCheck out;
    const bool unb = prefix == QLatin1String("unb");
    const auto n = formIntOfText(sn);
    const QString r = reason.trimmed();
    if (!n || *n < 1) out.errors.insert(QStringLiteral("sn"), tr(unb ? QStringLiteral("flow_unb_err_sn") : QStringLiteral("flow_unf_err_sn")));
    if (r.isEmpty() || codePointCount(r) > 200)
        out.errors.insert(QStringLiteral("reason"), tr(unb ? QStringLiteral("flow_unb_err_reason") : QStringLiteral("flow_unf_err_reason")));
    if (out.errors.isEmpty()) out.data = Json{{"sn", *n}, {"reason", r.toStdString()}};
    return out;
}

std::function<QList<FlowField>(const Json&)> accountRestoreView(const QString& prefix) {
    const bool unb = prefix == QLatin1String("unb");
    return [unb](const Json& data) {
        QList<FlowField> rows;
        rows.append({tr(unb ? QStringLiteral("flow_unb_sn") : QStringLiteral("flow_unf_sn")), flowText(data, "sn"), false, true});
        const Json prev = data.is_object() ? data.value("prevstate", Json()) : Json();
        // A number outside 64 bits is no state: no rows rather than a wrapped one.
        const std::optional<qint64> prevState = prev.is_number() ? formIntOf(prev) : std::nullopt;
        if (prevState) {
            const qint64 state = *prevState;
            rows.append({tr(QStringLiteral("flow_unf_prevstate")), restorePrevLabel(state)});
            rows.append({tr(QStringLiteral("flow_unf_after")),
                         tr(state == 2 ? QStringLiteral("sys_state_banned") : QStringLiteral("sys_state_active"))});
        }
        rows.append({tr(unb ? QStringLiteral("flow_unb_reason") : QStringLiteral("flow_unf_reason")), flowText(data, "reason"), true});
        return rows;
    };
}

}  // namespace zk
