#include "features/flow/forms/admin_device_forms.h"

#include "core/translator.h"
#include "features/flow/forms/flow_form_values.h"
#include "models/staff/admin/sys_role.h"
#include "models/staff/admin/sys_state_labels.h"
#include "models/flow/common/flow_read.h"

namespace zk {

namespace admin_device_detail {

QString n(int v) { return QString::number(v); }

}  // namespace admin_device_detail

const QList<AdminDevicePolicyField>& adminDevicePolicyFields() {
    static const QList<AdminDevicePolicyField> all = {
        {"web_idle_days", 14, 1, 60},   {"web_max_days", 90, 7, 365}, {"native_idle_days", 90, 7, 365},
        {"sig_window_sec", 60, 15, 120}, {"req_ttl_hours", 24, 1, 72}, {"req_daily", 5, 1, 20},
        {"max_per_user", 5, 1, 20},
    };
    return all;
}

FormCheck checkAdminDevicePolicy(const QMap<QString, QString>& texts, const QString& reason) {
    using admin_device_detail::n;
    FormCheck out;
    Json data = Json::object();
    for (const AdminDevicePolicyField& f : adminDevicePolicyFields()) {
        const QString key = QString::fromLatin1(f.key);
        const QString t = texts.value(key).trimmed();
        if (t.isEmpty()) continue;
        const auto v = formIntOfText(t);
        if (!v || *v < f.lo || *v > f.hi) {
            out.errors.insert(key, tr(QStringLiteral("flow_adp_err_range"),
                                      {{QStringLiteral("lo"), n(f.lo)}, {QStringLiteral("hi"), n(f.hi)}}));
        } else {
            data[f.key] = *v;
        }
    }
    if (data.empty() && out.errors.isEmpty()) out.errors.insert(QStringLiteral("_"), tr(QStringLiteral("flow_adp_err_empty")));
    const QString r = reason.trimmed();
    if (r.isEmpty() || codePointCount(r) > 200) out.errors.insert(QStringLiteral("reason"), tr(QStringLiteral("flow_adp_err_reason")));
    if (out.errors.isEmpty()) {
        data["reason"] = r.toStdString();
        out.data = std::move(data);
    }
    return out;
}

QList<FlowField> adminDevicePolicyView(const Json& data) {
    using admin_device_detail::n;
    QList<FlowField> rows;
    for (const AdminDevicePolicyField& f : adminDevicePolicyFields()) {
        if (!data.is_object() || !data.contains(f.key) || data.at(f.key).is_null()) continue;
        rows.append({tr(QStringLiteral("flow_adp_") + QString::fromLatin1(f.key)),
                     tr(QStringLiteral("flow_adp_view"),
                        {{QStringLiteral("v"), flowText(data, f.key)}, {QStringLiteral("d"), n(f.def)}})});
    }
    rows.append({tr(QStringLiteral("flow_adp_reason")), flowText(data, "reason"), true});
    return rows;
}

FlowApproveGate adminDeviceRegGate() {
    return FlowApproveGate{tr(QStringLiteral("flow_adr_gate")), false, QStringLiteral("adr_gate")};
}

QString adminDeviceTypeKey(qint64 type) {
    static const char* const keys[] = {"dev_browser", "dev_mobile", "dev_pc",  "dev_tablet",
                                       "dev_tv",      "dev_wearable", "dev_car", "dev_iot"};
    return type >= 1 && type <= 8 ? QString::fromLatin1(keys[type - 1]) : QStringLiteral("dev_unknown");
}

QList<FlowField> adminDeviceRegFields(const Json& data,
                                      const std::function<QWidget*(const QString& fp, QWidget* parent)>& fingerprint) {
    namespace r = flow_read;
    const auto t = [&data](const char* key) { return r::text(data, key).trimmed(); };
    const auto label = [](const char* key) { return tr(QString::fromLatin1(key)); };
    QList<FlowField> rows;
    if (!t("sn").isEmpty()) rows.append({label("sys_dev_account"), t("sn"), false, true});
    rows.append({label("sys_dev_name"), t("devname")});
    rows.append({label("sys_dev_platform"), t("platform")});
    rows.append({label("sys_dev_devtype"), tr(adminDeviceTypeKey(r::integer(data, "devicetype")))});
    const qint64 kind = r::integer(data, "kind");
    rows.append({label("sys_dev_kind"), adminKindLabel(kind)});
    if (kind == 3)
        rows.append({label("sys_dev_persisted"), label(r::flag(data, "persisted") ? "sys_dev_yes" : "sys_dev_no")});
    rows.append({label("sys_dev_req_ip"), t("ip"), false, true});
    if (r::flag(data, "renew")) rows.append({label("sys_dev_dev_last_ip"), t("dev_last_ip"), false, true});
    rows.append({label("sys_dev_req_expire"), fmtTime(r::time(data, "expire_time"))});
    FlowField fp{label("sys_dev_fp"), t("fp"), false, true};
    if (fingerprint && !fp.value.isEmpty()) {
        const QString value = fp.value;
        fp.child = [fingerprint, value](QWidget* parent) { return fingerprint(value, parent); };
    }
    rows.append(fp);
    return rows;
}

}  // namespace zk
