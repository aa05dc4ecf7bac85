// The store capabilities page: the bar with "save" for those who may edit,
// then the hint or read-only notice, the pack notices and the capabilities
// by group, each a row with its switch. The sheet of products that keep a
// capability in use is here too; the pack difference sheet is the editing
// parts'.
//
// Object names: "shop_caps_view", "shopcap_save", "shopcap_hint" (the notice),
// "shopcap_pack", "shopcap_pack_update" (action "shopcap_pack_diff"),
// "shopcap_group_<group>" (the heading's card), rows "shopcap_<code>" with
// "shopcap_<code>_switch", "shopcap_<code>_why" and "shopcap_<code>_badge";
// while loading or failed "shopcap_loading", "shopcap_error", "shopcap_retry";
// the in-use sheet "shop_cap_in_use_sheet", card "shopcap_in_use", lines
// "shopcap_in_use_<id>" or "shopcap_in_use_unknown".
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class OverlayHost;
class ShopCapsController;

struct ShopCapsViewParts {
    TimeSource time = TimeSource::system();
    // The category's display name; "#" and the id when not given.
    std::function<QString(const QString& id)> categoryName;
};

class ShopCapsView : public QWidget {
    Q_OBJECT
public:
    ShopCapsView(ShopCapsController& controller, ShopCapsViewParts parts, QWidget* parent = nullptr);

    // The sheet listing the products that use the capability, on host (the window's when null).
    static void showInUse(const QString& capName, const QStringList& products, OverlayHost* host = nullptr);

private:
    void rebuild();
    void refreshSave();
    QWidget* body();
    QList<QWidget*> packNotices();

    ShopCapsController& m_controller;
    ShopCapsViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QPushButton> m_save;
    int m_scrollAt = 0;
};

}  // namespace zk
