// The blocks of a store's moderation detail: its facts, clone jobs, places,
// pay methods, licences and audience, each a section heading over a card.
#pragma once

#include "models/shop/clone/shop_clone.h"
#include "models/staff/shop_admin/shop_store_records.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace zk {

// What the page takes from around it; every part may be left unset.
struct ShopStoreDetailParts {
    // The store's logo or cover at 52 points, private pictures signed as staff.
    std::function<QWidget*(const ShopStoreDetail& detail, const QString& name, const std::optional<ShopMedia>& media)> picture;
    // A pay method's icon.
    std::function<QWidget*(const ShopPayMethod& method)> payIcon;
    // A clone job row's title.
    std::function<QString(const ShopCloneJob& job)> cloneTitle;
    // Opens a clone job's page; unset, the rows do not open.
    std::function<void(QString jobid)> openCloneJob;
    // The merchant's credit block.
    std::function<QWidget*(QString merchantid, QWidget* parent)> creditBlock;
};

// A label on the left (two fifths, muted 12 points, one line) and the value on
// the right (three fifths, 14 points, at most two lines), named valueKey.
QWidget* shopModKvRow(const QString& label, const QString& value, const QString& valueKey = {}, QWidget* parent = nullptr);

// The clone job badge's tone by state: warn 1, 2, 4, 7; success 3; critical 5.
int shopModCloneTone(qint64 state);
// The licence badge's tone by state: warn 1, success 2, critical 3 and 4.
int shopModLicenseTone(qint64 state);

// Sections and cards in page order, up to (not with) the ban card.
QList<QWidget*> shopStoreDetailBlocks(const ShopStoreDetail& detail, const QString& uiLang,
                                      const ShopStoreDetailParts& parts);

}  // namespace zk
