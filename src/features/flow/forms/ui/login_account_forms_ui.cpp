/*
 * Two request forms built on the shared frame: one to unlock a login, one to restore an account.
 * Each constructor sets its own state and then calls rebuild(), which needs that state in
 * buildInputs(). collect() runs the trimmed texts through the form's check, shows the errors and
 * returns the data the check gave, if any.
 */
#include "features/flow/forms/ui/login_account_forms_ui.h"

#include "core/translator.h"
#include "features/flow/forms/account_unfreeze_forms.h"
#include "features/flow/forms/login_unlock_forms.h"
#include "widgets/ui/app_text_field.h"

namespace zk {

namespace login_account_ui_detail {

// Copies the texts unchanged from the check's QMap into the QHash that showErrors() takes; no
// lookup is done here.
QHash<QString, QString> translated(const QMap<QString, QString>& keys) {
    QHash<QString, QString> out;
    for (auto it = keys.begin(); it != keys.end(); ++it) out.insert(it.key(), it.value());
    return out;
}

}  // namespace login_account_ui_detail

LoginUnlockForm::LoginUnlockForm(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent) {
    // Written with this-> because the constructor's parameter hides the method of the same name. A
    // missing "kind" is passed on as a null Json.
    m_kind = loginUnlockKindOf(this->initial().value("kind", Json()));
    rebuild();
}

// Runs from inside the select field's own change callback, and rebuilds because the device input
// depends on the kind.
void LoginUnlockForm::setKind(int kind) {
    m_kind = kind;
    rebuild();
}

QList<QWidget*> LoginUnlockForm::buildInputs() {
    QList<QWidget*> out;
    out << textField({.key = "sn", .valueKey = "unl_sn", .labelKey = "flow_unl_sn", .hintKey = "sn_input_hint",
                      .icon = AppIcon::person, .keys = FlowKeys::digits});
    AppSelectFieldArgs<int> kind;
    for (int k = 0; k <= 4; ++k) kind.options.push_back({k, unlockKindLabel(k)});
    // A negative kind means none is chosen, so the field is left without a value.
    if (m_kind >= 0) kind.value = m_kind;
    kind.onChanged = [this](const int& v) { setKind(v); };
    kind.label = zk::tr(QStringLiteral("flow_unl_kind"));
    kind.icon = AppIcon::lock;
    kind.keyPrefix = QStringLiteral("unl_kind_");
    kind.errorKey = QStringLiteral("unl_kind_error");
    out << selectField(std::move(kind), QStringLiteral("kind"));
    // Only kind 4 shows this input. Text typed in it stays in its controller when another kind is
    // picked, and is there again on return.
    if (m_kind == 4)
        out << textField({.key = "devidx", .valueKey = "unl_devidx", .labelKey = "flow_unl_devidx", .icon = AppIcon::devices,
                          .keys = FlowKeys::digits});
    out << textField({.key = "reason", .valueKey = "unl_reason", .labelKey = "flow_unl_reason", .icon = AppIcon::feedback,
                      .maxLength = 200, .minLines = 2, .maxLines = 4});
    return out;
}

std::optional<Json> LoginUnlockForm::collect() {
    // The device text is passed for each kind, shown or not; input() makes its controller if the
    // field was never built.
    const FormCheck r = checkLoginUnlock({trimmedText(QStringLiteral("sn")), m_kind, trimmedText(QStringLiteral("devidx")),
                                          trimmedText(QStringLiteral("reason"))});
    // Called after a passing check too, so that errors from an earlier try are replaced.
    showErrors(login_account_ui_detail::translated(r.errors));
    return r.data;
}

AccountRestoreForm::AccountRestoreForm(const QString& key, const Json& initial, bool busy, QString prefix, QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent), m_p(std::move(prefix)) {
    rebuild();
}

QList<QWidget*> AccountRestoreForm::buildInputs() {
    // The prefix "unb" picks its own labels and any other prefix gets the "flow_unf" ones. The
    // object names take the prefix as it is.
    const bool unb = m_p == QLatin1String("unb");
    return {textField({.key = "sn", .valueKey = m_p + "_sn",
                       .labelKey = unb ? QStringLiteral("flow_unb_sn") : QStringLiteral("flow_unf_sn"),
                       .hintKey = "sn_input_hint", .icon = AppIcon::person, .keys = FlowKeys::digits}),
            textField({.key = "reason", .valueKey = m_p + "_reason",
                       .labelKey = unb ? QStringLiteral("flow_unb_reason") : QStringLiteral("flow_unf_reason"),
                       .maxLength = 200, .minLines = 2, .maxLines = 4})};
}

std::optional<Json> AccountRestoreForm::collect() {
    // The prefix goes to the check as well, so one class serves both kinds of restore request.
    const FormCheck r = checkAccountRestore(m_p, trimmedText(QStringLiteral("sn")), trimmedText(QStringLiteral("reason")));
    showErrors(login_account_ui_detail::translated(r.errors));
    return r.data;
}

}  // namespace zk
