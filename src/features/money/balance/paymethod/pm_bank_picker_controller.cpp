/*
 * Loads one country's banks under a ticket, clearing the old list and the failure flag first, and
 * ends with either a list or a failure.
 */
#include "features/money/balance/paymethod/pm_bank_picker_controller.h"

#include <QPointer>

namespace zk {

PmBankPickerController::PmBankPickerController(QString country, BalanceApi api, QObject* parent)
    : BaseController(parent), m_country(std::move(country)), m_api(std::move(api)) {}

PmBankPickerController::~PmBankPickerController() = default;

void PmBankPickerController::reload() { launch(load()); }

QCoro::Task<> PmBankPickerController::load() {
    QPointer<PmBankPickerController> self(this);
    const quint64 ticket = m_gen.next();
    m_failed.set(false);
    m_banks.set(std::nullopt);
    // The copy lives in the coroutine, so the call does not rest on the controller's member.
    const BalanceApi api = m_api;
    try {
        auto loading = api.banks(m_country);
        QList<BalanceBank> banks = co_await std::move(loading);
        if (!self || !m_gen.isCurrent(ticket)) co_return;
        m_banks.set(std::move(banks));
    } catch (const std::exception&) {
        // An overtaken load must not mark the newer one as failed.
        if (!self || !m_gen.isCurrent(ticket)) co_return;
        m_failed.set(true);
    }
}

}  // namespace zk
