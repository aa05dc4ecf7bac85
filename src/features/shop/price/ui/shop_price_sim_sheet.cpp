/*
 * Builds the price simulation sheet as widgets that hold no simulation data of their own: each
 * value shown is read from the controller's state, and each tap or pick calls back into the
 * controller. A subscription to that state clears and refills two columns, one above and one below
 * the quantity field, while the field itself is made once. Controls are disabled while a run is
 * busy. The callbacks keep a plain reference or pointer to the controller, so it has to outlive
 * the sheet.
 */
#include "features/shop/price/ui/shop_price_sim_sheet.h"

#include "widgets/ui/layout_clear.h"

#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/shop/price/ui/shop_price_breakdown_view.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/typed_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_price_sim_sheet_detail {

// The colour is read from the theme when the label is made, so a glyph keeps its old tint until
// its row is built again.
QLabel* glyph(AppIcon icon) {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(icon, presentThemeColor().muted(), 20, l->devicePixelRatioF()));
    return l;
}

// The sheet's selects pick in the select sheet whatever their length: a pick
// page would open beneath this sheet.
template <typename T>
AppSelectField<T>* select(const QString& key, const QString& label, AppIcon icon, AppSelectOptions<T> options,
                          std::optional<T> value, std::function<void(T)> onChanged, bool enabled) {
    AppSelectFieldArgs<T> a;
    // Copied rather than moved, because the pickOne closure below needs the same options for its
    // own sheet.
    a.options = options;
    a.value = value;
    a.label = label;
    a.icon = icon;
    a.key = key;
    a.keyPrefix = key + QStringLiteral("_");
    a.enabled = enabled;
    a.onChanged = [fn = std::move(onChanged)](const T& v) { fn(v); };
    // Taken out as a local so that the closure holds its own copy; the args struct is moved into
    // the field at the end.
    const QString prefix = a.keyPrefix;
    a.pickOne = [options, value, label, prefix](QWidget*) {
        std::function<AppSelectOptions<T>()> source = [options] { return options; };
        // An empty result means that nothing was picked and stays distinct from real values that
        // look empty, such as rank 0 or the location with an empty id.
        return mapTask(showAppSelectSheet<T>(std::move(source), value, label, prefix),
                       [](std::optional<AppSelectOption<T>> picked) {
                           return picked ? std::optional<T>(picked->value) : std::optional<T>();
                       });
    };
    return new AppSelectField<T>(std::move(a));
}

// The label takes the spare width, which pushes the switch to the right edge. The switch is also
// the context of the connection, so the handler goes away with it when the row is redrawn.
QWidget* switchRow(const QString& key, const QString& title, bool on, bool enabled,
                   std::function<void(bool)> onToggle) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitTextScale::sized(label->font(), 14));
    h->addWidget(label, 1);
    auto* sw = new AppSwitch(on);
    sw->setObjectName(key);
    sw->setEnabled(enabled);
    QObject::connect(sw, &AppSwitch::clicked, sw, [fn = std::move(onToggle)](bool v) { fn(v); });
    h->addWidget(sw);
    return row;
}

// Without a product id the row shows the "none" text instead of the title.
QWidget* productRow(ShopPriceSimController& c, bool enabled) {
    const ShopPriceSimState& s = c.state().get();
    auto* value = new QLabel(s.productid ? s.title : zk::tr(QStringLiteral("shopr_period_none")));
    value->setObjectName(QStringLiteral("shopr_sim_product_value"));
    // The title is data, so it is shown literally; a QLabel left on automatic detection could read
    // markup in it as rich text.
    value->setTextFormat(Qt::PlainText);
    value->setProperty("textRole", QStringLiteral("soft"));
    value->setFont(KitTextScale::sized(value->font(), 12));
    AppRecordRowArgs a;
    a.leading = glyph(AppIcon::inventory);
    a.titleText = zk::tr(QStringLiteral("shopr_pick_product"));
    a.subtitle = value;
    // With no onTap the row takes no tap, which is how it is disabled during a run; the chevron
    // stays so the layout does not shift.
    if (enabled) a.onTap = [&c] { c.chooseNow(); };
    a.chevron = true;
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QStringLiteral("shopr_sim_product"));
    return row;
}

// Any moment below 1 stands for "now". With atMs 0 the row shows the "now" text and a chevron;
// with 1 or more it shows the local time, and the clear button takes the chevron's place.
QWidget* timeRow(ShopPriceSimController& c, bool enabled) {
    const qint64 at = c.state().get().atMs;
    AppRecordRowArgs a;
    a.leading = glyph(AppIcon::calendar);
    a.titleText = zk::tr(QStringLiteral("shopr_sim_at"));
    a.subtitleText = at < 1 ? zk::tr(QStringLiteral("shopr_sim_now")) : localTimeText(at);
    if (enabled) a.onTap = [&c] { c.pickTimeNow(); };
    if (at >= 1) {
        auto* clear = new QToolButton;
        clear->setObjectName(QStringLiteral("shopr_sim_at_clear"));
        clear->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().muted(), 20));
        clear->setToolTip(zk::tr(QStringLiteral("shopr_clear")));
        clear->setAutoRaise(true);
        clear->setEnabled(enabled);
        QObject::connect(clear, &QToolButton::clicked, clear, [&c] { c.clearTime(); });
        a.trailing = clear;
        a.chevron = false;
    } else {
        a.chevron = true;
    }
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QStringLiteral("shopr_sim_at"));
    return row;
}

// What follows the quantity: location, buyer, moment and the result.
void lower(ShopPriceSimController& c, QVBoxLayout* col) {
    const ShopPriceSimState& s = c.state().get();
    const bool on = !s.busy;
    // The first option has an empty id and means online, so the select always has a way back from
    // a location. Without locations there is nothing to choose and the field is left out.
    if (!s.locations.isEmpty()) {
        AppSelectOptions<QString> locs{{QString(), zk::tr(c.personal() ? QStringLiteral("shopr_sim_online_p")
                                                                       : QStringLiteral("shopr_sim_online"))}};
        for (const ShopLocation& l : s.locations) locs.push_back({l.locationid, c.locationName(l)});
        col->addWidget(select<QString>(
            QStringLiteral("shopr_sim_loc"),
            zk::tr(c.personal() ? QStringLiteral("shopr_sim_loc_p") : QStringLiteral("shopr_sim_loc")), AppIcon::place,
            std::move(locs), s.locationid, [&c](QString v) { c.setLocation(v); }, on));
    }
    col->addWidget(switchRow(QStringLiteral("shopr_sim_guest"), zk::tr(QStringLiteral("shopr_sim_guest")), s.as.guest,
                             on, [&c](bool v) { c.setGuest(v); }));
    // Type, rank and pro describe a signed-in buyer, so a guest run hides them. Switching guest
    // off builds them again from the values in the state.
    if (!s.as.guest) {
        AppSelectOptions<qint64> types;
        // The text key is put together from the number, so types 1 to 4 need the translations
        // shopm_utype_1 to shopm_utype_4.
        for (qint64 t = 1; t <= 4; ++t)
            types.push_back({t, zk::tr(QStringLiteral("shopm_utype_") + QString::number(t))});
        col->addWidget(select<qint64>(
            QStringLiteral("shopr_sim_type"), zk::tr(QStringLiteral("shopm_utype")), AppIcon::listAlt, std::move(types),
            s.as.type, [&c](qint64 v) { c.setType(v); }, on));
        // Rank 0 is the "unlimited" entry and 1 to 10 follow, which makes eleven options.
        AppSelectOptions<qint64> ranks{{0, zk::tr(QStringLiteral("shopm_rank_unlimited"))}};
        for (qint64 n = 1; n <= 10; ++n)
            ranks.push_back({n, zk::tr(QStringLiteral("shopm_rank_n"), {{QStringLiteral("n"), QString::number(n)}})});
        col->addWidget(select<qint64>(
            QStringLiteral("shopr_sim_rank"), zk::tr(QStringLiteral("shopr_sim_rank")), AppIcon::listAlt,
            std::move(ranks), s.as.rank, [&c](qint64 v) { c.setRank(v); }, on));
        col->addWidget(switchRow(QStringLiteral("shopr_sim_pro"), zk::tr(QStringLiteral("shopr_pro")), s.as.pro, on,
                                 [&c](bool v) { c.setPro(v); }));
    }
    col->addWidget(timeRow(c, on));
    // The breakdown is built anew from the stored result on each redraw, and disappears as soon as
    // the state holds none.
    if (s.result) {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("shopr_sim_result"));
        auto* v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new ShopPriceBreakdownView(*s.result));
        col->addWidget(holder);
    }
}

// A redraw can start inside a signal from one of the rows being cleared: the guest switch calls
// setGuest, the state changes and the subscription redraws. Deleting that switch on the spot would
// pull it away while it is still emitting.
void clear(QLayout* layout) { clearLayoutLater(layout); }

QVBoxLayout* column(QWidget* host) {
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    return col;
}

}  // namespace shop_price_sim_sheet_detail

// The returned sheet takes the columns, the quantity field and the button as its parts. The caller
// gets it unparented and has to show it or hand it on.
AppFormSheet* shopPriceSimSheet(ShopPriceSimController& c) {
    namespace d = shop_price_sim_sheet_detail;
    ShopPriceSimController* ctl = &c;
    auto* upper = new QWidget;
    QVBoxLayout* upperCol = d::column(upper);
    AppTextFieldArgs q;
    // The typed text lives in the controller's quantity object, so redraws have nothing to copy
    // back into the field.
    q.controller = &c.qty();
    q.label = zk::tr(QStringLiteral("shopr_sim_qty"));
    q.icon = AppIcons::themed(AppIcon::numbers);
    // Limits typing to the controller's own number of decimals and whole digits, so the field and
    // the controller share one rule.
    keepTypedDecimal(q, DecimalRule{.scale = ShopPriceSimController::kQtyPlaces, .maxWholeDigits = ShopPriceSimController::kQtyWholeDigits});
    q.fieldKey = QStringLiteral("shopr_sim_qty_input");
    auto* qty = new AppTextField(std::move(q));
    qty->setObjectName(QStringLiteral("shopr_sim_qty"));
    auto* rest = new QWidget;
    QVBoxLayout* restCol = d::column(rest);

    auto* run = new QPushButton;
    run->setObjectName(QStringLiteral("shopr_sim_run"));
    run->setProperty("variant", QStringLiteral("filled"));
    // A layout inside the button lets the spinner sit in its centre, where the caption normally
    // is.
    auto* inner = new QHBoxLayout(run);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new AppInlineSpinner({}, run);
    spinner->setColor(presentThemeColor().onPrimary());
    inner->addWidget(spinner, 0, Qt::AlignCenter);
    QObject::connect(run, &QPushButton::clicked, run, [ctl] { ctl->runNow(); });

    AppFormSheetArgs a;
    a.title = zk::tr(QStringLiteral("shopr_sim"));
    a.subtitle = zk::tr(QStringLiteral("shopr_sim_hint"));
    a.children = {upper, qty, rest};
    a.footer = run;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shopr_sim_sheet"));

    // The quantity field stays put while typing; the rows around it are drawn again.
    auto redraw = [ctl, upperCol, restCol, qty, run, spinner] {
        const ShopPriceSimState& s = ctl->state().get();
        const bool on = !s.busy;
        // Each pass empties the column first; without this the new rows would pile up under the
        // old ones.
        d::clear(upperCol);
        upperCol->addWidget(d::productRow(*ctl, on));
        // With a single SKU there is no choice to offer. A SKU without a spec text is listed by
        // its id, so id 42 reads "#42".
        if (s.skus.size() > 1) {
            AppSelectOptions<QString> skus;
            for (const auto& [id, spec] : s.skus)
                skus.push_back({id, spec.isEmpty() ? QStringLiteral("#") + id : spec});
            upperCol->addWidget(d::select<QString>(
                QStringLiteral("shopr_sim_sku"), zk::tr(QStringLiteral("shopr_sim_sku")), AppIcon::style,
                std::move(skus), s.skuid, [ctl](QString v) { ctl->setSku(v); }, on));
        }
        qty->setEnabled(on);
        d::clear(restCol);
        d::lower(*ctl, restCol);
        // The caption is blanked while busy because the spinner is drawn in the same place.
        run->setText(s.busy ? QString() : zk::tr(QStringLiteral("shopr_sim_run")));
        spinner->setVisible(s.busy);
        // canRun decides this alone, apart from the busy flag that governs the other controls.
        run->setEnabled(ctl->canRun());
    };
    // This is the only caller of redraw. It is tied to the sheet because the closure holds bare
    // pointers to the sheet's widgets and must not run after they are gone.
    c.state().subscribe(sheet, [redraw](const ShopPriceSimState&) { redraw(); });
    return sheet;
}

}  // namespace zk
