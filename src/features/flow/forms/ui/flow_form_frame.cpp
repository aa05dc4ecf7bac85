/*
 * Keeps a form's text apart from the widgets that show it. The controllers in m_inputs live as
 * long as the editor, while rebuild() replaces the whole body and asks the subclass's
 * buildInputs() for new fields over those same controllers. showErrors() stores the error map
 * first and then rebuilds, so the new fields pick up their errors as they are made.
 */
#include "features/flow/forms/ui/flow_form_frame.h"

#include "core/translator.h"
#include "features/flow/forms/flow_form_values.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/gap_between.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zk {

FlowFormFrame::FlowFormFrame(const QString& key, Json initial, bool busy, QWidget* parent)
    : FlowFormEditor(key, std::move(initial), busy, parent) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

FlowFormFrame::~FlowFormFrame() = default;

// The initial data is read just once for a key. Later calls return the same controller, so typed
// text outlives each rebuild.
FormFieldController& FlowFormFrame::input(const QString& key) {
    auto it = m_inputs.find(key);
    if (it == m_inputs.end()) {
        FormFieldOptions options;
        options.minLength = 0;
        options.maxLength = -1;
        auto made = std::make_unique<FormFieldController>(
            std::make_unique<TextController>(flowText(initial(), key.toStdString().c_str())), QString(), QIcon(),
            options);
        it = m_inputs.emplace(key, std::move(made)).first;
    }
    return *it->second;
}

QString FlowFormFrame::trimmedText(const QString& key) { return input(key).controller().value().trimmed(); }

AppTextField* FlowFormFrame::textField(const FlowTextInput& spec) {
    FormFieldController& field = input(spec.key);
    AppTextFieldArgs a;
    a.controller = &field.controller();
    a.focusNode = &field.focusNode();
    a.label = zk::tr(spec.labelKey);
    if (!spec.hintKey.isEmpty()) a.hint = zk::tr(spec.hintKey);
    if (spec.icon) a.icon = AppIcons::themed(*spec.icon);
    const bool number = spec.keys != FlowKeys::text;
    if (spec.maxLength > 0) {
        a.maxLength = spec.maxLength;
        a.lengthUnit = spec.unit;
        a.enforceMaxLength = !number;
    }
    a.minLines = spec.minLines;
    a.maxLines = spec.maxLines;
    a.errorText = errorOf(spec.key);
    a.enabled = !busy();
    auto* w = new AppTextField(std::move(a));
    w->setObjectName(spec.valueKey);
    w->setEnabled(!busy());
    // The hint goes to the input method only; other characters can still come from a hardware
    // keyboard.
    if (QLineEdit* edit = w->lineEdit(); edit && number)
        edit->setInputMethodHints(spec.keys == FlowKeys::digits ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
    return w;
}

void FlowFormFrame::showErrors(QHash<QString, QString> errors) {
    m_errors = std::move(errors);
    rebuild();
}

void FlowFormFrame::rebuild() {
    // The old column may be running the callback that asked for this build.
    if (m_body) {
        // Detaching takes the old body out of the column at once; deleteLater() destroys it once
        // control is back in the event loop.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("flow_form_body"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QList<QWidget*> blocks = buildInputs();
    // The inputs come without a parent. From here the body owns them, and they are deleted with
    // it.
    for (QWidget* b : blocks) b->setParent(body);
    addGapBetween(col, blocks);
    m_column->addWidget(body);
    m_body = body;
}

}  // namespace zk
