// The state and rules of the kit's password field: hidden or shown, the app's
// password rules, the check against a confirmation field, and the entered
// password hashed for the server with the session's hasher.
#pragma once

#include "core/rx.h"
#include "widgets/text_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class SessionPassHasher;

// The first password rule text breaks, translated ("required",
// "contain_uppercase", "contain_lowercase", "contain_number",
// "contain_special", "contain_8_chars"); none when it keeps them all.
std::optional<QString> passwordRuleError(const QString& text);

class PasswordController : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 32;

    // text null: the controller keeps its own. confirm: the field this one must
    // equal (not owned).
    explicit PasswordController(TextController* text = nullptr, FocusNode* nextFocus = nullptr,
                                const TextController* confirm = nullptr, QObject* parent = nullptr);
    ~PasswordController() override;

    const Rx<bool>& obscure() const { return m_obscure; }
    TextController& text() const { return *m_text; }
    const TextController* confirmText() const { return m_confirm; }
    FocusNode* focusNode() const { return m_focus.get(); }
    FocusNode* nextFocusNode() const { return m_nextFocus; }

    void toggleVisibility() { m_obscure.set(!m_obscure.get()); }
    // The field's validator: the password rules, then the confirmation check.
    std::optional<QString> onPasswordValid(const QString& text) const;
    // The trimmed text hashed with the session's hasher and nonce as salt; ""
    // for a blank text (the hasher is not asked). hasher null: the registered
    // one; throws std::logic_error when none is.
    QCoro::Task<QString> getPasswordHashed(QString nonce = {}, SessionPassHasher* hasher = nullptr) const;

private:
    Rx<bool> m_obscure{true};
    std::unique_ptr<TextController> m_ownText;
    TextController* m_text;
    const TextController* m_confirm;
    std::unique_ptr<FocusNode> m_focus;
    QPointer<FocusNode> m_nextFocus;
};

}  // namespace zk
