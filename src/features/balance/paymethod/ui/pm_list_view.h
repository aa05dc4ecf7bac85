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

#include "models/balance/pay_method_records.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class PmListController;
class DictService;

// A column of rows reordered by dragging a row's handle; reports the old index
// and the new one counted without the moved row.
class PmReorderList : public QWidget {
    Q_OBJECT
public:
    using OnMove = std::function<void(int oldIndex, int newIndex)>;
    explicit PmReorderList(OnMove onMove, QWidget* parent = nullptr);
    // handle starts the drag of row.
    void addRow(QWidget* row, QWidget* handle);
    // The final index of a row dropped with its centre at y, without the row itself.
    int dropIndex(int from, int y) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OnMove m_onMove;
    QVBoxLayout* m_col;
    QList<QWidget*> m_rows;
    QList<QWidget*> m_handles;
    int m_dragging = -1;
};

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
