/*
 * Checks the login unlock request and lays out its saved data as rows. checkLoginUnlock turns
 * typed input into either errors or data, never both; loginUnlockView later reads such data
 * leniently, so odd values still show as text. Both rest on the kinds 0 to 4, where only 4
 * involves a device.
 */
#include "features/flow/forms/login_unlock_forms.h"

#include "core/translator.h"
#include "features/flow/forms/flow_form_values.h"

namespace zk {

QString lockKindLabel(qint64 kind) {
    switch (kind) {
    case 1: return tr(QStringLiteral("sys_lock_login_pwd"));
    case 2: return tr(QStringLiteral("sys_lock_trading_pwd"));
    case 3: return tr(QStringLiteral("sys_lock_wallet_login"));
    default: return QStringLiteral("#") + QString::number(kind);
    }
}

QString unlockKindLabel(qint64 kind) {
    // Adds the two kinds that are not locks; 1 to 3 pass through, and an unknown 7 comes out as
    // "#7".
    if (kind == 0) return tr(QStringLiteral("flow_unl_kind_all"));
    if (kind == 4) return tr(QStringLiteral("flow_unl_kind_device"));
    return lockKindLabel(kind);
}

int loginUnlockKindOf(const Json& value) {
    const auto k = formIntOf(value);
    // Saved 3, "3" and 3.9 all give 3; null, "x" and 5 give -1.
    return k && *k >= 0 && *k <= 4 ? static_cast<int>(*k) : -1;
}

FormCheck checkLoginUnlock(const LoginUnlockInput& in) {
    FormCheck out;
    const auto sn = formIntOfText(in.sn);
    const auto devidx = formIntOfText(in.devidx);
    const QString reason = in.reason.trimmed();
    if (!sn || *sn < 1) out.errors.insert(QStringLiteral("sn"), zk::tr(QStringLiteral("flow_unl_err_sn")));
    if (in.kind < 0 || in.kind > 4) out.errors.insert(QStringLiteral("kind"), zk::tr(QStringLiteral("flow_unl_err_kind")));
    // The index is judged only for kind 4, so text left in the field under another kind cannot
    // block the form. Index 0 is valid.
    if (in.kind == 4 && (!devidx || *devidx < 0))
        out.errors.insert(QStringLiteral("devidx"), zk::tr(QStringLiteral("flow_unl_err_devidx")));
    if (reason.isEmpty() || codePointCount(reason) > 200)
        out.errors.insert(QStringLiteral("reason"), zk::tr(QStringLiteral("flow_unl_err_reason")));
    // Past this return sn holds a value, and for kind 4 devidx does too, which makes the
    // dereferences below valid.
    if (!out.errors.isEmpty()) return out;
    Json data{{"sn", *sn}, {"kind", in.kind}};
    if (in.kind == 4) data["devidx"] = *devidx;
    data["reason"] = reason.toStdString();
    out.data = std::move(data);
    return out;
}

QList<FlowField> loginUnlockView(const Json& data) {
    QList<FlowField> rows;
    rows.append({tr(QStringLiteral("flow_unl_sn")), flowText(data, "sn"), false, true});
    const int kind = loginUnlockKindOf(data.is_object() ? data.value("kind", Json()) : Json());
    // A kind outside 0 to 4 is shown as it was saved.
    rows.append({tr(QStringLiteral("flow_unl_kind")), kind >= 0 ? unlockKindLabel(kind) : flowText(data, "kind")});
    if (kind == 4) {
        QStringList device;
        for (const char* key : {"devname", "devmask"}) {
            const QString t = flowText(data, key).trimmed();
            if (!t.isEmpty()) device.append(t);
        }
        // Name and mask are joined when present, as in "name · mask"; the bare index appears only
        // when both are blank.
        if (!device.isEmpty()) {
            rows.append({tr(QStringLiteral("flow_unl_device")), device.join(QStringLiteral(" · "))});
        } else {
            rows.append({tr(QStringLiteral("flow_unl_devidx")), flowText(data, "devidx")});
        }
    }
    rows.append({tr(QStringLiteral("flow_unl_reason")), flowText(data, "reason"), true});
    return rows;
}

}  // namespace zk
