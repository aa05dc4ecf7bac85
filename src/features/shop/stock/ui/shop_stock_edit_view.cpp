/*
 * Draws the stock edit page anew from the controller's state. State changes go through schedule(),
 * which merges a burst into one queued redraw(); that clears the column and has form() assemble
 * the notices, the basic fields, the section of the current mode, the rules and, for a pool that
 * is not new, its binds and actions. Handlers call the controller, through touch() for most fields
 * and through named actions for the rest, and the state change that follows brings the next
 * redraw. Because the widgets are replaced each time, redraw() notes focus, cursor and scroll
 * position before clearing.
 */
#include "features/shop/stock/ui/shop_stock_edit_view.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_stock_edit_view_detail {

// Modes 1 and 2 are the ones that carry a quantity: they get the quantity rows in basic() and the
// oversell rows in rules(). Modes 0 and 3 get neither.
bool counted(qint64 mode) { return mode == 1 || mode == 2; }

// Gives a clashing field the wording the form itself uses. "slot" and "rgid" share a heading
// because they share a section. Other names are appended to a prefix, so "low_at" gives
// "shopstk_low_at", and a new field needs a translation under such a key.
QString clashLabel(const QString& field) {
    if (field == QLatin1String("reset")) return zk::tr(QStringLiteral("shopstk_sec_reset"));
    if (field == QLatin1String("slot") || field == QLatin1String("rgid")) return zk::tr(QStringLiteral("shopstk_sec_slot"));
    if (field == QLatin1String("state")) return zk::tr(QStringLiteral("shopstk_enabled"));
    return zk::tr(QStringLiteral("shopstk_") + field);
}

// The key serves twice: "shopstk_edit_qty" names the field, and "shopstk_edit_qty_" is the prefix
// for its controls. Quantities travel as decimal text with three places, hence the step of 0.001.
ShopQtyField* qtyField(const QString& key, const QString& label, const QString& value, bool enabled,
                       std::function<void(const QString&)> onChanged) {
    ShopQtyFieldArgs a;
    a.value = value;
    a.label = label;
    a.scale = 3;
    a.min = QStringLiteral("0");
    a.max = QStringLiteral("0");
    a.step = QStringLiteral("0.001");
    a.hardMax = QStringLiteral("1000000");
    a.unitKey = QStringLiteral("piece");
    a.enabled = enabled;
    a.keyPrefix = key + QLatin1Char('_');
    a.onChanged = std::move(onChanged);
    auto* f = new ShopQtyField(std::move(a));
    f->setObjectName(key);
    return f;
}

}  // namespace shop_stock_edit_view_detail

ShopStockEditView::ShopStockEditView(ShopStockEditController& controller, ShopStockEditViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopstk_edit_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // This only queues later redraws, so the constructor draws once directly to give the page
    // content from the start.
    m_c.state().changes(this, [this](const ShopStockEditState&) { schedule(); });
    redraw();
}

void ShopStockEditView::schedule() {
    // Drawn after the change's own signal returns: the field being typed in is
    // never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before drawing, so that a change made during redraw() can queue another one.
        // With the view as context object, Qt drops the queued call if the view is destroyed
        // first.
        m_pending = false;
        redraw();
    }, Qt::QueuedConnection);
}

void ShopStockEditView::redraw() {
    // Keep the keyboard in the field it was in, and the scroll position.
    QString focusKey;
    int cursor = -1;
    // Focus outside this view is ignored, so a redraw does not pull the keyboard away from another
    // part of the window. The cursor stays at -1 when the focused widget is not a line edit.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) {
        if (auto* edit = qobject_cast<QLineEdit*>(f)) cursor = edit->cursorPosition();
        // Walks up from the focused widget to the nearest one with a page name. The name is
        // remembered instead of the pointer, because the widget itself is about to be cleared.
        for (QWidget* w = f; w && w != this; w = w->parentWidget())
            if (w->objectName().startsWith(QLatin1String("shopstk_edit_"))) {
                focusKey = w->objectName();
                break;
            }
    }
    int scrollAt = 0;
    if (auto* body = findChild<AppFormBody*>()) scrollAt = body->verticalScrollBar()->value();
    shopFormClear(m_column);
    m_column->addWidget(form(), 1);
    if (auto* body = findChild<AppFormBody*>()) {
        // A scroll bar clamps a value to its current range, and a new body may not have been laid
        // out yet. Sizing the content first lets an offset such as 400 be accepted instead of
        // being cut to zero.
        body->widget()->adjustSize();
        body->verticalScrollBar()->setValue(scrollAt);
    }
    // A field that the new form no longer has is simply not found, and focus is then left as it
    // is.
    if (!focusKey.isEmpty())
        if (auto* host = findChild<QWidget*>(focusKey))
            if (auto* edit = host->findChild<QLineEdit*>()) {
                edit->setFocus();
                if (cursor >= 0) edit->setCursorPosition(cursor);
            }
}

QWidget* ShopStockEditView::form() {
    const ShopStockEditState& s = m_c.state().get();
    // The order of the cases matters: a disabled feature wins over everything, then a missing
    // pool. Below these checks the pool is dereferenced freely, and notices(), basic(), rules()
    // and binds() rely on that, so they may only be called from there.
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shopstk_edit_feature_off"), this);
    if (!s.pool) {
        // Before the first load neither flag is set, and that too shows the busy logo. The error
        // needs a failure with no load running.
        if (s.loading || !s.loadFailed) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            return new AppLogoBusy(std::move(busy), this);
        }
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        auto* error = new AppErrorState(std::move(e), this);
        error->setObjectName(QStringLiteral("shopstk_edit_error"));
        return error;
    }
    const ShopStockItem& p = *s.pool;
    QList<QWidget*> children = notices();
    children << new AppFormSection(zk::tr(QStringLiteral("shopstk_sec_basic")), true, true) << basic();
    if (p.mode == 2) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopstk_sec_reset")));
        if (m_parts.resetEditor) {
            // A pool in mode 2 without a stored reset shows a default one, which enters the pool
            // only when the editor reports a change. The editor may return null, and then no card
            // is added.
            if (QWidget* reset = m_parts.resetEditor(p.reset.value_or(ShopStockReset{}), m_c.editable(), m_c.errAt(QStringLiteral("reset")),
                                                     [this](ShopStockReset r) { m_c.touch([r](ShopStockItem& x) { x.reset = r; }); })) {
                reset->setObjectName(QStringLiteral("shopstk_edit_reset"));
                children << new AppFormCard({reset});
            }
        }
    }
    if (p.mode == 3) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopstk_sec_slot")));
        QList<QWidget*> rows;
        if (QWidget* slot = m_parts.slotEditor ? m_parts.slotEditor(m_c) : nullptr) {
            slot->setObjectName(QStringLiteral("shopstk_edit_slot"));
            rows << slot;
        }
        // Two fields share one error line: the slot error wins, and the one for "rgid" shows only
        // when there is none for the slot.
        const std::optional<QString> err = m_c.errAt(QStringLiteral("slot")) ? m_c.errAt(QStringLiteral("slot")) : m_c.errAt(QStringLiteral("rgid"));
        rows << shopFormError(err.value_or(QString()), QStringLiteral("shopstk_edit_slot_err"));
        children << new AppFormCard(rows);
    }
    children << new AppFormSection(zk::tr(QStringLiteral("shopstk_sec_rules"))) << rules();
    // A new pool has no binds yet, and this also leaves out the adjust, log and slots rows, which
    // binds() appends after its own card.
    if (!m_c.isNew()) children << binds();
    // The buttons depend on the right to write, while the input fields above follow editable().
    // Both buttons are disabled while busy, so saving and deleting cannot be started on top of
    // each other from here.
    if (m_c.canWrite()) {
        auto* save = new QPushButton(s.busy ? QStringLiteral("…") : zk::tr(QStringLiteral("save")));
        save->setObjectName(QStringLiteral("shopstk_edit_save"));
        save->setProperty("variant", QStringLiteral("filled"));
        save->setEnabled(!s.busy);
        connect(save, &QPushButton::clicked, this, [this] { m_c.saveNow(); });
        children << save;
        if (!m_c.isNew()) {
            auto* del = new AppRejectButton(zk::tr(QStringLiteral("delete")), [this] { m_c.deleteNow(); });
            del->setObjectName(QStringLiteral("shopstk_edit_delete"));
            del->setEnabled(!s.busy);
            children << del;
        }
    }
    return new AppFormBody(children);
}

QList<QWidget*> ShopStockEditView::notices() {
    namespace d = shop_stock_edit_view_detail;
    const ShopStockEditState& s = m_c.state().get();
    QList<QWidget*> out;
    if (!m_c.canWrite()) {
        AppNoticeArgs a;
        a.icon = AppIcon::lock;
        a.message = zk::tr(QStringLiteral("shopstk_readonly"));
        a.valueKey = QStringLiteral("shopstk_edit_readonly");
        auto* n = new AppNotice(std::move(a));
        n->setObjectName(QStringLiteral("shopstk_edit_readonly"));
        out << n;
    }
    // Any state other than 1 counts as disabled, which matches how the switch in rules() reads it.
    if (s.pool->state != 1) {
        AppNoticeArgs a;
        a.icon = AppIcon::info;
        a.warn = true;
        a.message = zk::tr(QStringLiteral("shopstk_disabled_hint"));
        auto* n = new AppNotice(std::move(a));
        n->setObjectName(QStringLiteral("shopstk_edit_disabled"));
        out << n;
    }
    // A field another staff member changed too: theirs is shown until one is kept.
    for (const QString& field : s.clashes) {
        AppNoticeArgs a;
        a.icon = AppIcon::warning;
        a.warn = true;
        a.title = zk::tr(QStringLiteral("shopstk_clash"), {{QStringLiteral("field"), d::clashLabel(field)}});
        a.message = zk::tr(QStringLiteral("shopstk_clash_theirs"), {{QStringLiteral("v"), m_c.theirText(field)}});
        a.actionLabel = zk::tr(QStringLiteral("shopstk_clash_take"));
        a.actionKey = QStringLiteral("shopstk_edit_clash_take_") + field;
        // The field name is captured by value, since the loop variable refers into the state's
        // clash list, which may have changed by the time of the tap.
        a.onAction = [this, field] { m_c.keepTheirs(field); };
        auto* n = new AppNotice(std::move(a));
        n->setObjectName(QStringLiteral("shopstk_edit_clash_") + field);
        // The notice's own action takes the other side's value; keeping one's own is a separate
        // button placed right after it, so each clash adds two widgets to the form.
        auto* keep = new QPushButton(zk::tr(QStringLiteral("shopstk_clash_mine")));
        keep->setObjectName(QStringLiteral("shopstk_edit_clash_mine_") + field);
        keep->setProperty("variant", QStringLiteral("text"));
        connect(keep, &QPushButton::clicked, this, [this, field] { m_c.keepMine(field); });
        out << n << keep;
    }
    return out;
}

QWidget* ShopStockEditView::basic() {
    namespace d = shop_stock_edit_view_detail;
    const ShopStockItem& p = *m_c.state().get().pool;
    const bool editable = m_c.editable();
    QList<QWidget*> rows;
    AppTextFieldArgs name;
    // The text lives in the controller's input, not in the widget, so what was typed is still
    // there after a redraw replaces the field.
    name.controller = &m_c.nameInput();
    name.label = zk::tr(m_c.isNew() ? QStringLiteral("shopstk_name_required") : QStringLiteral("shopstk_name"));
    if (p.dedicated) name.hint = zk::tr(QStringLiteral("shopstk_name_dedicated_hint"));
    name.errorText = m_c.errAt(QStringLiteral("name")).value_or(QString());
    name.maxLength = 32;
    name.enabled = editable;
    name.fieldKey = QStringLiteral("shopstk_edit_name_input");
    auto* nameField = new AppTextField(std::move(name));
    nameField->setObjectName(QStringLiteral("shopstk_edit_name"));
    rows << nameField;
    const auto locs = m_c.locOptions();
    // The location can be chosen only while the pool is new and there is more than one to choose
    // from. Otherwise it is shown as a plain line.
    if (m_c.isNew() && locs.size() > 1) {
        AppSelectFieldArgs<QString> a;
        for (const auto& [id, label] : locs) a.options.push_back({id, label});
        a.value = p.locationid;
        a.label = zk::tr(QStringLiteral("shopstk_loc"));
        a.icon = AppIcon::place;
        a.key = QStringLiteral("shopstk_edit_loc_field");
        a.keyPrefix = QStringLiteral("shopstk_edit_loc_");
        a.enabled = editable;
        a.onChanged = [this](const QString& id) { m_c.setLocation(id); };
        rows << new AppSelectField<QString>(std::move(a));
    } else {
        QLabel* line = shopFormLine(zk::tr(QStringLiteral("shopstk_loc_v"), {{QStringLiteral("loc"), m_c.locName(p.locationid)}}), "muted", 2);
        line->setObjectName(QStringLiteral("shopstk_edit_loc"));
        rows << line;
    }
    {
        AppSelectFieldArgs<qint64> a;
        for (qint64 m = 0; m <= 3; ++m) {
            // Each mode needs two translations: mode 2 reads "shopstk_mode_2" for its label and
            // "shopstk_mode_2_sub" for the line below. A further mode needs both keys and a higher
            // loop bound.
            const QString key = QStringLiteral("shopstk_mode_") + QString::number(m);
            AppSelectOption<qint64> o{m, zk::tr(key)};
            o.subtitle = zk::tr(key + QStringLiteral("_sub"));
            a.options.push_back(o);
        }
        a.value = p.mode;
        a.label = zk::tr(QStringLiteral("shopstk_mode"));
        a.icon = AppIcon::category;
        a.key = QStringLiteral("shopstk_edit_mode");
        a.keyPrefix = QStringLiteral("shopstk_edit_mode_");
        a.enabled = editable;
        if (auto e = m_c.errAt(QStringLiteral("mode"))) a.errorText = *e;
        a.onChanged = [this](const qint64& m) { m_c.setMode(m); };
        rows << new AppSelectField<qint64>(std::move(a));
    }
    if (d::counted(p.mode)) {
        // The quantity can be typed only for a new pool. Later it is shown together with the held
        // and sold amounts, and the way to change it from this page is the adjust action in
        // binds().
        if (m_c.isNew()) {
            rows << d::qtyField(QStringLiteral("shopstk_edit_qty"), zk::tr(QStringLiteral("shopstk_qty_initial")), p.qty, editable,
                                [this](const QString& v) {
                                    // Skips reports that match the stored value, so that they do
                                    // not touch the pool and cause a needless redraw. The pool is
                                    // tested again because this runs long after the form was
                                    // built.
                                    if (m_c.state().get().pool && m_c.state().get().pool->qty != v)
                                        m_c.touch([v](ShopStockItem& x) { x.qty = v; });
                                });
        } else {
            QLabel* now = shopFormLine(zk::tr(QStringLiteral("shopstk_now"), {{QStringLiteral("qty"), p.qty},
                                                                              {QStringLiteral("held"), p.held},
                                                                              {QStringLiteral("sold"), p.sold}}),
                                      "", 2, 14);
            now->setObjectName(QStringLiteral("shopstk_edit_now"));
            rows << now;
            // The debt is text, so it is converted before the comparison; text that cannot be
            // converted counts as 0 and shows no line.
            if (ShopQty::milli(p.debt).value_or(0) > 0) {
                QLabel* debt = shopFormLine(zk::tr(QStringLiteral("shopstk_debt"), {{QStringLiteral("n"), p.debt}}), "muted", 1);
                debt->setObjectName(QStringLiteral("shopstk_edit_debt"));
                rows << debt;
            }
            // Needs all three: the resetting mode, a positive time and a formatter supplied by the
            // parts. Without the formatter the line is left out.
            if (p.mode == 2 && p.nextResetMs > 0 && m_parts.timeText) {
                QLabel* next = shopFormLine(zk::tr(QStringLiteral("shopstk_next_reset"), {{QStringLiteral("t"), m_parts.timeText(p.nextResetMs)}}),
                                           "muted", 1);
                next->setObjectName(QStringLiteral("shopstk_edit_next_reset"));
                rows << next;
            }
        }
    }
    return new AppFormCard(rows);
}

QWidget* ShopStockEditView::rules() {
    namespace d = shop_stock_edit_view_detail;
    const ShopStockItem& p = *m_c.state().get().pool;
    const bool editable = m_c.editable();
    QList<QWidget*> rows;
    // Makes the change handler for a text member of the pool, so showLeft and lowAt share the same
    // compare-then-touch logic. The returned handler holds the member pointer by value and does
    // not depend on this function's locals.
    auto qtyEdit = [this](QString ShopStockItem::*field) {
        return [this, field](const QString& v) {
            if (m_c.state().get().pool && (*m_c.state().get().pool).*field != v) m_c.touch([field, v](ShopStockItem& x) { x.*field = v; });
        };
    };
    if (d::counted(p.mode)) {
        QWidget* over = shopFormSwitchRow(QStringLiteral("shopstk_edit_oversell"), zk::tr(QStringLiteral("shopstk_oversell")), p.oversell,
                                         [this](bool on) { m_c.touch([on](ShopStockItem& x) { x.oversell = on; }); });
        // The row helper is given no enabled flag, so the button inside the finished row is looked
        // up and set afterwards.
        if (auto* sw = over->findChild<QAbstractButton*>()) sw->setEnabled(editable);
        rows << over;
        const auto err = m_c.errAt(QStringLiteral("oversell"));
        // One line does two jobs: it shows the oversell error in the danger style if there is one,
        // and the faint explanation otherwise.
        QLabel* sub = shopFormLine(err.value_or(zk::tr(QStringLiteral("shopstk_oversell_sub"))), err ? "danger" : "faint", 2);
        rows << sub;
        // The shipping days appear only while overselling is on. The pointer is null if
        // overselling is off, the part is not supplied or the part returns nothing, and one test
        // covers these cases.
        if (QWidget* ship = p.oversell && m_parts.intField
                                ? m_parts.intField(&m_c.shipDaysInput(), QStringLiteral("shopstk_edit_ship_days"),
                                                   zk::tr(QStringLiteral("shopstk_ship_days")), {}, editable, m_c.errAt(QStringLiteral("ship_days")))
                                : nullptr) {
            ship->setObjectName(QStringLiteral("shopstk_edit_ship_days"));
            rows << ship;
        }
    }
    rows << d::qtyField(QStringLiteral("shopstk_edit_show_left"), zk::tr(QStringLiteral("shopstk_show_left")), p.showLeft, editable,
                        qtyEdit(&ShopStockItem::showLeft));
    rows << d::qtyField(QStringLiteral("shopstk_edit_low_at"), zk::tr(QStringLiteral("shopstk_low_at")), p.lowAt, editable,
                        qtyEdit(&ShopStockItem::lowAt));
    rows << shopFormLine(zk::tr(QStringLiteral("shopstk_zero_off")), "muted", 2);
    // The switch is on only for state 1, and flipping it writes 1 or 2. A pool with some other
    // state shows as off and keeps that value until the switch is used.
    QWidget* state = shopFormSwitchRow(QStringLiteral("shopstk_edit_state"), zk::tr(QStringLiteral("shopstk_enabled")), p.state == 1,
                                      [this](bool on) { m_c.touch([on](ShopStockItem& x) { x.state = on ? 1 : 2; }); });
    if (auto* sw = state->findChild<QAbstractButton*>()) sw->setEnabled(editable);
    rows << state << shopFormLine(zk::tr(QStringLiteral("shopstk_enabled_sub")), "faint", 2);
    return new AppFormCard(rows);
}

QList<QWidget*> ShopStockEditView::binds() {
    const ShopStockEditState& s = m_c.state().get();
    const ShopStockItem& p = *s.pool;
    QList<QWidget*> out;
    // The total may be larger than the list held here: a total of 25 with 10 listed binds puts 25
    // in the heading. A total below 1 falls back to the list's length.
    const qint64 n = p.bindsTotal >= 1 ? p.bindsTotal : p.binds.size();
    out << new AppFormSection(zk::tr(QStringLiteral("shopstk_sec_binds"), {{QStringLiteral("n"), QString::number(n)}}));
    QList<QWidget*> rows;
    if (p.binds.isEmpty()) rows << shopFormLine(zk::tr(QStringLiteral("shopstk_binds_none")), "muted", 1);
    for (const ShopStockBind& b : p.binds) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("shopstk_bind_") + b.bindid);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        // A bind without text is shown by its source id, so srcid 81 reads "#81".
        const QString text = b.text().isEmpty() ? QStringLiteral("#") + b.srcid : b.text();
        h->addWidget(shopFormLine(text, "", 1, 14), 1);
        h->addWidget(shopFormLine(QStringLiteral("×") + b.factor, "muted", 1, 14));
        if (m_c.canUnbind(b)) {
            // The bind is copied into the handler, because b refers into the pool and the tap
            // comes after this loop has ended.
            QToolButton* x = shopFormDelete(QStringLiteral("shopstk_unbind_") + b.bindid, [this, b] { m_c.unbindNow(b); });
            x->setToolTip(zk::tr(QStringLiteral("shopstk_unbind")));
            x->setEnabled(!s.busy);
            h->addWidget(x);
        }
        rows << row;
    }
    if (m_c.canBind()) {
        QWidget* add = shopFormAction(QStringLiteral("shopstk_edit_bind"), zk::tr(QStringLiteral("shopstk_bind_add")), AppIcon::plus, true,
                                     [this] { m_c.bindNow(); });
        add->setEnabled(!s.busy);
        rows << add;
    }
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shopstk_edit_binds"));
    out << card;
    out << new AppFormSection(zk::tr(QStringLiteral("shopstk_sec_actions")));
    QList<QWidget*> actions;
    // Adjusting needs a counted mode and the right to write. The log row below has no such
    // condition and stays enabled while busy, so it is open to readers too.
    if ((p.mode == 1 || p.mode == 2) && m_c.canWrite()) {
        QWidget* adjust = shopFormAction(QStringLiteral("shopstk_edit_adjust"), zk::tr(QStringLiteral("shopstk_adjust")), AppIcon::tune, false,
                                        [this] { m_c.adjustNow(); });
        adjust->setEnabled(!s.busy);
        actions << adjust;
    }
    actions << shopFormAction(QStringLiteral("shopstk_edit_log"), zk::tr(QStringLiteral("shopstk_log")), AppIcon::history, false,
                             [this] { m_c.logNow(); });
    // Only mode 3 gets the slots row, so it never appears together with the adjust row.
    if (p.mode == 3)
        actions << shopFormAction(QStringLiteral("shopstk_edit_slots"), zk::tr(QStringLiteral("shopstk_slots")), AppIcon::calendar, false,
                                 [this] { m_c.slotsNow(); });
    out << new AppFormCard(actions);
    return out;
}

}  // namespace zk
