/*
 * Builds the device policy editor, the read-only registration editor and the registration's detail
 * view. The two editors give FlowFormFrame their inputs through buildInputs(); the policy one
 * hands its texts to checkAdminDevicePolicy and shows the errors it returns. The view rebuilds its
 * whole body on each change and tells the host separately, through gate(), whether approval is
 * held. m_confirmed outlives the rebuilt checkbox and is the state both work from.
 */
#include "features/flow/forms/ui/admin_device_forms_ui.h"

#include "core/translator.h"
#include "features/flow/forms/ui/form_parts.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_key_fingerprint.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

AdminDevicePolicyForm::AdminDevicePolicyForm(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent) {
    // Called here and not left to the base constructor, where a virtual call would not reach this
    // class's buildInputs().
    rebuild();
}

QList<QWidget*> AdminDevicePolicyForm::buildInputs() {
    QList<QWidget*> out;
    out << formNotice(zk::tr(QStringLiteral("flow_adp_note")), QStringLiteral("adp_note"));
    // The key "_" carries an error about the form as a whole, so it gets a notice above the
    // fields.
    if (const QString e = errorOf(QStringLiteral("_")); !e.isEmpty())
        out << formNotice(e, QStringLiteral("adp_empty"), true, AppIcon::warning);
    for (const AdminDevicePolicyField& f : adminDevicePolicyFields()) {
        const QString key = QString::fromLatin1(f.key);
        // Built only for the arguments the frame fills in for this key. They are copied before the
        // widget is deleted, then given the hint and used for the real field.
        AppTextField* field = textField({.key = key, .valueKey = "adp_" + key, .labelKey = "flow_adp_" + key, .keys = FlowKeys::digits});
        AppTextFieldArgs a = field->args();
        delete field;
        a.hint = zk::tr(QStringLiteral("flow_adp_hint"), {{QStringLiteral("d"), QString::number(f.def)},
                                                           {QStringLiteral("lo"), QString::number(f.lo)},
                                                           {QStringLiteral("hi"), QString::number(f.hi)}});
        // Kept as typed, a fifth digit too: the range check refuses it rather than the field cutting 12000 to 1200.
        auto* w = new AppTextField(std::move(a));
        // This widget does not come from textField(), so its name, input hints and busy state are
        // set here.
        w->setObjectName("adp_" + key);
        if (QLineEdit* edit = w->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
        w->setEnabled(!busy());
        out << w;
    }
    out << textField({.key = "reason", .valueKey = "adp_reason", .labelKey = "flow_adp_reason", .maxLength = 200,
                      .minLines = 2, .maxLines = 4});
    return out;
}

std::optional<Json> AdminDevicePolicyForm::collect() {
    QMap<QString, QString> texts;
    // The policy keys serve as field names, text keys and object name suffixes alike, so a new
    // policy entry needs no change here.
    for (const AdminDevicePolicyField& f : adminDevicePolicyFields())
        texts.insert(QString::fromLatin1(f.key), trimmedText(QString::fromLatin1(f.key)));
    const FormCheck r = checkAdminDevicePolicy(texts, trimmedText(QStringLiteral("reason")));
    QHash<QString, QString> errors;
    for (auto it = r.errors.begin(); it != r.errors.end(); ++it) errors.insert(it.key(), it.value());
    // Runs on success as well, with an empty map; r.data is then what the caller gets.
    showErrors(errors);
    return r.data;
}

AdminDeviceRegReadOnly::AdminDeviceRegReadOnly(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent) {
    rebuild();
}

QList<QWidget*> AdminDeviceRegReadOnly::buildInputs() {
    return {formNotice(zk::tr(QStringLiteral("flow_adr_readonly")), QStringLiteral("adr_readonly"))};
}

AdminDeviceRegView::AdminDeviceRegView(const FlowDetail& detail, FlowDetailHost& host, QWidget* parent)
    : QWidget(parent), m_detail(detail), m_host(host) {
    // The layout must exist before build(), which ends by adding the body to it.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    build();
    gate();
}

AdminDeviceRegView::~AdminDeviceRegView() = default;

void AdminDeviceRegView::setDetail(const FlowDetail& detail) {
    // Compared before m_detail is overwritten. A tick vouches for one version only, so going from
    // version 3 to 4 drops it, while a reread of 3 keeps it.
    const bool newer = detail.ver != m_detail.ver;
    m_detail = detail;
    if (newer) m_confirmed = false;
    build();
    // On the same version the tick has not moved, so only the body is redrawn.
    if (newer) gate();
}

void AdminDeviceRegView::setConfirmed(bool on) {
    m_confirmed = on;
    build();
    gate();
}

// Both are needed: the right to approve and an instance in state 1. Otherwise there is no checkbox
// and no gate.
bool AdminDeviceRegView::canApprove() const { return m_detail.can(QStringLiteral("approve")) && m_detail.state == 1; }

void AdminDeviceRegView::gate() {
    // Decided now and carried by value into the timer call; an empty optional tells the host that
    // this view holds nothing back.
    const std::optional<FlowApproveGate> g =
        canApprove() && !m_confirmed ? std::optional<FlowApproveGate>(adminDeviceRegGate()) : std::nullopt;
    QPointer<AdminDeviceRegView> self(this);
    // Deferred to the event loop so the host is not called from inside this view's constructor or
    // a checkbox signal. With this as context, the call is dropped if the view dies first.
    QTimer::singleShot(0, this, [self, g] {
        if (self) self->m_host.setApproveGate(g);
    });
}

void AdminDeviceRegView::build() {
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        // Deleted later, not at once, because build() can be running inside the toggled signal of
        // a checkbox in this very body.
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const Json device = m_detail.formData(QStringLiteral("device"));
    // The type is tested first because value() with a bool default throws when the member has
    // another type.
    if (device.value("renew", Json()).is_boolean() && device.value("renew", false)) {
        col->addSpacing(16);
        col->addWidget(formNotice(zk::tr(QStringLiteral("sys_dev_renew_note")), QStringLiteral("adr_renew_note"), true,
                                  AppIcon::warning));
    }
    // The translated title is the fallback; the first form with code "device" replaces it with its
    // own name.
    QString title = zk::tr(QStringLiteral("sys_dev_info"));
    for (const FlowForm& f : m_detail.forms) {
        if (f.code == QLatin1String("device")) {
            title = f.name;
            break;
        }
    }
    col->addWidget(new AppFormSection(title));
    // The row list takes the widget maker as a function, so it need not know the fingerprint
    // widget.
    col->addWidget(formRowsCard(adminDeviceRegFields(device, [](const QString& fp, QWidget* parent) -> QWidget* {
                                    return new AppKeyFingerprint(fp, parent);
                                }),
                                QStringLiteral("adr_fields")));
    if (canApprove()) {
        col->addSpacing(16);
        col->addWidget(formNotice(zk::tr(QStringLiteral("sys_dev_verify_note")), QStringLiteral("adr_verify_note")));
        col->addSpacing(8);
        auto* box = new QCheckBox(zk::tr(QStringLiteral("sys_dev_checked")));
        box->setObjectName(QStringLiteral("sys_dev_checked"));
        // Set before the connect below, otherwise restoring a tick would emit toggled and start
        // another rebuild.
        box->setChecked(m_confirmed);
        QFont font = box->font();
        font.setPointSizeF(KitTextScale::points(14));
        box->setFont(font);
        connect(box, &QCheckBox::toggled, this, [this](bool on) { setConfirmed(on); });
        col->addWidget(new AppFormCard({box}));
    }
    layout()->addWidget(m_body);
}

}  // namespace zk
