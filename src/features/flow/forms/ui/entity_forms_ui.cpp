/*
 * Builds the bodies of two flow form editors and a plain card of rows from a review's saved data.
 * Each editor keeps its choices and loaded data in a model and its typed text in controllers got
 * from input(), so the widgets can be replaced freely. The model's changed signal leads to
 * showErrors, and buildInputs reads model and controllers afresh. Both constructors connect that
 * signal before they start a load, so an answer that comes at once is not missed. collect() hands
 * the trimmed texts to the model and returns the data it gives.
 */
#include "features/flow/forms/ui/entity_forms_ui.h"

#include "core/json.h"
#include "core/translator.h"
#include "features/flow/forms/entity_forms.h"
#include "features/flow/forms/entity_policy_model.h"
#include "features/flow/forms/entity_revoke_lookup.h"
#include "features/flow/forms/flow_form_values.h"
#include "features/flow/forms/ui/form_parts.h"
#include "widgets/dict_service.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zk {

namespace entity_forms_ui_detail {

QHash<QString, QString> translated(const QMap<QString, QString>& keys) {
    QHash<QString, QString> out;
    for (auto it = keys.begin(); it != keys.end(); ++it) out.insert(it.key(), it.value());
    return out;
}

QHash<QString, QString> asHash(const QMap<QString, QString>& texts) {
    QHash<QString, QString> out;
    for (auto it = texts.begin(); it != texts.end(); ++it) out.insert(it.key(), it.value());
    return out;
}

}  // namespace entity_forms_ui_detail

// Saved values go back in a fixed order: the code before the first body, so its select can show
// it, and the lookup of a saved number last, when the body stands.
EntityRevokeFormEditor::EntityRevokeFormEditor(const QString& key, const Json& initial, bool busy,
                                               std::shared_ptr<AdminEntityApi> api, DictService* dicts, QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent), m_lookup(new EntityRevokeLookup(std::move(api), this)), m_dicts(dicts) {
    connect(m_lookup, &EntityRevokeLookup::changed, this, [this] {
        // Typing over a looked-up number rebuilds the form; the typing goes on.
        auto* sn = findChild<AppTextField*>(QStringLiteral("entrv_sn"));
        // Read before showErrors, since the rebuild replaces the field and sn must not be touched
        // after it. The focus is then asked for through the controller, which does not go with the
        // widget.
        const bool typing = sn && sn->input() && sn->input()->hasFocus();
        showErrors(entity_forms_ui_detail::translated(m_lookup->fieldErrors()));
        if (typing) input(QStringLiteral("sn")).focusNode().requestFocus();
    });
    if (const auto code = entityRevokeCodeOf(this->initial().value("code", Json()))) m_lookup->chooseCode(*code);
    FormFieldController& sn = input(QStringLiteral("sn"));
    sn.controller().text().changes(this, [this](const QString& text) { m_lookup->snEdited(text); });
    rebuild();
    // A form opened with a saved number looks it up by itself and passes the saved lineid along;
    // lookupNow() passes the number alone. With an empty number nothing is asked.
    if (!trimmedText(QStringLiteral("sn")).isEmpty())
        m_lookup->lookup(trimmedText(QStringLiteral("sn")), flowText(this->initial(), "lineid"));
}

EntityRevokeFormEditor::~EntityRevokeFormEditor() = default;

void EntityRevokeFormEditor::lookupNow() { m_lookup->lookup(trimmedText(QStringLiteral("sn"))); }

// The body follows the lookup's state at the moment of the call. Between the button and the code
// comes nothing without a result, a warning when the result has no valid line, or the list of
// valid lines.
QList<QWidget*> EntityRevokeFormEditor::buildInputs() {
    QList<QWidget*> out;
    AppTextField* sn = textField({.key = "sn", .valueKey = "entrv_sn", .labelKey = "entrv_sn", .hintKey = "sn_input_hint",
                                  .maxLength = 20, .keys = FlowKeys::digits});
    if (m_lookup->error()) sn->setErrorText(*m_lookup->error());
    out << sn;
    if (auto* edit = sn->lineEdit()) connect(edit, &QLineEdit::returnPressed, this, [this] { lookupNow(); });
    QWidget* button;
    // While a lookup runs the spinner takes the button's place. Both get the same object name
    // after the branch, so a search by name finds whichever is there.
    if (m_lookup->looking()) {
        button = new AppInlineSpinner();
    } else {
        auto* b = new QPushButton(zk::tr(QStringLiteral("entrv_lookup")));
        b->setEnabled(!busy());
        connect(b, &QPushButton::clicked, this, [this] { lookupNow(); });
        button = b;
    }
    button->setObjectName(QStringLiteral("entrv_lookup"));
    out << button;
    if (const auto& result = m_lookup->result()) {
        const QList<AdminEntityLine> valid = result->valid();
        if (valid.isEmpty()) {
            out << formNotice(zk::tr(QStringLiteral("entrv_no_line")), QStringLiteral("entrv_no_line"), true, AppIcon::warning);
        } else {
            AppSelectFieldArgs<QString> line;
            for (const AdminEntityLine& l : valid)
                line.options.push_back({l.lineid, entityLineLabel(l, m_dicts),
                                        zk::tr(QStringLiteral("entrv_regno_tail"), {{QStringLiteral("t"), entityRegnoTail(l.regnoMask)}})});
            line.value = m_lookup->chosenLine();
            line.onChanged = [this](const QString& v) { m_lookup->chooseLine(v); };
            line.label = zk::tr(QStringLiteral("entrv_line"));
            line.keyPrefix = QStringLiteral("entrv_line_");
            line.errorKey = QStringLiteral("entrv_line_error");
            out << selectField(std::move(line), QStringLiteral("line"));
        }
    }
    AppSelectFieldArgs<int> code;
    for (int c = 1; c <= 4; ++c) code.options.push_back({c, entityRevokeCodeLabel(c)});
    code.value = m_lookup->chosenCode();
    code.onChanged = [this](const int& v) { m_lookup->chooseCode(v); };
    code.label = zk::tr(QStringLiteral("entrv_code"));
    code.keyPrefix = QStringLiteral("entrv_code_");
    code.errorKey = QStringLiteral("entrv_code_error");
    out << selectField(std::move(code), QStringLiteral("code"));
    out << textField({.key = "note", .valueKey = "entrv_note", .labelKey = "entrv_note", .hintKey = "entrv_note_hint",
                      .maxLength = 200, .minLines = 2, .maxLines = 4});
    return out;
}

// Only the two texts are passed, because the chosen line and code went to the lookup when they
// were picked. The data returned is an optional and can be empty.
std::optional<Json> EntityRevokeFormEditor::collect() {
    return m_lookup->collect(trimmedText(QStringLiteral("sn")), trimmedText(QStringLiteral("note"))).data;
}

EntityPolicyFormEditor::EntityPolicyFormEditor(const QString& key, const Json& initial, bool busy,
                                               std::shared_ptr<AdminEntityApi> api, DictService* dicts, QWidget* parent)
    : FlowFormFrame(key, initial, busy, parent), m_model(new EntityPolicyModel(initial, std::move(api), dicts, this)) {
    input(QStringLiteral("reason"));
    // fill() comes first, so that the controllers hold the policy's numbers when the errors redraw
    // the body. On later changes fill() returns at once and just the errors are shown.
    connect(m_model, &EntityPolicyModel::changed, this, [this] {
        fill();
        showErrors(entity_forms_ui_detail::asHash(m_model->errors()));
    });
    // Entity kind names in the switch rows come from the dictionaries, so a new revision draws the
    // body again.
    if (dicts) dicts->revision().changes(this, [this](const quint64&) { rebuild(); });
    rebuild();
    m_model->start();
}

EntityPolicyFormEditor::~EntityPolicyFormEditor() = default;

// Puts the loaded policy into the fields one time only. The flag stays false while there is no
// policy, so a retry after a failed load still fills them; once set, later changes cannot write
// over what was typed. The listener is added after the texts are set, so filling does not set it
// off.
void EntityPolicyFormEditor::fill() {
    if (m_filled || !m_model->policy()) return;
    m_filled = true;
    for (const EntityPolicyNumber& f : entityPolicyNumbers()) {
        const QString k = QString::fromLatin1(f.key);
        input(k).controller().setText(m_model->numberText(k));
    }
    input(QStringLiteral("remind_days")).controller().setText(m_model->remindText());
    // The raised-limit note follows what is typed.
    input(QStringLiteral("entities_per_person")).controller().text().changes(this, [this](const QString& text) {
        // Acts only when the note must appear or go. With 3 in the model, typing 4 turns note true
        // and rebuilds, a further digit making 45 changes nothing, and text that gives no number
        // takes the note away again. m_maxNote is not set here: buildInputs works it out during
        // the rebuild.
        const auto typed = formIntOfText(text);
        const bool note = typed && *typed > m_model->entitiesPerPerson();
        if (note == m_maxNote) return;
        rebuild();
        // The rebuild replaces the field being typed in, so the focus is asked back for the next
        // digit.
        input(QStringLiteral("entities_per_person")).focusNode().requestFocus();
    });
}

// Three bodies are possible: a spinner with neither policy nor error, a retry state after a failed
// load, and the form. The first two return early, so the rest may read policy unchecked.
QList<QWidget*> EntityPolicyFormEditor::buildInputs() {
    const auto& policy = m_model->policy();
    if (!policy) {
        if (!m_model->loadError()) {
            auto* spin = new AppInlineSpinner();
            spin->setObjectName(QStringLiteral("entpol_loading"));
            return {spin};
        }
        AppLoadFailStateArgs a;
        a.message = *m_model->loadError();
        a.onRetry = [this] { m_model->load(); };
        a.compact = true;
        a.messageKey = QStringLiteral("entpol_load_error");
        a.retryKey = QStringLiteral("entpol_load_retry");
        auto* fail = new AppLoadFailState(std::move(a));
        fail->setObjectName(QStringLiteral("entpol_load_error"));
        return {fail};
    }
    QList<QWidget*> out;
    out << formNotice(zk::tr(QStringLiteral("entpol_note")), QStringLiteral("entpol_note"));
    if (policy->seg.isEmpty()) out << formNotice(zk::tr(QStringLiteral("entpol_default_note")), QStringLiteral("entpol_default_note"));
    if (const QString e = errorOf(QStringLiteral("_")); !e.isEmpty())
        out << formNotice(e, QStringLiteral("entpol_empty"), true, AppIcon::warning);
    for (const EntityPolicyNumber& f : entityPolicyNumbers()) {
        const QString k = QString::fromLatin1(f.key);
        // This field serves only as a source of arguments, since the hint and helper text have to
        // change. They are copied out before it is deleted, and the real field is built from the
        // copy, with its name, input hints and enabled state set by hand below.
        AppTextField* field = textField({.key = k, .valueKey = "entpol_" + k, .labelKey = "entpol_" + k, .keys = FlowKeys::digits});
        AppTextFieldArgs a = field->args();
        delete field;
        a.hint = zk::tr(QStringLiteral("entpol_hint"), {{QStringLiteral("d"), QString::number(f.def)},
                                                         {QStringLiteral("lo"), QString::number(f.lo)},
                                                         {QStringLiteral("hi"), QString::number(f.hi)}});
        if (policy->stars.contains(k)) a.helperText = zk::tr(QStringLiteral("entpol_star"));
        // Kept as typed, a fifth digit too: the range check refuses it rather than the field cutting it.
        auto* w = new AppTextField(std::move(a));
        w->setObjectName("entpol_" + k);
        if (QLineEdit* edit = w->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
        w->setEnabled(!busy());
        out << w;
        if (k == QLatin1String("entities_per_person")) {
            const auto typed = formIntOfText(trimmedText(k));
            m_maxNote = typed && *typed > m_model->entitiesPerPerson();
            if (m_maxNote)
                out << formNotice(zk::tr(QStringLiteral("entpol_maxnum_note")), QStringLiteral("entpol_maxnum_note"), true,
                                  AppIcon::warning);
        }
    }
    {
        AppTextField* field =
            textField({.key = "remind_days", .valueKey = "entpol_remind_days", .labelKey = "entpol_remind_days",
                       .hintKey = "entpol_remind_hint"});
        AppTextFieldArgs a = field->args();
        delete field;
        if (policy->stars.contains(QStringLiteral("remind_days"))) a.helperText = zk::tr(QStringLiteral("entpol_star"));
        // Kept as typed: the days check refuses a letter or a fourth day rather than the field dropping it.
        auto* w = new AppTextField(std::move(a));
        w->setObjectName(QStringLiteral("entpol_remind_days"));
        w->setEnabled(!busy());
        out << w;
    }
    QString require = zk::tr(QStringLiteral("entpol_require_note"));
    if (policy->stars.contains(QStringLiteral("require"))) require += QStringLiteral("\n") + zk::tr(QStringLiteral("entpol_star"));
    out << formNotice(require, QStringLiteral("entpol_require_note"), false, AppIcon::info, zk::tr(QStringLiteral("entpol_require")));
    auto* area = new AppFormCard({}, QMargins(16, 8, 16, 8));
    // Each switch is drawn from the model and writes back to it on toggle, so collect() has no
    // need to read the switches.
    for (const auto& [kind, on] : m_model->shopOpen()) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        auto* texts = new QLabel(entityKindName(kind.toInt(), m_model->dicts()) + QStringLiteral("\n") +
                                 zk::tr(on ? QStringLiteral("entpol_req_on") : QStringLiteral("entpol_req_off")));
        // Kind names can come from a dictionary; as plain text, markup in one would be shown as it
        // stands, and the line break still works.
        texts->setTextFormat(Qt::PlainText);
        h->addWidget(texts, 1);
        auto* sw = new AppSwitch(on);
        sw->setObjectName("entpol_req_" + kind);
        sw->setEnabled(!busy());
        const QString k = kind;
        connect(sw, &AppSwitch::toggled, this, [this, k](bool v) { m_model->setShopOpen(k, v); });
        h->addWidget(sw);
        area->addChild(row);
    }
    out << area;
    out << textField({.key = "reason", .valueKey = "entpol_reason", .labelKey = "entpol_reason", .maxLength = 200,
                      .minLines = 2, .maxLines = 4});
    return out;
}

std::optional<Json> EntityPolicyFormEditor::collect() {
    QMap<QString, QString> numbers;
    for (const EntityPolicyNumber& f : entityPolicyNumbers()) {
        const QString k = QString::fromLatin1(f.key);
        numbers.insert(k, trimmedText(k));
    }
    return m_model->collect(numbers, trimmedText(QStringLiteral("remind_days")), trimmedText(QStringLiteral("reason"))).data;
}

// Rows come in the order of the forms and, within each, of its data, with the raw key as the
// label. A key found in two forms gives two rows, and a form without data adds none.
QWidget* flowReviewStandIn(const FlowDetail& detail, QWidget* parent) {
    QList<FlowField> rows;
    for (const FlowForm& f : detail.forms) {
        const Json data = detail.formData(f.code);
        for (auto it = data.begin(); it != data.end(); ++it)
            rows.append({toQString(it.key()), flowText(it.value()), true});
    }
    return formRowsCard(rows, QStringLiteral("flow_review_fields"), parent);
}

}  // namespace zk
