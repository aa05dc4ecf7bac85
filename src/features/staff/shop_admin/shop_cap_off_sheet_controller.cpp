/*
 * Collects one capability code and a list of upper-case region codes, then passes both to the done
 * callback once a capability is chosen.
 */
#include "features/staff/shop_admin/shop_cap_off_sheet_controller.h"

#include <QPointer>

namespace zk {

ShopCapOffSheetController::ShopCapOffSheetController(ShopCapOffSheetDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopCapOffSheetController::setCap(const QString& code) {
    m_cap = code;
    bump();
}

QCoro::Task<> ShopCapOffSheetController::addCountry() {
    if (!m_deps.pickCountry) co_return;
    QPointer<ShopCapOffSheetController> guard = this;
    auto picking = m_deps.pickCountry();
    const std::optional<QString> code = co_await picking;
    // The sheet may be closed or destroyed while the picker is open, so the guard is tested before
    // any member is touched.
    if (!guard || isClosed() || !code || code->trimmed().isEmpty()) co_return;
    // " cn " and "CN" both end as "CN", so the duplicate test sees one country.
    const QString upper = code->trimmed().toUpper();
    if (!m_countries.contains(upper)) m_countries.append(upper);
    bump();
}

void ShopCapOffSheetController::removeCountry(const QString& code) {
    m_countries.removeAll(code);
    bump();
}

void ShopCapOffSheetController::confirm() {
    if (!canConfirm() || !m_deps.done) return;
    m_deps.done(AdminCapOff{m_cap, m_countries});
}

}  // namespace zk
