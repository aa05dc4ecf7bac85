// The one text input of the app's forms: a label, a prefix icon, the input
// (a QLineEdit, or a QPlainTextEdit when more than one line is allowed), a
// clear button while there is text, the page's trailing element, a helper or
// error line and a character counter. Typed and pasted text passes the
// field's formatters before it lands. The validator runs once the user has
// edited the field (or on every change, as asked), and whenever the FormScope
// around the field validates the form.
//
// Object names: "app_text_field"; the input takes fieldKey (default
// "app_text_field_input"); "app_text_field_label", "app_text_field_icon",
// "app_text_field_clear", "app_text_field_helper", "app_text_field_error",
// "app_text_field_counter". Menu entries: "menu_cut", "menu_copy",
// "menu_paste", "menu_select_all".
#pragma once

#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace zk {

class FormFieldController;
class FormScope;

enum class AutovalidateMode { disabled, always, onUserInteraction };

struct AppTextFieldArgs {
    // The caller's text; without it the field keeps its own.
    TextController* controller = nullptr;
    FocusNode* focusNode = nullptr;  // also focused again after a clear
    QString label;
    QIcon icon;
    // Wraps the prefix icon; answering null keeps the plain icon.
    std::function<QWidget*(const QIcon& icon)> iconBuilder;
    QString hint;
    QString helperText;
    QString errorText;             // set by the page
    QWidget* suffix = nullptr;     // the field takes it
    std::optional<int> maxLength;  // also shows the counter
    TextUnit lengthUnit = TextUnit::utf16;  // how maxLength and the counter count
    std::optional<QString> counterText;
    bool counterOver = false;
    bool enforceMaxLength = true;
    std::optional<int> maxLines = 1;  // none: unlimited
    std::optional<int> minLines;
    QList<TextInputFormatter> inputFormatters;
    std::function<std::optional<QString>(const QString&)> validator;
    AutovalidateMode autovalidateMode = AutovalidateMode::onUserInteraction;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
    bool obscureText = false;
    bool enabled = true;
    bool readOnly = false;
    bool autofocus = false;
    QString fieldKey;
    FocusNode* nextFocus = nullptr;  // focused on submit
    // The context menu; default defaultContextMenu.
    std::function<QMenu*(QWidget* input)> contextMenuBuilder;
};

class AppTextField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelperLines = 3;

    explicit AppTextField(AppTextFieldArgs args = {}, QWidget* parent = nullptr);
    ~AppTextField() override;

    // A field whose text, focus, label, icon, limits, formatters and validator
    // come from a field controller (which must outlive the field).
    static AppTextField* rule(FormFieldController& field, QWidget* parent = nullptr);

    // The cut, copy, paste and select-all entries, each enabled as the input
    // allows now: cut and copy need a selection in a plain (not obscured)
    // input, cut and paste an editable one, paste text on the clipboard,
    // select all a text not already wholly selected.
    static QMenu* defaultContextMenu(QWidget* input);

    const AppTextFieldArgs& args() const { return m_args; }
    TextController& controller() const { return *m_ctl; }
    // Follows another caller's controller (null: the field's own).
    void setController(TextController* controller);
    QWidget* input() const { return m_input; }
    QLineEdit* lineEdit() const;
    QPlainTextEdit* plainEdit() const;
    bool isMultiLine() const { return m_multiLine; }
    QString text() const;
    bool hasText() const { return m_hasText; }
    bool clearShown() const;
    // The error line shown now (the validator's, else the page's), none when clear.
    std::optional<QString> shownError() const;
    void setErrorText(const QString& text);

    // Runs the validator now and shows its answer; true when the text passes.
    bool validate();
    // Empties the text as the clear button does.
    void clear();

protected:
    bool event(QEvent* e) override;

private:
    void bind();
    void showText(const QString& text);
    void userEdited();
    void refresh();
    void findScope();
    void showMenu(const QPoint& pos);

    AppTextFieldArgs m_args;
    std::unique_ptr<TextController> m_own;
    TextController* m_ctl = nullptr;
    QMetaObject::Connection m_listener;
    QPointer<FormScope> m_scope;
    QWidget* m_input = nullptr;
    QLabel* m_label = nullptr;
    QToolButton* m_clear = nullptr;
    QLabel* m_helper = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_counter = nullptr;
    QString m_last;
    std::optional<QString> m_validatorError;
    bool m_multiLine = false;
    bool m_hasText = false;
    bool m_interacted = false;
    bool m_syncing = false;
};

}  // namespace zk
