// The steps answered by typing: the login and trading passwords (posted as
// their hashes under the plan's salts) and the e-mail, SMS and authenticator
// codes. The view binds the texts both ways.
#pragma once

#include "core/rx.h"
#include "page_parts/account/step_up/validate_step_kind.h"

#include <QSet>

namespace zk {

class TextStepKind : public ValidateStepKind {
public:
    using ValidateStepKind::ValidateStepKind;

    QStringList names() const override;
    QCoro::Task<std::optional<QString>> value(QString name, QString passwordHash) override;
    void reset() override;

    Rx<QString>& passwordText() { return m_password; }
    const Rx<QString>& passwordText() const { return m_password; }
    Rx<QString>& tradingText() { return m_trading; }
    Rx<QString>& emailCodeText() { return m_emailCode; }
    Rx<QString>& smsCodeText() { return m_smsCode; }
    Rx<QString>& totpCodeText() { return m_totpCode; }
    // Send channels the code inputs found unreachable.
    QSet<QString>& unreachableChannels() { return m_unreachable; }

private:
    Rx<QString> m_password, m_trading, m_emailCode, m_smsCode, m_totpCode;
    QSet<QString> m_unreachable;
};

}  // namespace zk
