// Pieces the staff request forms share on screen: a notice by translation
// key, and a card of read-only rows (a label over its value, "-" for an empty
// one) for the views that show saved data themselves.
//
// Object names: the notice takes its value key; the card its key, each row
// "flow_row", its value "flow_row_value".
#pragma once

#include "features/flow/forms/form_value_rules.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

class QWidget;

namespace zk {

struct FlowField;
class AppNotice;

AppNotice* formNotice(const QString& text, const QString& valueKey, bool warn = false, AppIcon icon = AppIcon::info,
                      const QString& title = {});
QWidget* formRowsCard(const QList<FlowField>& rows, const QString& key, QWidget* parent = nullptr);

}  // namespace zk
