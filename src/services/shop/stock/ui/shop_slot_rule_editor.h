// The slot rule of a time-slot pool as a form block: slot length and step,
// following the store's hours or the pool's own weekly windows with dated
// exceptions, the capacity (a number, or a resource group where the page
// allows one), days ahead and the booking cut-off. It keeps no rule: every
// edit goes to onChanged as a whole new ShopSlotRule and the page builds the
// block again with it (setArgs). Its own state is only the three number
// fields' texts, made from the first rule and kept as typed.
//
// Object names, after keyPrefix (K): "len", "step", "follow", "week_" + d,
// "seg_" + d, "week_err", "exc", "exc_" + i, "exc_past_" + i, "exc_del_" + i,
// "exc_closed_" + i, "exc_seg_" + i, "exc_cap_" + i, "exc_add", "exc_full",
// "exc_err", "cap", "cap_fixed_hint", "open_stock", "groups_error",
// "groups_empty", "rgid", "ahead", "cutoff", "err".
#pragma once

#include "models/shop/common/shop_stock.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "widgets/text_controller.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

// The day picked between first and last; none when dismissed.
using ShopExcDatePicker = std::function<QCoro::Task<std::optional<QString>>(QDate first, QDate last)>;
// The date wheel titled "shopstk_exc_pick".
QCoro::Task<std::optional<QString>> shopPickExcDate(QDate first, QDate last);

struct ShopSlotRuleEditorArgs {
    bool allowGroups = false;
    std::function<void()> onOpenStock{};
    bool enabled = true;
    ShopSlotRule rule{};
    std::optional<QDate> today{};  // none: the device's date
    std::function<void(QString date)> onExcCap{};
    std::function<void(ShopSlotRule)> onChanged{};
    QString rgid = QStringLiteral("0");
    std::function<void(QString)> onRgid{};
    std::optional<QList<ShopResGroupBrief>> groupList{};  // none while loading
    bool groupsFailed = false;
    std::function<void()> onRetryGroups{};
    QString keyPrefix;
    std::optional<QString> error{};  // translated
    // Where the error belongs below the rule ("cap", "week", "exc", "ahead_days",
    // "cutoff_min", "rgid"): a server's own message lands at that control. An
    // error that none of the controls takes shows at the block's foot.
    QString errorPath{};
    ShopExcDatePicker pickDate{};  // default shopPickExcDate
    std::function<QDate()> deviceToday{};  // default the local date
};

class ShopSlotRuleEditor : public QWidget {
    Q_OBJECT
public:
    explicit ShopSlotRuleEditor(ShopSlotRuleEditorArgs args, QWidget* parent = nullptr);

    const ShopSlotRuleEditorArgs& args() const { return m_args; }
    // The page's new arguments (a new rule, error or group list); the typed texts stay.
    void setArgs(ShopSlotRuleEditorArgs args);

    QDate today() const;
    QString todayText() const;
    // The adding steps: a date between today and the last bookable day, new and closed all day.
    QCoro::Task<> addExc();

private:
    void build();
    void change(ShopSlotRule rule) const;
    // The error when it is one of these texts, or a server message at this path.
    std::optional<QString> errorFor(const QStringList& texts, const QString& path) const;
    bool errorPlaced() const;

    ShopSlotRuleEditorArgs m_args;
    TextController m_cap;
    TextController m_ahead;
    TextController m_cutoff;
    QVBoxLayout* m_column = nullptr;
};

}  // namespace zk
