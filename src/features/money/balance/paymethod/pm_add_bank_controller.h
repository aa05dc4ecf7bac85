// Adding a bank pay method ("/balance_methods_bank"): the country, a bank from
// the catalogue or typed in with an optional bank code, the card or account
// number, the currencies, and the holder shown but not sent. Saves under the
// balance step-up; a refused bank code shows under its field.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/money/balance/paymethod/pay_method_deps.h"
#include "services/money/balance/card_no_rules.h"
#include "widgets/text_controller.h"

#include <optional>

namespace zk {

// A catalogue bank (id and name), or the typed choice (both empty).
struct BalanceBankPick {
    QString bankid;
    QString name;
    bool typed() const { return bankid.isEmpty(); }
    bool operator==(const BalanceBankPick&) const = default;
};

// Opens the bank picker of a country; none when the user went back.
using BalanceBankPicker = std::function<QCoro::Task<std::optional<BalanceBankPick>>(
    QString country, BalanceApi api, std::optional<BalanceBankPick> value)>;

class PmAddBankController : public BaseController {
    Q_OBJECT
public:
    PmAddBankController(PayMethodPageDeps deps, BalanceBankPicker picker, QString holder, QObject* parent = nullptr);
    ~PmAddBankController() override;

    void onInit() override;
    void onClose() override;

    TextController& cardNo() { return m_cardNo; }
    TextController& bankName() { return m_bankName; }
    TextController& bankCode() { return m_bankCode; }
    const Rx<QString>& country() const { return m_country; }
    const Rx<std::optional<BalanceBankPick>>& bank() const { return m_bank; }
    const Rx<QStringList>& currencies() const { return m_currencies; }
    const Rx<CardNoCheck>& cardCheck() const { return m_cardCheck; }
    const Rx<bool>& nameOk() const { return m_nameOk; }
    const Rx<QString>& code() const { return m_code; }
    const Rx<QString>& serverCodeError() const { return m_serverCodeError; }
    const Rx<bool>& tried() const { return m_tried; }
    const Rx<bool>& busy() const { return m_busy; }
    const QString& holder() const { return m_holder; }

    bool manual() const { return m_bank() && m_bank()->typed(); }
    QString cardHint() const;
    QString cardError() const;
    QString codeError() const;
    bool ready() const;

    void setCountry(const QString& code);
    void pickBank() { launch(runPick()); }
    void onBankNameChanged(const QString& text);
    void onBankCodeChanged(const QString& text);
    void onCardChanged(const QString& text);
    void setCurrencies(const QStringList& list);
    void submit() { launch(runSubmit()); }
    QCoro::Task<> runSubmit();
    void leave() const;

protected:
    void retranslate() override;

private:
    QCoro::Task<> runPick();

    PayMethodPageDeps m_deps;
    BalanceBankPicker m_picker;
    BalanceApi m_api;
    QString m_holder;
    TextController m_cardNo, m_bankName, m_bankCode;
    Rx<QString> m_country;
    Rx<std::optional<BalanceBankPick>> m_bank;
    Rx<QStringList> m_currencies;
    Rx<CardNoCheck> m_cardCheck{CardNoCheck::empty};
    Rx<bool> m_nameOk{false};
    Rx<QString> m_code;
    Rx<QString> m_serverCodeError;
    Rx<bool> m_tried{false};
    Rx<bool> m_busy{false};
};

// The holder entry of the add pages' arguments, or "".
QString pmHolderOf(const std::any& arguments);
// Trimmed, 1 to max code points, none of the control, invisible or direction characters.
bool pmPlainText(const QString& text, int max);

}  // namespace zk
