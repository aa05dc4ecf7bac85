// The audience picker's body: the tab strip (only with both tabs), the
// search, the serial-number field (contacts, multi mode), the list with its
// states and its load-more row, and in multi mode the confirm button.
//
// Object names: "shop_aud_tabs", "shop_aud_search", "shop_aud_sn" (its input
// "shop_aud_sn_input"), "shop_aud_sn_add", "shop_aud_list", "shop_aud_error",
// "shop_aud_loading", "shop_aud_empty", "shop_aud_row_<kind>:<id>",
// "shop_aud_check_<key>", "shop_aud_current_<key>", "shop_aud_more",
// "shop_aud_more_manual", "shop_aud_more_error", "shop_aud_ok".
#pragma once

#include "core/clock.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
class ShopAudiencePickerController;
struct ShopAudienceItem;
class TextController;

class ShopAudiencePickerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMoreDistance = 200;

    ShopAudiencePickerView(ShopAudiencePickerController& controller, TimeSource time = {}, QWidget* parent = nullptr);
    ~ShopAudiencePickerView() override;

private:
    void rebuild();
    void rebuildList();
    void syncChecks();
    void nearEnd();
    QWidget* row(const ShopAudienceItem& item);

    ShopAudiencePickerController& m_c;
    TimeSource m_time;
    TextController* m_sn;
    AppTabStrip* m_tabs = nullptr;
    QWidget* m_snRow = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_shown;  // what the list was built for
    QHash<QString, QPointer<QCheckBox>> m_checks;
};

}  // namespace zk
