// The two bottom sheets that edit what the user owns in the catalogue: the
// list sheet (reorder and trim the user's list) and the app sheet (create or
// change one of the user's own web apps). They only collect input and answer
// it; the caller saves the answer. Dismissing answers nothing.
//
// Object names: the list sheet "apps_edit_mine", its rows "apps_mine_row_<id>",
// their remove buttons "apps_mine_remove_<id>" and drag handles
// "apps_mine_drag_<id>", the done button "services_done"; the app sheet
// "apps_edit_app", its fields "apps_url", "apps_name", "apps_remark", the icon
// button "apps-icon-pick", the spinner "apps_icon_busy", the save button "apps_save".
#pragma once

#include "features/home/apps/app_edit_state.h"
#include "models/home/apps/service_entry.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class OverlayHost;

// The icon of a row of the list sheet, at the given size; the default draws
// the entry's plain service icon (an app's own icon, a service's glyph).
using EditMineIcon = std::function<QWidget*(const EditMineRow& row, int size, QWidget* parent)>;

// The list sheet over a copy of rows; answers the ids left, in order.
QCoro::Task<std::optional<QList<qint64>>> editMine(QPointer<QWidget> context, QList<EditMineRow> rows,
                                                    EditMineIcon icon = {}, OverlayHost* host = nullptr);
// The same over catalogue entries (a row per entry, with its service icon).
QCoro::Task<std::optional<QList<qint64>>> editMine(QPointer<QWidget> context, QList<ServiceEntry> entries,
                                                    OverlayHost* host = nullptr);
EditMineRow editMineRowOf(const ServiceEntry& entry);

// The app sheet, for a new app when app is none.
QCoro::Task<std::optional<AppEditAnswer>> editApp(QPointer<QWidget> context, std::optional<MiniApp> app,
                                                   AppsActions actions, EditAppState::PickIcon pick,
                                                   OverlayHost* host = nullptr);

class AppFormSheet;

// The sheets themselves, for the functions above and for tests. The list
// sheet runs done on "services_done"; the app sheet owns state and finishes
// itself with an AppEditAnswer on a valid save.
QWidget* buildEditMineSheet(EditMineState& state, EditMineIcon icon, std::function<void()> done);
AppFormSheet* buildEditAppSheet(EditAppState* state);

}  // namespace zk
