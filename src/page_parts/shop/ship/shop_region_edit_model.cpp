/*
 * Edits a region list and hands the page a fresh copy after each change. Lookups in the region
 * tree go through ShopRegionIndex, which rebuilds its name and root tables when the dictionary
 * service returns another tree object. Postcode edits run as detached coroutines: they await a
 * port, check that the model still exists and only then touch the list. ShopZipForm holds the
 * typed bounds and yields a region once they pass the check.
 */
#include "page_parts/shop/ship/shop_region_edit_model.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/ship/shop_ship_tpl.h"
#include "services/shop/ship/shop_ship_texts.h"
#include "widgets/location_services.h"

namespace zk {

const ShopRegionTreeView& ShopRegionIndex::now() {
    DictService* service = dictService();
    return over(service ? service->tree(LocationRegions::dictName()) : nullptr);
}

// Trees are compared by pointer, and holding m_tree keeps its address from being reused by a later
// one. m_indexed is needed because m_tree starts null: without it a first call with null would
// return a view whose functions were never set.
const ShopRegionTreeView& ShopRegionIndex::over(std::shared_ptr<const DictTree> tree) {
    if (m_indexed && tree == m_tree) return m_view;
    m_tree = std::move(tree);
    m_indexed = true;
    m_names.clear();
    m_roots.clear();
    if (m_tree) {
        m_names.reserve(4096);
        for (const DictItem& item : m_tree->items) m_roots.insert(item.id);
        index(m_tree->items);
    }
    m_view = ShopRegionTreeView{};
    m_view.loaded = m_tree != nullptr;
    // Both functions read this index's tables when called, so a copied view must not outlive the
    // index. An unknown id gives an empty name.
    m_view.name = [this](const QString& id) { return m_names.value(id); };
    m_view.isCountryNode = [this](const QString& id) { return m_roots.contains(id); };
    return m_view;
}

void ShopRegionIndex::index(const QList<DictItem>& items) {
    for (const DictItem& item : items) {
        // The first node of an id wins, as a depth-first search finds it.
        if (!m_names.contains(item.id)) m_names.insert(item.id, item.name);
        if (!item.children.isEmpty()) index(item.children);
    }
}

// A null index gets a private one; passing a shared one lets editors built one after another reuse
// the same tables.
ShopRegionEditModel::ShopRegionEditModel(QList<ShopShipRegion> regions, Changed onChanged, ShopRegionEditorPorts ports,
                                         std::shared_ptr<ShopRegionIndex> index, QObject* parent)
    : QObject(parent),
      m_regions(std::move(regions)),
      m_onChanged(std::move(onChanged)),
      m_ports(std::move(ports)),
      m_index(index ? std::move(index) : std::make_shared<ShopRegionIndex>()) {}

QStringList ShopRegionEditModel::dictIds() {
    return shopRegionDictIds(m_regions, tree());
}

QList<ShopShipRegion> ShopRegionEditModel::offs() {
    return shopRegionOff(m_regions, tree());
}

// The model takes the new list before the page hears of it, so a callback that reads regions()
// sees the change.
void ShopRegionEditModel::emitChanged(QList<ShopShipRegion> regions) {
    m_regions = regions;
    if (m_onChanged) m_onChanged(std::move(regions));
}

// A refusal doesn't stop the change: the toast is shown and the resulting list is still handed on.
void ShopRegionEditModel::setDict(const QStringList& picked) {
    ShopRegionPick pick = shopRegionSetDict(m_regions, picked, tree());
    if (pick.refused && m_ports.toast)
        m_ports.toast(zk::tr(QStringLiteral("shopship_region_unknown")), MessageType::warn);
    emitChanged(std::move(pick.regions));
}

void ShopRegionEditModel::removeOff(const QString& nodeId) {
    QList<ShopShipRegion> next = m_regions;
    next.removeAll(ShopShipRegion::node(nodeId));
    emitChanged(std::move(next));
}

void ShopRegionEditModel::addZip(const QString& caption) {
    runDetached(addZipTask(caption), QStringLiteral("region editor postcode"));
}

void ShopRegionEditModel::removeZip(int index) {
    runDetached(removeZipTask(index), QStringLiteral("region editor remove"));
}

// The list is read after the sheet has closed, so changes made while it was open are kept.
QCoro::Task<> ShopRegionEditModel::addZipTask(QString caption) {
    if (!m_ports.zipSheet) co_return;
    QPointer<ShopRegionEditModel> guard = this;
    auto sheet = m_ports.zipSheet(std::move(caption));
    const std::optional<ShopShipRegion> zip = co_await sheet;
    if (!guard || !zip) co_return;
    if (shopRegionHas(m_regions, *zip)) {
        if (m_ports.toast) m_ports.toast(zk::tr(QStringLiteral("shopship_region_dup")), MessageType::warn);
        co_return;
    }
    QList<ShopShipRegion> next = m_regions;
    next.append(*zip);
    emitChanged(std::move(next));
}

// The row index is turned into a region before the question. With rows A, B, C and index 1, B is
// removed even if A goes while the question is open and B becomes row 0. Without a confirmRemove
// port the range goes unasked.
QCoro::Task<> ShopRegionEditModel::removeZipTask(int index) {
    const QList<ShopShipRegion> rows = zips();
    if (index < 0 || index >= rows.size()) co_return;
    const ShopShipRegion zip = rows.at(index);
    QPointer<ShopRegionEditModel> guard = this;
    if (m_ports.confirmRemove) {
        auto asked = m_ports.confirmRemove(shopRegionText(zip, tree()));
        const bool yes = co_await asked;
        if (!guard || !yes) co_return;
    }
    QList<ShopShipRegion> next = m_regions;
    next.removeAll(zip);
    emitChanged(std::move(next));
}

ShopZipForm::ShopZipForm() : m_country(shopRegionCountries().first()) {}

std::optional<QString> ShopZipForm::error() const {
    if (!m_tried) return std::nullopt;
    return shopZipError(m_from.value(), m_to.value());
}

QString ShopZipForm::errorText() const {
    if (!m_tried) return {};
    const std::optional<QString> key = shopZipError(m_from.value(), m_to.value());
    return key ? zk::tr(*key) : QString();
}

// The form is marked first, so a failed confirm makes errorText() speak from then on. The check
// gets the bounds as typed; trimming applies to the range built from them.
std::optional<ShopShipRegion> ShopZipForm::confirm() {
    m_tried = true;
    if (shopZipError(m_from.value(), m_to.value())) return std::nullopt;
    return ShopShipRegion::zip(m_country, m_from.value().trimmed(), m_to.value().trimmed());
}

}  // namespace zk
