// What every built-in flow form editor shares: its text inputs, made at first
// use from the initial data (the text under their data key); one error map,
// replaced whole by each collect and shown under the inputs by data key; and
// one column of inputs with the kit's 16-point gaps, built again after each
// collect and whenever busy changes, every input disabled while busy.
//
// Object names: the editor takes its key; each input takes the value key its
// form gives (a family prefix and the data key).
#pragma once

#include "services/flow/engine/ui/flow_form_editor.h"
#include "widgets/form_field_controller.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_select_field.h"

#include <QHash>
#include <QPointer>

#include <map>
#include <memory>

class QVBoxLayout;

namespace zk {

class AppTextField;

// The keyboard a text input asks for. A number box keeps what is typed, past its
// counter too: the form's check refuses what is no number ("1,5" is never 15).
enum class FlowKeys { text, digits, decimal };

// One text input of a form.
struct FlowTextInput {
    QString key = {};       // the data key: first text, error
    QString valueKey = {};  // the field's object name
    QString labelKey = {};  // translation keys
    QString hintKey = {};
    std::optional<AppIcon> icon = {};
    int maxLength = 0;  // 0: no limit
    TextUnit unit = TextUnit::codePoints;
    int minLines = 1;
    int maxLines = 1;
    FlowKeys keys = FlowKeys::text;
};

class FlowFormFrame : public FlowFormEditor {
    Q_OBJECT
public:
    FlowFormFrame(const QString& key, Json initial, bool busy, QWidget* parent = nullptr);
    ~FlowFormFrame() override;

    // The error shown under a data key, "" for none.
    QString errorOf(const QString& key) const { return m_errors.value(key); }
    const QHash<QString, QString>& errors() const { return m_errors; }

protected:
    // The inputs of the form, top to bottom; the frame spaces them.
    virtual QList<QWidget*> buildInputs() = 0;

    // The text input of a data key, made the first time it is asked for.
    FormFieldController& input(const QString& key);
    // Its text, trimmed.
    QString trimmedText(const QString& key);
    // The field of an input over input(spec.key), showing errorOf(spec.key).
    AppTextField* textField(const FlowTextInput& spec);

    // A single-choice field over args: no change action while busy, the error
    // stored under dataKey shown (args.errorKey names its line).
    template <typename T>
    AppSelectField<T>* selectField(AppSelectFieldArgs<T> args, const QString& dataKey) {
        if (busy()) args.onChanged = nullptr;
        args.enabled = !busy();
        if (const QString e = errorOf(dataKey); !e.isEmpty()) args.errorText = e;
        return new AppSelectField<T>(std::move(args));
    }

    // Replaces the error map and builds the column again.
    void showErrors(QHash<QString, QString> errors);
    // Builds the column again; subclasses call it once their state is set.
    void rebuild();

    void busyChanged() override { rebuild(); }

private:
    // Keyed by data key; std::map keeps the controllers where they are.
    std::map<QString, std::unique_ptr<FormFieldController>> m_inputs;
    QHash<QString, QString> m_errors;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
