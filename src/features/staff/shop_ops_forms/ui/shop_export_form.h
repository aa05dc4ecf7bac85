// The data export request's editor and its registration: kind, a range of
// whole UTC days, the pay method and an optional store. One blocking reason
// shows at a time, replaced on each submit; choosing a kind clears only a
// kind error, picking a day only a range error.
//
// Object names: "shopexp_kind" (options "shopexp_kind_<n>"), "shopexp_utc_title",
// "shopexp_from" and "shopexp_to" (their days "+_v"), "shopexp_span",
// "shopexp_range_err", "shopexp_method" (options "shopexp_method_<n>"),
// "shopexp_merchant", "shopexp_masked_note".
#pragma once

#include "features/staff/shop_ops_forms/ui/shop_ops_money_forms.h"

#include <QDate>

#include <functional>

namespace zk {

class FlowRegistries;

// Opens the date wheel titled title at start, no later than latest, and
// hands the chosen day to picked; nothing when the wheel is closed.
using ShopOpsPickDay = std::function<void(const QString& title, QDate start, QDate latest, std::function<void(QDate)> picked)>;

class ShopExportEditor : public ShopOpsFormBase {
    Q_OBJECT
public:
    ShopExportEditor(const QString& key, const Json& initial, bool busy, ShopOpsNow now, ShopOpsPickDay pickDay,
                     QWidget* parent = nullptr);

    std::optional<Json> collect() override;
    const ShopExportForm& form() const { return m_form; }
    // What a picked day does (the wheel's answer).
    void pickFrom(QDate day);
    void pickTo(QDate day);

protected:
    QList<QWidget*> blocks() override;

private:
    QWidget* dayRow(const char* key, const char* labelKey, bool first);
    void dropError(const char* field);

    ShopOpsNow m_now;
    ShopOpsPickDay m_pickDay;
    ShopExportForm m_form;
    TextController m_merchant;
};

// "shop_export", form "export"; no final confirmation and no act-fail keys.
// Writes replace, so running it twice changes nothing.
void registerShopOpsExportForm(FlowRegistries& flows, ShopOpsNow now = {}, ShopOpsPickDay pickDay = {});

}  // namespace zk
