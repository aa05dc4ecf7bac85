// The logic of the region editor and its postcode sheet. The editor edits one
// list of template regions (tree nodes, whole countries, postcode ranges) that
// its page holds: every change hands the page a new list and the page builds
// the editor again from it. The region tree is read through an index made
// once per tree the dictionary service holds, so long lists over the full
// tree stay cheap. The postcode sheet, the removal question and the toasts
// are ports the model awaits.
#pragma once

#include "core/snackbar_util.h"
#include "models/shop/ship/shop_ship_regions.h"
#include "widgets/dict_service.h"
#include "widgets/text_controller.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// The region tree "shop_region" by node id: names and root nodes. Not copied:
// the views it hands out read it.
class ShopRegionIndex {
public:
    ShopRegionIndex() = default;
    ShopRegionIndex(const ShopRegionIndex&) = delete;
    ShopRegionIndex& operator=(const ShopRegionIndex&) = delete;

    // What the dictionary service holds now; a tree not seen before is indexed first.
    const ShopRegionTreeView& now();
    // The view over tree (null: not loaded).
    const ShopRegionTreeView& over(std::shared_ptr<const DictTree> tree);

private:
    void index(const QList<DictItem>& items);

    std::shared_ptr<const DictTree> m_tree;
    bool m_indexed = false;
    QHash<QString, QString> m_names;
    QSet<QString> m_roots;
    ShopRegionTreeView m_view;
};

struct ShopRegionEditorPorts {
    // The postcode sheet with caption under its title: the new range, none when dismissed.
    std::function<QCoro::Task<std::optional<ShopShipRegion>>(QString caption)> zipSheet;
    // Asks whether to remove what text names; true on yes.
    std::function<QCoro::Task<bool>(QString text)> confirmRemove;
    std::function<void(const QString& text, MessageType type)> toast;
};

class ShopRegionEditModel : public QObject {
    Q_OBJECT
public:
    using Changed = std::function<void(QList<ShopShipRegion>)>;

    ShopRegionEditModel(QList<ShopShipRegion> regions, Changed onChanged, ShopRegionEditorPorts ports,
                        std::shared_ptr<ShopRegionIndex> index, QObject* parent = nullptr);

    const QList<ShopShipRegion>& regions() const { return m_regions; }
    // The page built the editor again over its new list.
    void setRegions(QList<ShopShipRegion> regions) { m_regions = std::move(regions); }
    const ShopRegionTreeView& tree() { return m_index->now(); }

    // What the tree field shows, the rows of switched-off nodes, the postcode rows.
    QStringList dictIds();
    QList<ShopShipRegion> offs();
    QList<ShopShipRegion> zips() const { return shopRegionZips(m_regions); }

    // The tree field's new picks; a country root outside the six is refused with a toast.
    void setDict(const QStringList& picked);
    // A switched-off node goes at once, without asking.
    void removeOff(const QString& nodeId);
    // The postcode sheet; a range already in the list is refused with a toast.
    void addZip(const QString& caption);
    // Asks first, then removes the range shown as row index of zips().
    void removeZip(int index);

    QCoro::Task<> addZipTask(QString caption);
    QCoro::Task<> removeZipTask(int index);

private:
    void emitChanged(QList<ShopShipRegion> regions);

    QList<ShopShipRegion> m_regions;
    Changed m_onChanged;
    ShopRegionEditorPorts m_ports;
    std::shared_ptr<ShopRegionIndex> m_index;
};

// The postcode sheet's state: the country (the first of the six until chosen),
// both bounds as typed and whether confirm was pressed once.
class ShopZipForm {
public:
    ShopZipForm();

    const QString& country() const { return m_country; }
    void setCountry(const QString& code) { m_country = code; }
    TextController& from() { return m_from; }
    TextController& to() { return m_to; }
    bool tried() const { return m_tried; }

    // The range check's key once confirm was pressed; none before or when the bounds pass.
    std::optional<QString> error() const;
    // The same, translated; "" for none.
    QString errorText() const;
    // Marks the form tried; the range of the trimmed bounds when they pass, else none.
    std::optional<ShopShipRegion> confirm();

private:
    QString m_country;
    TextController m_from;
    TextController m_to;
    bool m_tried = false;
};

}  // namespace zk
