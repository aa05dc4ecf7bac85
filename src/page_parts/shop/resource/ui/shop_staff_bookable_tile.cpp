/*
 * Joins a switch row to a ShopStaffBookable model that the tile owns. A click goes to the model as
 * a wish, and every change of the model's state comes back through sync(), which writes value and
 * enabled state into the switch.
 */
#include "page_parts/shop/resource/ui/shop_staff_bookable_tile.h"

#include "core/translator.h"
#include "page_parts/shop/resource/ui/shop_res_switch_row.h"
#include "widgets/ui/app_switch.h"

#include <QVBoxLayout>

namespace zk {

ShopStaffBookableTile::ShopStaffBookableTile(ShopStaffBookableTileArgs args, ShopStaffBookableDeps deps,
                                             QWidget* parent)
    : QWidget(parent) {
    // The suffix keeps the tile's name apart from the switch's, which is the bare rowKey that
    // findChild looks for below.
    setObjectName(args.rowKey + QStringLiteral("_row"));
    m_model = new ShopStaffBookable(std::move(deps), std::move(args.store), std::move(args.member),
                                    std::move(args.locations), std::move(args.onChanged), this);
    ShopResSwitchRowArgs row;
    row.key = args.rowKey;
    row.title = zk::tr(QStringLiteral("shopres_bookable"));
    row.hint = zk::tr(QStringLiteral("shopres_bookable_desc"));
    row.on = m_model->state().get().on;
    row.insets = args.insets;
    QWidget* built = shopResSwitchRow(std::move(row), this);
    m_switch = built->findChild<AppSwitch*>(args.rowKey);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(built);
    ShopStaffBookable* model = m_model;
    connect(m_switch, &AppSwitch::clicked, this, [this, model](bool wanted) {
        // The switch follows the model: it moves once the write worked.
        sync();
        // The wish comes from the click's argument, since sync() has just put the switch back to
        // the model's value.
        model->toggle(wanted);
    });
    m_model->state().changes(this, [this](const ShopStaffBookableState&) { sync(); });
    sync();
}

void ShopStaffBookableTile::sync() {
    const ShopStaffBookableState& s = m_model->state().get();
    // Signals are held back while the model's value is written, so the switch's listeners don't
    // take it for user input.
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(s.on);
    m_switch->setEnabled(!s.busy && m_model->can());
}

}  // namespace zk
