// The bank picker's list: the banks of one country, loaded when the picker
// opens and again on a retry; only the latest load's answer is applied.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/money/balance/pay_method_records.h"
#include "services/money/balance/balance_api.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

class PmBankPickerController : public BaseController {
    Q_OBJECT
public:
    PmBankPickerController(QString country, BalanceApi api, QObject* parent = nullptr);
    ~PmBankPickerController() override;

    // None while loading or after a failure.
    const Rx<std::optional<QList<BalanceBank>>>& banks() const { return m_banks; }
    const Rx<bool>& failed() const { return m_failed; }

    // The first load and the retry.
    void reload();
    QCoro::Task<> load();

private:
    QString m_country;
    BalanceApi m_api;
    Rx<std::optional<QList<BalanceBank>>> m_banks;
    Rx<bool> m_failed{false};
    LoadGeneration m_gen;
};

}  // namespace zk
