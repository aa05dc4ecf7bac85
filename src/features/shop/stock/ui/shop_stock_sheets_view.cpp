/*
 * Builds two form sheets: one changes a pool's quantity, the other binds a pool to a product's SKU
 * or to an option. Both run the same loop: a field's callback writes to the controller, its state
 * changes, and a local apply step copies that state back into the widgets. Confirm calls
 * submitNow(), and the controller's finished signal ends the sheet with a bool. The adjust sheet
 * updates fixed widgets in place and at once. The bind sheet tears down and refills its middle
 * area, so its redraws wait for the event loop.
 */
#include "features/shop/stock/ui/shop_stock_sheets_view.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/loading_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_stock_sheets_view_detail {

QPushButton* okButton(const QString& key) {
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")));
    ok->setObjectName(key);
    ok->setProperty("variant", QStringLiteral("filled"));
    return ok;
}

// Disabling the button while a request runs keeps a second click from sending the form again; when
// busy ends the confirm text comes back.
void busyButton(QPushButton* ok, bool busy) {
    ok->setEnabled(!busy);
    ok->setText(busy ? QStringLiteral("…") : zk::tr(QStringLiteral("confirm")));
}

// Amounts travel as decimal strings, so a value such as 0.001 gets from the field to the
// controller with no conversion to floating point here. Limits and step come from the caller,
// while the three decimals, the 1000000 ceiling and the piece unit are the same for both sheets.
ShopQtyField* qty(const QString& key, const QString& label, const QString& value, const QString& min, const QString& max,
                  const QString& step, const QString& prefix, std::function<void(const QString&)> onChanged) {
    ShopQtyFieldArgs a;
    a.value = value;
    a.label = label;
    a.scale = 3;
    a.min = min;
    a.max = max;
    a.step = step;
    a.hardMax = QStringLiteral("1000000");
    a.unitKey = QStringLiteral("piece");
    a.keyPrefix = prefix;
    a.onChanged = std::move(onChanged);
    auto* f = new ShopQtyField(std::move(a));
    f->setObjectName(key);
    return f;
}

}  // namespace shop_stock_sheets_view_detail

AppFormSheet* shopStockAdjustSheet(ShopStockAdjustController& c) {
    namespace d = shop_stock_sheets_view_detail;
    ShopStockAdjustController* ctl = &c;
    AppSelectFieldArgs<QString> op;
    op.options.push_back({QStringLiteral("add"), zk::tr(QStringLiteral("shopstk_adjust_add"))});
    op.options.push_back({QStringLiteral("sub"), zk::tr(QStringLiteral("shopstk_adjust_sub"))});
    op.options.push_back({QStringLiteral("set"), zk::tr(QStringLiteral("shopstk_adjust_set"))});
    op.value = c.state().get().op;
    op.label = zk::tr(QStringLiteral("shopstk_adjust_op"));
    op.icon = AppIcon::tune;
    op.key = QStringLiteral("shopstk_adjust_op");
    op.keyPrefix = QStringLiteral("shopstk_adjust_op_");
    op.onChanged = [ctl](const QString& v) { ctl->setOp(v); };
    auto* opField = new AppSelectField<QString>(op);
    ShopQtyField* qtyField = d::qty(QStringLiteral("shopstk_adjust_qty"), zk::tr(QStringLiteral("shopstk_adjust_qty")), c.state().get().qty,
                                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("shopstk_adjust_qty_"),
                                    [ctl](const QString& v) { ctl->setQty(v); });
    AppTextFieldArgs note;
    note.controller = &c.note();
    note.label = zk::tr(QStringLiteral("shopstk_adjust_note"));
    note.hint = zk::tr(QStringLiteral("shopstk_adjust_note_hint"));
    note.maxLength = 64;
    // The limit counts code points, not UTF-16 units: an emoji outside the basic plane counts as 1
    // although QString stores it as 2. Enforcement is off, so the complaint about a bad note comes
    // from noteErrorText() in the apply step below.
    note.lengthUnit = TextUnit::codePoints;
    note.enforceMaxLength = false;
    note.fieldKey = QStringLiteral("shopstk_adjust_note_input");
    auto* noteField = new AppTextField(std::move(note));
    noteField->setObjectName(QStringLiteral("shopstk_adjust_note"));
    // Created empty and kept in the sheet; the apply step fills it and toggles its visibility, so
    // no widget has to be inserted when a submit fails.
    QLabel* err = shopFormError(QString(), QStringLiteral("shopstk_adjust_err"));
    QPushButton* ok = d::okButton(QStringLiteral("shopstk_adjust_ok"));
    AppFormSheetArgs a;
    a.title = zk::tr(QStringLiteral("shopstk_adjust"));
    a.subtitle = zk::tr(QStringLiteral("shopstk_adjust_now"), {{QStringLiteral("n"), c.pool().qty}});
    a.children = {opField, qtyField, noteField, err};
    a.footer = ok;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shopstk_adjust_sheet"));
    // Reads the state afresh on each run, so it makes no difference which of the two subscriptions
    // below started it. The amount is not written back, just enabled or disabled, which leaves the
    // text under the user's cursor alone.
    auto apply = [ctl, opField, qtyField, noteField, err, ok] {
        const ShopStockAdjustState& s = ctl->state().get();
        // The select field is updated by taking a copy of its arguments, changing two of them and
        // handing the copy back; the options, labels and onChanged callback have to survive the
        // round trip, so start from args() and not from a fresh struct.
        AppSelectFieldArgs<QString> now = opField->args();
        now.value = s.op;
        now.enabled = !s.busy;
        opField->setArgs(std::move(now));
        qtyField->setEnabled(!s.busy);
        noteField->setEnabled(!s.busy);
        // The note error is held back until the state says a submit was tried; before that an
        // overlong note shows no error text.
        noteField->setErrorText(s.tried ? ctl->noteErrorText() : QString());
        err->setText(s.error.value_or(QString()));
        err->setVisible(s.error.has_value());
        d::busyButton(ok, s.busy);
    };
    c.state().changes(sheet, [apply](const ShopStockAdjustState&) { apply(); });
    // The note's text lives in its own text controller, outside the adjust state. Without this
    // second subscription an error shown after a failed try would stay on screen while the user
    // corrects the note.
    c.note().text().changes(sheet, [apply](const QString&) { apply(); });
    // The first run brings the widgets in line with the state before any change arrives; it also
    // hides the error label when there is no error.
    apply();
    QObject::connect(ok, &QPushButton::clicked, sheet, [ctl] { ctl->submitNow(); });
    // The result is a std::any holding a bool, so whoever reads it must cast to exactly bool.
    QObject::connect(&c, &ShopStockAdjustController::finished, sheet, [sheet](bool adjusted) { sheet->finish(std::any(adjusted)); });
    return sheet;
}

// The source decides the form: 1 asks for a product and then perhaps a SKU, any other value asks
// for an option. What depends on the source goes into the area widget and is rebuilt; the source
// field, factor, hint and error label stay the same objects, so a half-typed factor survives a
// redraw.
AppFormSheet* shopStockBindSheet(ShopStockBindController& c) {
    namespace d = shop_stock_sheets_view_detail;
    ShopStockBindController* ctl = &c;
    AppSelectFieldArgs<qint64> src;
    src.options.push_back({1, zk::tr(QStringLiteral("shopstk_bind_src_1"))});
    AppSelectOption<qint64> two{2, zk::tr(QStringLiteral("shopstk_bind_src_2"))};
    two.subtitle = zk::tr(QStringLiteral("shopstk_bind_src_2_sub"));
    src.options.push_back(two);
    src.value = c.state().get().src;
    src.label = zk::tr(QStringLiteral("shopstk_bind_src"));
    src.icon = AppIcon::category;
    src.key = QStringLiteral("shopstk_bind_src");
    src.keyPrefix = QStringLiteral("shopstk_bind_src_");
    src.onChanged = [ctl](const qint64& v) { ctl->setSrc(v); };
    auto* srcField = new AppSelectField<qint64>(src);
    auto* area = new QWidget;
    auto* areaBox = new QVBoxLayout(area);
    areaBox->setContentsMargins(0, 0, 0, 0);
    areaBox->setSpacing(16);
    ShopQtyField* factor = d::qty(QStringLiteral("shopstk_bind_factor"), zk::tr(QStringLiteral("shopstk_factor")), c.state().get().factor,
                                  QStringLiteral("0.001"), QStringLiteral("1000"), QStringLiteral("0.001"),
                                  QStringLiteral("shopstk_bind_factor_"), [ctl](const QString& v) { ctl->setFactor(v); });
    QLabel* hint = shopFormLine(QString(), "muted", 3);
    hint->setWordWrap(true);
    QLabel* err = shopFormError(QString(), QStringLiteral("shopstk_bind_err"));
    QPushButton* ok = d::okButton(QStringLiteral("shopstk_bind_ok"));
    AppFormSheetArgs a;
    a.title = zk::tr(QStringLiteral("shopstk_bind_add"));
    a.children = {srcField, area, factor, hint, err};
    a.footer = ok;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shopstk_bind_sheet"));
    // Redraws from the current state. The source field gets its value back, the area is emptied
    // and refilled, and then the hint, error and button follow. The area must be cleared before
    // anything is added, or rows from the previous run would pile up above the new ones.
    auto apply = [ctl, srcField, areaBox, hint, err, ok] {
        const ShopStockBindState& s = ctl->state().get();
        AppSelectFieldArgs<qint64> now = srcField->args();
        now.value = s.src;
        srcField->setArgs(std::move(now));
        shopFormClear(areaBox);
        // Shared by the SKU and the option load, which differ just in the object name and in what
        // a retry calls.
        auto failed = [](const QString& key, std::function<void()> retry) {
            AppErrorStateArgs e;
            e.message = zk::tr(QStringLiteral("sys_load_failed"));
            e.onRetry = std::move(retry);
            e.compact = true;
            auto* w = new AppErrorState(std::move(e));
            w->setObjectName(key);
            return w;
        };
        if (s.src == 1) {
            // Three cases: no product yet gives the prompt to pick one, a product with a name
            // gives the name, and one with an empty name falls back to its id, so the pair ("42",
            // "") shows as "#42".
            const QString title = !s.product ? zk::tr(QStringLiteral("shopstk_bind_pick_product"))
                                  : s.product->second.isEmpty() ? QStringLiteral("#") + s.product->first
                                                                : s.product->second;
            AppRecordRowArgs r;
            r.title = shopFormLine(title, "", 1, 14);
            r.onTap = [ctl] { ctl->pickProductNow(); };
            r.chevron = true;
            auto* row = new AppRecordRow(std::move(r));
            row->setObjectName(QStringLiteral("shopstk_bind_product"));
            row->setEnabled(!s.busy);
            areaBox->addWidget(row);
            if (s.product) {
                // The order of these tests matters. A failed load may leave the list unset as
                // well, so the failure is checked first; otherwise the loading widget would show
                // and the retry could not be reached. An unset list means still loading, while a
                // set but empty one means the product has no SKUs.
                if (s.skusFailed) {
                    areaBox->addWidget(failed(QStringLiteral("shopstk_bind_skus_error"), [ctl] { ctl->retrySkus(); }));
                } else if (!s.skus) {
                    areaBox->addWidget(new LoadingWidget);
                } else if (s.skus->isEmpty()) {
                    auto* empty = new AppEmptyState(AppIcon::inventory, zk::tr(QStringLiteral("shopstk_bind_no_skus")));
                    empty->setObjectName(QStringLiteral("shopstk_bind_skus_empty"));
                    areaBox->addWidget(empty);
                } else if (ctl->showSkuField()) {
                    // Reached with a non-empty list. When showSkuField() says no, the area simply
                    // ends after the product row.
                    AppSelectFieldArgs<QString> sku;
                    for (const auto& [id, label] : *s.skus)
                        sku.options.push_back({id, label.isEmpty() ? zk::tr(QStringLiteral("shopstk_so_default_sku")) : label});
                    // An empty id stands for nothing picked, so the field's value is left unset
                    // and not set to an empty string that matches no option.
                    if (!s.skuid.isEmpty()) sku.value = s.skuid;
                    sku.label = zk::tr(QStringLiteral("shopstk_bind_sku"));
                    sku.key = QStringLiteral("shopstk_bind_sku");
                    sku.keyPrefix = QStringLiteral("shopstk_bind_sku_");
                    sku.onChanged = [ctl](const QString& id) { ctl->setSku(id); };
                    areaBox->addWidget(new AppSelectField<QString>(std::move(sku)));
                }
            }
        } else if (s.optGroupsFailed) {
            // Same order as for the SKUs: failure, then loading, then the list. The last branch is
            // taken when usableGroups() comes back empty, even if the loaded groups themselves are
            // not.
            areaBox->addWidget(failed(QStringLiteral("shopstk_bind_opts_error"), [ctl] { ctl->retryGroups(); }));
        } else if (!s.optGroups) {
            areaBox->addWidget(new LoadingWidget);
        } else if (const QList<ShopOptGroup> groups = ctl->usableGroups(); !groups.isEmpty()) {
            AppSelectFieldArgs<QString> opt;
            for (const ShopOptGroup& g : groups) {
                // The "g" prefix keeps a group's value apart from an option's: group 7 becomes
                // "g7" and option 7 stays "7", so equal ids cannot collide in the tree. The ids
                // passed to setOpt() are expected to be the plain option ids.
                AppSelectOption<QString> node{QStringLiteral("g") + g.ogid, g.nameText.isEmpty() ? QStringLiteral("#") + g.ogid : g.nameText};
                for (const ShopOption2& o : g.options)
                    node.children.push_back({o.optid, o.nameText.isEmpty() ? QStringLiteral("#") + o.optid : o.nameText});
                opt.options.push_back(node);
            }
            if (!s.optid.isEmpty()) opt.value = s.optid;
            opt.label = zk::tr(QStringLiteral("shopstk_bind_opt"));
            opt.icon = AppIcon::listAlt;
            opt.searchHint = zk::tr(QStringLiteral("shopstk_bind_opt_search"));
            opt.key = QStringLiteral("shopstk_bind_opt");
            opt.keyPrefix = QStringLiteral("shopstk_bind_opt_");
            opt.onChanged = [ctl](const QString& id) { ctl->setOpt(id); };
            areaBox->addWidget(new AppSelectField<QString>(std::move(opt)));
        } else {
            auto* empty = new AppEmptyState(AppIcon::listAlt, zk::tr(QStringLiteral("shopstk_bind_no_opts")));
            empty->setObjectName(QStringLiteral("shopstk_bind_opts_empty"));
            areaBox->addWidget(empty);
        }
        hint->setText(zk::tr(s.src == 1 ? QStringLiteral("shopstk_bind_hint") : QStringLiteral("shopstk_bind_hint_opt"),
                             {{QStringLiteral("loc"), ctl->locName()}}));
        err->setText(s.error.value_or(QString()));
        err->setVisible(s.error.has_value());
        d::busyButton(ok, s.busy);
    };
    c.state().changes(sheet, [sheet, apply](const ShopStockBindState&) {
        // Queued because a change often starts inside a widget that the redraw removes: picking a
        // SKU calls setSku(), and clearing the area right then would pull the field from under its
        // own callback. By the time the call runs it reads the newest state, so several queued
        // runs end in the same picture. With the sheet as context, calls still pending when it is
        // destroyed are dropped.
        QMetaObject::invokeMethod(sheet, apply, Qt::QueuedConnection);
    });
    apply();
    QObject::connect(ok, &QPushButton::clicked, sheet, [ctl] { ctl->submitNow(); });
    QObject::connect(&c, &ShopStockBindController::finished, sheet, [sheet](bool bound) { sheet->finish(std::any(bound)); });
    return sheet;
}

}  // namespace zk
