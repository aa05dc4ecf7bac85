// What a page declares once for a validated single text input: its text and
// focus (owned here), the next focus, label and icon, line and length limits,
// an optional allow pattern and the app-wide forbidden characters. The page
// controller makes one per field; AppTextField::rule draws it.
#pragma once

#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"

#include <QIcon>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

struct FormFieldOptions {
    FocusNode* nextFocusNode = nullptr;
    int maxLines = 1;
    int maxLength = 64;
    int minLength = 3;  // 0: the field is optional
    QString allowPattern;
};

class FormFieldController {
public:
    // One character class of 16: ' " ; { } [ ] < > ` # % $ | ^ = (not the backslash).
    static const QString kForbidden;

    FormFieldController(std::unique_ptr<TextController> controller, QString label, QIcon icon = {},
                        FormFieldOptions options = {});
    // Owns a fresh text controller.
    FormFieldController(QString label, QIcon icon = {}, FormFieldOptions options = {});
    ~FormFieldController();

    TextController& controller() const { return *m_controller; }
    FocusNode& focusNode() const { return *m_focus; }
    FocusNode* nextFocusNode() const { return m_options.nextFocusNode; }
    const QString& label() const { return m_label; }
    // A new label (the owner's text in another language); views built afterwards show it.
    void setLabel(QString label) { m_label = std::move(label); }
    const QIcon& icon() const { return m_icon; }
    int maxLines() const { return m_options.maxLines; }
    int maxLength() const { return m_options.maxLength; }
    int minLength() const { return m_options.minLength; }
    const QString& allowPattern() const { return m_options.allowPattern; }

    // A new list each time: the length limit, the allow filter (with a
    // pattern), the forbidden-character filter. They act on typed and pasted text.
    QList<TextInputFormatter> inputFormatters() const;
    // The field's error text, none when the text passes (lengths in UTF-16 units).
    std::optional<QString> textValid(const QString& text) const;

private:
    std::unique_ptr<TextController> m_controller;
    std::unique_ptr<FocusNode> m_focus;
    QString m_label;
    QIcon m_icon;
    FormFieldOptions m_options;
};

}  // namespace zk
