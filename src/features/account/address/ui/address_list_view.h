// The address book's page: the rows on a card (dragged by their handles,
// swiped or long-pressed to delete, outside pick mode), the count line and
// the add button; a busy logo while the first list loads, an error with a retry.
//
// Object names: "address_list_view", "addr_list", "addr_card", "addr_empty",
// "addr_count", "addr_add", "addr_retry", per row "addr_<id>", "addr_row_<id>",
// "addr_drag_<id>", "addr_name_<id>", "addr_phone_<id>", "addr_default_<id>",
// "addr_tag_<id>", "addr_line_<id>", "addr_set_default_<id>".
#pragma once

#include "core/clock.h"

#include <QWidget>

class QScrollArea;

namespace zk {

class AddressListController;
struct AddrBrief;

class AddressListView : public QWidget {
    Q_OBJECT
public:
    AddressListView(AddressListController& controller, TimeSource time, QWidget* parent = nullptr);

private:
    // Coalesced and run from the event loop: a drop rebuilds the list it came from.
    void scheduleRebuild();
    void rebuild();
    QWidget* body();
    QWidget* row(const AddrBrief& row, QWidget** handle);

    AddressListController& m_controller;
    TimeSource m_time;
    QScrollArea* m_scroll = nullptr;
    bool m_pending = false;
};

}  // namespace zk
