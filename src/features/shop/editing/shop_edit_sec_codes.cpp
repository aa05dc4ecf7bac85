/*
 * Works directly on the JSON list inside the product's sale map and keeps no copy of its own.
 * Reads, removals and edits alike go through shopSaleCodes, so each starts from a normalised list.
 * An edit checks the index, awaits the sheet, then fetches the list again before writing. Changes
 * made through the model end in changed(), which tells the rows first and the owner second.
 */
#include "features/shop/editing/shop_edit_sec_codes.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/editing/shop_edit_rules.h"

#include <QPointer>

namespace zk {

std::optional<ShopCodeEntry> shopCodeAccept(const QString& text, const QString& limit, bool editing) {
    if (shopBuyCodeError(text, editing)) return std::nullopt;
    return ShopCodeEntry{text.trimmed(), shopBuyCodeLimit(limit)};
}

Json& shopSaleCodes(ShopProductEdit& product) { return shopBuyCodes(product.sale); }

QString shopCodeTitle(const Json& code) {
    if (!shopBuyCodeSaved(code)) return zk::tr(QStringLiteral("shopp_code_new"));
    return zk::tr(QStringLiteral("shopp_code_n"), {{QStringLiteral("n"), shop_read::str(shop_read::at(code, "codeid"))}});
}

QString shopCodeSubtitle(const Json& code) {
    // A "uses_max" of 0 means no limit: with "used" at 3 the text gets "3" and "∞", and with
    // "uses_max" at 10 it gets "3" and "10".
    const qint64 max = shop_read::integer(shop_read::at(code, "uses_max"));
    QString text = zk::tr(QStringLiteral("shopp_code_used"),
                          {{QStringLiteral("n"), QString::number(shop_read::integer(shop_read::at(code, "used")))},
                           {QStringLiteral("max"), max == 0 ? QStringLiteral("∞") : QString::number(max)}});
    if (shopBuyCodeResets(code)) text += QStringLiteral(" · ") + zk::tr(QStringLiteral("shopp_code_reset"));
    return text;
}

ShopCodesModel::ShopCodesModel(ShopProductEdit& product, qint64 max, std::function<void()> onChanged,
                               ShopCodesPorts ports, QObject* parent)
    : QObject(parent), m_product(product), m_max(max), m_onChanged(std::move(onChanged)), m_ports(std::move(ports)) {}

// Const covers only the model: m_product is a reference, so this call can still rewrite the
// product's list while normalising it.
const Json& ShopCodesModel::codes() const { return shopSaleCodes(m_product); }

bool ShopCodesModel::canAdd() const { return qint64(codes().size()) < m_max; }

void ShopCodesModel::remove(int i) {
    Json& list = shopSaleCodes(m_product);
    if (i < 0 || i >= int(list.size())) return;
    list.erase(list.begin() + i);
    changed();
}

void ShopCodesModel::edit(int index) { runDetached(editTask(index), QStringLiteral("shop codes edit")); }

QCoro::Task<> ShopCodesModel::editTask(int index) {
    if (!m_ports.sheet) co_return;
    const Json& list = shopSaleCodes(m_product);
    if (index >= int(list.size()) || (index < 0 && !canAdd())) co_return;
    const Json before = index >= 0 ? list[std::size_t(index)] : Json::object();
    // Only a saved code may be confirmed empty; an unsaved one opens as a new one.
    const bool editing = index >= 0 && shopBuyCodeSaved(before);
    const qint64 usesMax = index >= 0 ? shop_read::integer(shop_read::at(before, "uses_max")) : 0;
    // The model can be destroyed while the sheet is open, so the guard is tested before any member
    // is touched again.
    QPointer<ShopCodesModel> guard = this;
    const std::optional<ShopCodeEntry> entry = co_await m_ports.sheet(usesMax, editing);
    if (!guard || !entry) co_return;
    // The list may have changed during the wait, so it is fetched anew and the upper bound checked
    // again. An index of -1 passes that check and reaches shopBuyCodeApply as no index.
    Json& codes = shopSaleCodes(m_product);
    if (index >= int(codes.size())) co_return;
    shopBuyCodeApply(codes, index >= 0 ? std::optional<int>(index) : std::nullopt, entry->first, entry->second);
    changed();
}

void ShopCodesModel::changed() {
    Q_EMIT rowsChanged();
    if (m_onChanged) m_onChanged();
}

}  // namespace zk
