/*
 * Gives each typed step its answer: codes go out as typed, the login step returns the hash its
 * caller already made, and the trading password is trimmed and hashed here under the plan's nonce.
 */
#include "page_parts/account/step_up/text_step_kind.h"

#include "page_parts/account/step_up/validate_controller.h"

namespace zk {

QStringList TextStepKind::names() const {
    return {verify_name::loginpwd, verify_name::tradingpwd, verify_name::emailcode, verify_name::mobilecode,
            verify_name::totpcode};
}

QCoro::Task<std::optional<QString>> TextStepKind::value(QString name, QString passwordHash) {
    if (name == verify_name::loginpwd) co_return passwordHash;
    if (name == verify_name::tradingpwd) {
        const QString trading = m_trading.get().trimmed();
        if (trading.isEmpty()) co_return QString();
        const QPointer<ValidateController> self(&dialog());
        auto hash = host().ports().hashPassword(trading, dialog().sbsv().tradenonce);
        const QString hashed = co_await hash;
        // The dialog may be deleted during the hash, so self is tested before host() is touched.
        // No value stops the post, while the empty string above is still an answer.
        if (!self || host().gone()) co_return std::nullopt;
        co_return hashed;
    }
    if (name == verify_name::emailcode) co_return m_emailCode.get();
    if (name == verify_name::mobilecode) co_return m_smsCode.get();
    co_return m_totpCode.get();
}

void TextStepKind::reset() {
    m_unreachable.clear();
    for (auto* text : {&m_password, &m_trading, &m_emailCode, &m_smsCode, &m_totpCode}) text->set({});
}

}  // namespace zk
