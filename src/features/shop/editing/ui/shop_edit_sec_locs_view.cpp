/*
 * Draws the sale locations rows from a ShopLocsModel and draws them all again on its rowsChanged
 * signal. The ticks, the switch and the retry row only call the model, which is a child of the
 * widget and dies with it.
 */
#include "features/shop/editing/ui/shop_edit_sec_locs_view.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"

#include <QVBoxLayout>

namespace zk {

ShopLocsEditor::ShopLocsEditor(ShopProductEdit& product, std::function<QCoro::Task<QList<ShopLocation>>()> load,
                               QString uiLang, QString storeLang, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent) {
    m_model = new ShopLocsModel(product, std::move(load), std::move(uiLang), std::move(storeLang), std::move(onChanged), this);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(2);
    connect(m_model, &ShopLocsModel::rowsChanged, this, &ShopLocsEditor::rebuild);
    rebuild();
    // Comes after the connect, so that a rowsChanged from the load reaches rebuild().
    m_model->reload();
}

void ShopLocsEditor::rebuild() {
    shopFormClear(m_col);
    m_col->addWidget(shopFormSwitchRow(QStringLiteral("shop_edit_locs_all"), zk::tr(QStringLiteral("shopp_locs_all")),
                                       m_model->all(), [this](bool on) { m_model->setAll(on); }, 2));
    // With the switch on, neither the retry row nor the single locations are drawn.
    if (m_model->all()) return;
    if (m_model->failed()) {
        m_col->addWidget(shopFormAction(QStringLiteral("shop_edit_locs_retry"), zk::tr(QStringLiteral("sys_load_failed")),
                                        AppIcon::refresh, false, [this] { m_model->reload(); }));
        return;
    }
    for (const ShopLocsRow& r : m_model->rows()) {
        // Copied because the callback outlives r.
        const QString id = r.id;
        m_col->addWidget(shopFormCheckRow(QStringLiteral("shop_edit_loc_") + id, r.label, r.ticked,
                                          [this, id](bool on) { m_model->toggle(id, on); }));
    }
}

}  // namespace zk
