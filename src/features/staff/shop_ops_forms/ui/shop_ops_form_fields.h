// The pieces the console's approval forms share on screen: the note, merchant
// and date-time inputs, the read line of a context card, the notice shown in
// place of a form that lacks its context, and the read-only rows of a filed
// request turned into the flow engine's rows.
//
// Object names: each input its value key; the time field its key prefix (its
// clear button prefix + "_clear", its error prefix + "_err"); the context
// notice "shopops_need_ctx".
#pragma once

#include "features/staff/shop_ops_forms/shop_ops_forms_model.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_icons.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class AppTextField;
class AppNotice;

AppTextField* shopOpsNoteField(const QString& valueKey, TextController& note, bool busy, bool required,
                               const QString& errorKey);
// Read-only and disabled when fixed is not empty (the controller then holds it).
AppTextField* shopOpsMerchantField(TextController& merchant, const QString& fixed, bool busy, const QString& errorKey);

struct ShopOpsTimeFieldArgs {
    QString keyPrefix;
    QString caption;  // translated
    QString emptyText;
    qint64 value = 0;  // below 1: no time
    bool busy = false;
    std::function<void(qint64)> onChanged;
    std::optional<qint64> earliest;
    QString errorKey;
    ShopOpsPickTime pick;  // unset: the field does not open
    qint64 now = 0;        // where the wheel opens without a value or earliest time
};
QWidget* shopOpsTimeField(ShopOpsTimeFieldArgs args);

// A caption over a value in monospace ("-" when empty), or over child.
QWidget* shopOpsReadLine(const QString& caption, const QString& value, QWidget* child = nullptr,
                         const QString& valueKey = {});
// A card of read lines under key.
QWidget* shopOpsContextCard(const QList<QWidget*>& lines, const QString& key);
AppNotice* shopOpsFromContextNotice(const QString& text);
AppNotice* shopOpsNotice(const QString& text, const QString& valueKey, ShopOpsTint tint, AppIcon icon);

// An amount in its unit at 14 points, or its minor units with the code in monospace.
QWidget* shopOpsAmountText(const QString& minor, const ShopOpsUnit& unit, const QString& valueKey);
// The rows of a filed request as the instance page shows them.
QList<FlowField> shopOpsFlowFields(const QList<ShopOpsRow>& rows);

}  // namespace zk
