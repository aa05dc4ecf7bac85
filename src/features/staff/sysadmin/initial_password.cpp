/*
 * Holds a generated and a typed password side by side and lets the custom flag choose which one
 * value() and the checks see. Each change of text or mode ends in changed(), so a listener can
 * read everything again. Replaced texts are overwritten before their buffers are let go.
 */
#include "features/staff/sysadmin/initial_password.h"

#include "core/text/count_text.h"
#include "models/staff/admin/staff_rules.h"
#include "page_parts/staff/kit/one_time_secret.h"
#include "widgets/password_controller.h"

namespace zk {

InitialPassword::InitialPassword(Generator generate, QObject* parent)
    : QObject(parent), m_generate(generate ? std::move(generate) : Generator(&generateStrongPassword)) {
    m_generated = m_generate();
}

InitialPassword::~InitialPassword() {
    OneTimeSecret::zeroFill(m_generated);
    OneTimeSecret::zeroFill(m_typed);
}

bool InitialPassword::valid() const { return !passwordRuleError(value()).has_value() && !lengthError(); }

std::optional<QString> InitialPassword::lengthError() const {
    // 32 characters pass; 33 give the error, which names the limit.
    if (value().size() <= kMaxLength) return std::nullopt;
    return zk::trCount(QStringLiteral("sys_pwd_too_long"), kMaxLength);
}

void InitialPassword::regenerate() {
    m_custom = false;
    OneTimeSecret::zeroFill(m_generated);
    m_generated = m_generate();
    Q_EMIT changed();
}

void InitialPassword::toggleObscure() {
    m_obscured = !m_obscured;
    Q_EMIT changed();
}

// Switching off keeps the typed text in memory; it is wiped at the next switch on, at a
// replacement or in the destructor.
void InitialPassword::useCustom(bool on) {
    m_custom = on;
    if (on) {
        OneTimeSecret::zeroFill(m_typed);
        m_obscured = true;
    } else {
        m_obscured = false;
    }
    Q_EMIT changed();
}

void InitialPassword::setTyped(const QString& text) {
    // The same text again emits nothing.
    if (text == m_typed) return;
    OneTimeSecret::zeroFill(m_typed);
    // An own copy: zero-filling a text shared with the field would blank the field.
    m_typed = QString(text.constData(), text.size());
    Q_EMIT changed();
}

}  // namespace zk
