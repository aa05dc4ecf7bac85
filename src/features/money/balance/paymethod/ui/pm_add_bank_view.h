// The page that adds a bank pay method, and the bank picker it opens.
//
// Object names: "pm_add_bank_view", "pm_country", "pm_bank_field",
// "pm_bank_value", "pm_bank_name", "pm_bank_code", "pm_card_no",
// "pm_currencies", "pm_currencies_error", "pm_holder", "pm_holder_value",
// "pm_bank_submit"; the picker "pm_bank_picker", "pm_banks_error",
// "pm_bank_search", "pm_banks_empty", "pm_bank_<id>", "pm_bank_manual".
#pragma once

#include "core/rx.h"
#include "features/money/balance/paymethod/pm_add_bank_controller.h"
#include "features/money/balance/paymethod/pm_bank_picker_controller.h"
#include "models/money/balance/pay_method_records.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace zk {

class AppTextField;

class PmBankPickerPage : public QWidget {
    Q_OBJECT
public:
    // done: the pick, none after back.
    PmBankPickerPage(QString country, BalanceApi api, QString chosenId, bool typedChosen,
                     std::function<void(std::optional<BalanceBankPick>)> done, QWidget* parent = nullptr);
    ~PmBankPickerPage() override;

private:
    void rebuild();

    Rx<QString> m_title;
    PmBankPickerController* m_controller;
    QString m_chosenId;
    bool m_typedChosen;
    std::function<void(std::optional<BalanceBankPick>)> m_done;
    QString m_search;
    QVBoxLayout* m_list = nullptr;
};

// Pushes the picker above the window's pages.
QCoro::Task<std::optional<BalanceBankPick>> pickBalanceBank(QString country, BalanceApi api,
                                                            std::optional<BalanceBankPick> value);

class PmAddBankView : public QWidget {
    Q_OBJECT
public:
    explicit PmAddBankView(PmAddBankController& controller, QWidget* parent = nullptr);
    ~PmAddBankView() override;

private:
    void rebuild();

    void later();

    PmAddBankController& m_controller;
    QVBoxLayout* m_body = nullptr;
    QPointer<AppTextField> m_card;
    QPointer<AppTextField> m_code;
    QPointer<QLabel> m_cardHint;
    QWidget* m_content = nullptr;
};

}  // namespace zk
