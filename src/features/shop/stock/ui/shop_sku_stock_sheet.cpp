/*
 * Builds a form sheet for the stock of one SKU and a page that lists pools to pick from. Both
 * subscribe to their controller and rebuild their content when it changes, so the widgets inside
 * are short-lived and text that must last sits in members. In the sheet, choices that alter which
 * fields show go through the controller, while plain values are written straight into its form
 * without a redraw. The page hands back its answer by popping the navigator with the chosen pool.
 */
#include "features/shop/stock/ui/shop_sku_stock_sheet.h"

#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "services/shop/stock/ui/shop_int_field.h"
#include "services/shop/stock/ui/shop_slot_rule_editor.h"
#include "services/shop/stock/ui/shop_stock_reset_editor.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_sku_stock_sheet_detail {

QLabel* line(const QString& text, const char* role, int lines, double points, const QString& key = {}) {
    auto* l = new QLabel(text);
    // Plain text, so a title holding tags is shown as written instead of being drawn as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    // A longer text is cut off, not given more room: two lines at a spacing of 17 stop at 38
    // pixels. The font must be set before, as the spacing is read from it.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

QLabel* icon(AppIcon glyph) {
    auto* lead = new QLabel;
    lead->setPixmap(AppIcons::pixmap(glyph, presentThemeColor().muted(), 20, lead->devicePixelRatioF()));
    return lead;
}

QPushButton* footer() {
    auto* b = new QPushButton(zk::tr(QStringLiteral("confirm")));
    // The button is made before the sheet exists and cannot be connected here; the constructor
    // finds it by this name.
    b->setObjectName(QStringLiteral("shopstk_sku_ok"));
    b->setDefault(true);
    return b;
}

QString titleOf(const QString& title) {
    const QString head = zk::tr(QStringLiteral("shopstk_sku_title"));
    return title.isEmpty() ? head : head + QStringLiteral(" · ") + title;
}

}  // namespace shop_sku_stock_sheet_detail

ShopSkuStockSheet::ShopSkuStockSheet(ShopSkuStockSheetController& controller, QString title, QWidget* parent)
    : AppFormSheet(AppFormSheetArgs{shop_sku_stock_sheet_detail::titleOf(title), {}, {new QWidget},
                                    shop_sku_stock_sheet_detail::footer()},
                   parent),
      m_c(controller) {
    setObjectName(QStringLiteral("shopstk_sku_sheet"));
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("shopstk_sku_ok")))
        connect(ok, &QPushButton::clicked, this, [this] { m_c.confirm(); });
    // The one child given above holds the fields, drawn again after every choice.
    if (QWidget* holder = body() ? body()->widget() : nullptr) {
        for (QWidget* w : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // The placeholder is told from named children by its empty name, and only the first
            // such child gets the layout. Without one m_box stays null and redraw() does nothing.
            if (w->objectName().isEmpty() && !m_box) {
                w->setObjectName(QStringLiteral("shopstk_sku_fields"));
                m_box = new QVBoxLayout(w);
                m_box->setContentsMargins(0, 0, 0, 0);
                m_box->setSpacing(0);
            }
        }
    }
    m_shipCtl.setText(QString::number(m_c.form().shipDays));
    m_c.revision().subscribe(this, [this](int) { redraw(); });
}

// value points into the controller's form and is written on each change, so it must stay valid as
// long as the field lives.
QWidget* ShopSkuStockSheet::qtyField(const QString& label, const QString& key, QString* value, int scale,
                                     const QString& min, const QString& max, const QString& step,
                                     const QString& hardMax) {
    // The callback is made before the field it must update, so both share this pointer, filled in
    // once the field exists. A QPointer owns nothing and turns null with the field, so there is no
    // ownership cycle and setValue() is skipped once the field is gone.
    auto field = std::make_shared<QPointer<ShopQtyField>>();
    ShopQtyFieldArgs a;
    a.value = *value;
    // The value only: nothing else depends on it, so the field keeps its focus.
    a.onChanged = [value, field](const QString& v) {
        *value = v;
        if (*field) (*field)->setValue(v);
    };
    a.label = label;
    a.scale = scale;
    a.min = min;
    a.max = max;
    a.step = step;
    a.hardMax = hardMax;
    a.unitKey = QStringLiteral("piece");
    a.keyPrefix = key + QStringLiteral("_");
    auto* made = new ShopQtyField(std::move(a));
    made->setObjectName(key);
    *field = made;
    return made;
}

// Makes the widgets for the form as it is now, in display order and without a parent; redraw()
// puts them in the layout. The way chooses between the current stock, a new pool and a picked
// pool, and for a new pool the mode chooses its fields.
QList<QWidget*> ShopSkuStockSheet::fields() {
    namespace d = shop_sku_stock_sheet_detail;
    ShopSkuStockForm& f = m_c.form();
    const ShopProductEdit& p = f.product();
    const QString unit = f.unit();
    const QString hardMax = p.limits.qtyHardMax;
    QList<QWidget*> out;

    AppSelectFieldArgs<QString> way;
    for (const ShopSkuStockWay& w : f.ways()) {
        AppSelectOption<QString> o;
        o.value = w.value;
        o.label = zk::tr(w.labelKey);
        if (!w.note.isEmpty()) o.subtitle = w.note;
        way.options.push_back(std::move(o));
    }
    way.value = f.way;
    // The way decides which fields exist, so it goes through the controller and not straight into
    // the form.
    way.onChanged = [this](const QString& v) { m_c.choose(v); };
    way.label = zk::tr(QStringLiteral("shopstk_sku_way"));
    way.icon = AppIcon::inventory;
    way.keyPrefix = QStringLiteral("shopstk_sku_way_");
    way.key = QStringLiteral("shopstk_sku_way");
    out << new AppSelectField<QString>(std::move(way));

    if (f.has() && f.way == QLatin1String("keep")) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("shopstk_sku_current"));
        auto* col = new QVBoxLayout(block);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        for (const QString& text : f.currentLines()) col->addWidget(d::line(text, "", 2, 14));
        col->addSpacing(4);
        col->addWidget(d::line(zk::tr(QStringLiteral("shopstk_sku_adjust_hint")), "faint", 3, 12));
        out << block;
    }
    const bool creating = f.creating();
    const int mode = f.mode();
    // Mode 3 has no opening quantity; it gets the slot rule editor below instead.
    if (creating && mode != 3)
        out << qtyField(zk::tr(QStringLiteral("shopstk_qty_initial")), QStringLiteral("shopstk_sku_qty"), &f.qty,
                        f.scale(), QStringLiteral("0"), QStringLiteral("0"), unit, hardMax);
    if (creating && mode == 2) {
        // The refill of a new periodic pool: what, how often and when.
        ShopStockResetEditorArgs a;
        a.reset = f.reset;
        a.scale = f.scale();
        if (!hardMax.isEmpty()) a.hardMax = hardMax;
        a.keyPrefix = QStringLiteral("shopstk_sku_reset_");
        // This editor and the slot one are given the error themselves; the line at the end leaves
        // modes 2 and 3 out so that it does not appear twice.
        if (f.error) a.error = f.errorText();
        // Written straight into the form: a redraw here would replace the editor while it is being
        // used.
        a.onChanged = [this](ShopStockReset reset) { m_c.form().reset = std::move(reset); };
        out << new ShopStockResetEditor(std::move(a));
    }
    if (creating && mode == 3) {
        // The rule of a new slot pool, on the store's own today; no resource groups here.
        ShopSlotRuleEditorArgs a;
        a.rule = f.slot;
        a.today = f.storeToday;
        a.keyPrefix = QStringLiteral("shopstk_sku_slot_");
        if (f.error) a.error = f.errorText();
        a.onChanged = [this](ShopSlotRule rule) { m_c.form().slot = std::move(rule); };
        out << new ShopSlotRuleEditor(std::move(a));
    }
    if (creating && mode != 3 && p.capOn(QStringLiteral("oversell"))) {
        auto* sw = new AppSwitch(f.oversell);
        sw->setObjectName(QStringLiteral("shopstk_sku_oversell"));
        // Goes through the controller, since the shipping days field comes and goes with this
        // switch.
        connect(sw, &AppSwitch::toggled, this, [this](bool on) { m_c.setOversell(on); });
        AppRecordRowArgs a;
        a.title = d::line(zk::tr(QStringLiteral("shopstk_oversell")), "", 1, 14);
        a.subtitle = d::line(zk::tr(QStringLiteral("shopstk_oversell_sub")), "faint", 3, 12);
        a.subtitleLines = 3;
        a.trailing = sw;
        a.chevron = false;
        out << new AppRecordRow(std::move(a));
        if (f.oversell) {
            ShopIntFieldOpts opts;
            opts.maxLength = 3;
            out << shopIntField(&m_shipCtl, AppIcons::icon(AppIcon::car, presentThemeColor().muted(), 20),
                                QStringLiteral("shopstk_sku_ship_days"), zk::tr(QStringLiteral("shopstk_ship_days")),
                                [this](qint64 n) { m_c.form().setShipDays(n); }, opts);
        }
    }
    if (creating) {
        out << qtyField(zk::tr(QStringLiteral("shopstk_show_left")), QStringLiteral("shopstk_sku_show_left"),
                        &f.showLeft, f.scale(), QStringLiteral("0"), QStringLiteral("0"), unit, hardMax);
        out << qtyField(zk::tr(QStringLiteral("shopstk_low_at")), QStringLiteral("shopstk_sku_low_at"), &f.lowAt,
                        f.scale(), QStringLiteral("0"), QStringLiteral("0"), unit, hardMax);
        out << d::line(zk::tr(QStringLiteral("shopstk_zero_off")), "faint", 2, 12);
    }
    if (f.way == QLatin1String("pool")) {
        AppRecordRowArgs a;
        a.leading = d::icon(AppIcon::archive);
        // The name falls back to the id, then to a general label: no name and id 42 gives "#42",
        // neither gives the label.
        QString name = f.poolName;
        if (name.isEmpty() && !f.poolId.isEmpty()) name = QStringLiteral("#") + f.poolId;
        if (name.isEmpty()) name = zk::tr(QStringLiteral("shopstk_sku_pool_label"));
        a.title = d::line(name, "", 1, 14);
        a.onTap = [this] { m_c.pickPool(); };
        a.chevron = true;
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shopstk_sku_pool"));
        out << row;
        // The factor has its own three decimals and bounds, not the unit and limit of the product:
        // 0.001 is both the least value and the step.
        out << qtyField(zk::tr(QStringLiteral("shopstk_factor")), QStringLiteral("shopstk_sku_factor"), &f.factor, 3,
                        QStringLiteral("0.001"), QStringLiteral("1000"), QStringLiteral("0.001"),
                        QStringLiteral("1000000"));
        out << d::line(zk::tr(QStringLiteral("shopstk_factor_hint")), "faint", 3, 12);
    }
    // The pool way and mode 1 have no editor that takes the error, so it gets a line of its own.
    if (f.error && (f.way == QLatin1String("pool") || mode == 1))
        out << d::line(f.errorText(), "danger", 3, 12, QStringLiteral("shopstk_sku_err"));
    return out;
}

void ShopSkuStockSheet::redraw() {
    if (!m_box) return;
    // A redraw can start inside a signal of a widget it clears, such as the oversell switch, so
    // that widget must not be deleted on the spot.
    clearLayoutLater(m_box);
    // A refused text stays as typed; a readable one follows the form's days.
    const ShopSkuStockForm& f = m_c.form();
    const qint64 shown = shopIntFieldValue(m_shipCtl.value(), 3);
    // The clamped number is compared, so a typed "400" stays while the form holds 365, but "12"
    // gives way to "7" when the form holds 7.
    if (!f.shipDaysRefused() && (shown < 0 || std::clamp<qint64>(shown, 0, 365) != f.shipDays))
        m_shipCtl.setText(QString::number(f.shipDays));
    addGapBetween(m_box, fields());
}

ShopStockPickPage::ShopStockPickPage(ShopStockPickController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopstk_pick_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The app bar gets a pointer to m_title and the search field one to m_search, so both are
    // members that last as long as the page.
    m_title.set(zk::tr(QStringLiteral("shopstk_sku_pool_label")));
    AppbarArgs bar;
    bar.title = &m_title;
    bar.backAction = [] {
        if (RootNavigator* nav = rootNavigator()) nav->pop();
    };
    column->addWidget(new AppbarWidget(std::move(bar), this));
    AppSearchFieldArgs search;
    search.controller = &m_search;
    search.hint = zk::tr(QStringLiteral("shopstk_search_hint"));
    search.onSubmitted = [this](const QString& text) { m_c.search(text); };
    search.fieldKey = QStringLiteral("shopstk_pick_search");
    auto* searchBox = new QWidget(this);
    auto* sb = new QVBoxLayout(searchBox);
    sb->setContentsMargins(16, 8, 16, 8);
    sb->addWidget(new AppSearchField(std::move(search), searchBox));
    column->addWidget(searchBox);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shopstk_pick_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(16, 0, 16, 16);
    m_list->setSpacing(0);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
    m_c.state().subscribe(this, [this](const ShopStockPickState&) { redraw(); });
}

QWidget* ShopStockPickPage::row(const ShopStockItem& pool) {
    namespace d = shop_sku_stock_sheet_detail;
    // A pool that cannot be picked is still listed, but disabled and without a tap action.
    const bool ok = m_c.canPick(pool);
    AppRecordRowArgs a;
    a.title = d::line(pool.title().isEmpty() ? QStringLiteral("#") + pool.stockid : pool.title(), "", 1, 14);
    a.subtitle = d::line(m_c.subtitleOf(pool), "faint", 2, 12);
    a.subtitleLines = 2;
    // The pool is captured by copy, since the state's list may be replaced while the row lives. It
    // travels as a std::any, so the receiver must cast to ShopStockItem exactly.
    if (ok)
        a.onTap = [pool] {
            if (RootNavigator* nav = rootNavigator()) nav->pop(std::any(pool));
        };
    a.chevron = false;
    auto* r = new AppRecordRow(std::move(a));
    r->setObjectName(QStringLiteral("shopstk_pick_") + pool.stockid);
    r->setEnabled(ok);
    return r;
}

void ShopStockPickPage::redraw() {
    clearLayoutLater(m_list);
    const ShopStockPickState& s = m_c.state().get();
    // The pools come first in every state, so loading or failing on a further page leaves those
    // the state still holds in view.
    for (const ShopStockItem& pool : s.items) m_list->addWidget(row(pool));
    // The order of the branches matters: a failure wins over the rest, and loading hides the row
    // for more, so the next page cannot be asked for again from here meanwhile.
    if (s.failed) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.retry(); };
        e.compact = !s.items.isEmpty();
        auto* error = new AppErrorState(std::move(e));
        error->setObjectName(QStringLiteral("shopstk_pick_error"));
        m_list->addWidget(error);
    } else if (s.loading) {
        AppLogoBusyArgs busy;
        busy.delayMs = 0;
        m_list->addWidget(new AppLogoBusy(std::move(busy)), 0, Qt::AlignHCenter);
    } else if (!s.next.isEmpty()) {
        auto* more = new AppActionRow({zk::tr(QStringLiteral("shopp_more")), [this] { m_c.more(); }, std::nullopt});
        more->setObjectName(QStringLiteral("shopstk_pick_more"));
        m_list->addWidget(more);
    } else if (s.loaded && s.items.isEmpty()) {
        // The loaded flag keeps this text away before the first reply, when the list is empty for
        // another reason.
        auto* empty = new AppEmptyState(AppIcon::inventory, zk::tr(QStringLiteral("shopstk_sku_no_pools")));
        empty->setObjectName(QStringLiteral("shopstk_pick_empty"));
        m_list->addWidget(empty);
    } else {
        m_list->addSpacing(8);
    }
    // Keeps a short list at the top instead of spreading it over the height.
    m_list->addStretch(1);
}

}  // namespace zk
