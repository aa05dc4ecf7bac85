// The share sheet's body: its title "shopv_share" and one row per offered
// action ("shop_share_<id>", its icon and label). A tap on a row closes the
// sheet with the row's index; the caller shows it and runs the action.
//
// Object names: "shop_share_sheet", rows "shop_share_<id>".
#pragma once

#include <QList>
#include <QString>

namespace zk {

class AppFormSheet;

struct ShopShareRow {
    QString id;
    QString icon;  // "link", "qr", "chat", "news"
    QString label;
};

AppFormSheet* shopShareSheetView(const QList<ShopShareRow>& rows);

}  // namespace zk
