// The page of the user's pay methods: banks and QR codes in two cards, each a
// list reordered by its rows' drag handles, a menu per row (default, delete), a
// swipe to delete, and the add buttons under the gates.
//
// Object names: "pm_list_view", "pm_loading", "pm_error", "pm_kyc_notice",
// "pm_kyc_go", "pm_empty", "pm_group_bank", "pm_group_qr", "pm_card_bank",
// "pm_card_qr", "pm_list_bank", "pm_list_qr", "pm_<pmid>", "pm_drag_<pmid>",
// "pm_name_<pmid>", "pm_tail_<pmid>", "pm_kind_<pmid>", "pm_default_<pmid>",
// "pm_mismatch_<pmid>", "pm_invalid_<pmid>", "pm_cooling_<pmid>",
// "pm_default_pending", "pm_menu_<pmid>", "pm_set_default_<pmid>",
// "pm_delete_<pmid>", "pm_busy_<pmid>", "pm_limit", "pm_add_bank", "pm_add_qr".
#pragma once

#include "models/money/balance/pay_method_records.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class PmListController;
class DictService;

// What the list draws with, handed in by its registration.
struct PmListParts {
    std::function<QWidget*(const BalancePayMethod& method)> icon;
    std::function<QString(qint64 seconds)> time;
};

class PmListView : public QWidget {
    Q_OBJECT
public:
    PmListView(PmListController& controller, DictService* dict, PmListParts parts, QWidget* parent = nullptr);
    ~PmListView() override;

private:
    void rebuild();
    QWidget* body(QWidget* owner);

    PmListController& m_controller;
    DictService* m_dict;
    PmListParts m_parts;
    QScrollArea* m_scroll = nullptr;
};

}  // namespace zk
