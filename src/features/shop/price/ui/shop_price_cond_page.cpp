/*
 * Builds the form for one price rule condition and keeps it in step with the condition controller.
 * The helpers turn the controller's working condition into widgets, and the widgets' callbacks
 * write edits back to the controller instead of keeping values of their own. The page listens to
 * the controller's state and, for kinds other than "qty", rebuilds the fields on a change.
 * Callbacks hold the controller by reference, so it must outlive the page and its widgets.
 */
#include "features/shop/price/ui/shop_price_cond_page.h"

#include "widgets/ui/layout_clear.h"

#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/places/ui/shop_time_segments.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/typed_number.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace shop_price_cond_page_detail {

// Plain text format shows names and messages literally, even if they contain markup. Wrapping is
// on only when more than one line is allowed, and a null role leaves the textRole property unset.
QLabel* text(const QString& s, const char* role, int lines, double points) {
    auto* l = new QLabel(s);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role) l->setProperty("textRole", QString::fromLatin1(role));
    // Caps the height at the allowed lines plus 4 pixels of slack: with a line spacing of 17 and
    // two lines, that is 38. Longer text is cut off rather than stretching the form.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    return l;
}

// A box and a title of at most two lines; a tap anywhere on the row toggles.
QWidget* checkRow(const QString& key, const QString& title, bool checked, std::function<void(bool)> onToggle) {
    // The row's tap handler is created before the check box exists, so it captures a shared holder
    // that is filled further down. The QPointer inside turns null if the box is deleted, which the
    // handler tests before use.
    auto box = std::make_shared<QPointer<QCheckBox>>();
    auto toggle = std::make_shared<std::function<void(bool)>>(std::move(onToggle));
    auto* row = new AppTapRow([box, toggle] {
        // A tap beside the box reports the opposite of the box's present state but does not flip
        // the box. The new mark appears when the row is rebuilt from the condition.
        if (*box) (*toggle)(!(*box)->isChecked());
    });
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(10);
    auto* b = new QCheckBox(row);
    b->setObjectName(key);
    b->setChecked(checked);
    *box = b;
    // Uses clicked rather than toggled, so only a user's action is reported and a setChecked from
    // code is not. Qt has already flipped the box here, so the value is passed on as it is, unlike
    // in the row's tap handler.
    QObject::connect(b, &QCheckBox::clicked, row, [toggle](bool on) { (*toggle)(on); });
    h->addWidget(b, 0, Qt::AlignVCenter);
    h->addWidget(text(title, nullptr, 2, 14), 1);
    row->setObjectName(key + QStringLiteral("_row"));
    return row;
}

AppFormCard* card(const QList<QWidget*>& rows, const QString& key = {}) {
    auto* c = new AppFormCard(rows, QMargins(16, 8, 16, 8));
    if (!key.isEmpty()) c->setObjectName(key);
    return c;
}

// The key also serves as the prefix of the option keys: "shopr_tier_lo" leads to the prefix
// "shopr_tier_lo_", which keeps the options of several selects on one page apart.
AppSelectField<qint64>* select(const QString& key, const QString& label, AppSelectOptions<qint64> options, qint64 value,
                               std::function<void(qint64)> onChanged, std::optional<AppIcon> icon = std::nullopt) {
    AppSelectFieldArgs<qint64> a;
    a.options = std::move(options);
    a.value = value;
    a.label = label;
    a.icon = icon;
    a.key = key;
    a.keyPrefix = key + QStringLiteral("_");
    a.onChanged = [fn = std::move(onChanged)](const qint64& v) { fn(v); };
    return new AppSelectField<qint64>(std::move(a));
}

// Gives eleven options: 0 for no limit, then ranks 1 to 10. Both rank bounds use this list, so 0
// leaves either end open.
AppSelectOptions<qint64> ranks() {
    AppSelectOptions<qint64> out{{0, zk::tr(QStringLiteral("shopm_rank_unlimited"))}};
    for (qint64 n = 1; n <= 10; ++n)
        out.push_back({n, zk::tr(QStringLiteral("shopm_rank_n"), {{QStringLiteral("n"), QString::number(n)}})});
    return out;
}

// The button is the context of its own connection, so the stored callback goes away together with
// it.
QToolButton* deleteButton(const QString& key, std::function<void()> onClick) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().muted(), 20));
    b->setToolTip(zk::tr(QStringLiteral("delete")));
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, b, [fn = std::move(onClick)] { fn(); });
    return b;
}

// Four user type checks, then a card with the rank bounds and the pro choice. The types are edited
// as members of one list, while each select writes a single field of the condition, so changing
// the lower rank does not send the upper one along.
QWidget* tier(ShopPriceCondController& c) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopm_utype")), true, true));
    const QList<qint64> types = c.cond().ints("types");
    QList<QWidget*> rows;
    for (qint64 t = 1; t <= 4; ++t)
        rows << checkRow(QStringLiteral("shopr_tier_type_") + QString::number(t),
                         zk::tr(QStringLiteral("shopm_utype_") + QString::number(t)), types.contains(t),
                         [&c, t](bool on) { c.toggleIn("types", t, on); });
    col->addWidget(card(rows));
    col->addSpacing(12);
    // The pro choice has three values because "either" must differ from "no": -1 accepts both, 0
    // and 1 narrow the buyer down.
    AppSelectOptions<qint64> pro{{-1, zk::tr(QStringLiteral("shopr_pro_any"))},
                                 {0, zk::tr(QStringLiteral("shopr_pro_no"))},
                                 {1, zk::tr(QStringLiteral("shopr_pro_yes"))}};
    auto* selects = card({select(QStringLiteral("shopr_tier_lo"), zk::tr(QStringLiteral("shopm_rank_min")), ranks(),
                                 c.cond().num("rank_min"),
                                 [&c](qint64 v) {
                                     c.set(Json{{"rank_min", v}});
                                 }),
                          select(QStringLiteral("shopr_tier_hi"), zk::tr(QStringLiteral("shopm_rank_max")), ranks(),
                                 c.cond().num("rank_max"),
                                 [&c](qint64 v) {
                                     c.set(Json{{"rank_max", v}});
                                 }),
                          select(QStringLiteral("shopr_tier_pro"), zk::tr(QStringLiteral("shopr_pro")), pro,
                                 c.cond().num("pro"), [&c](qint64 v) {
                                     c.set(Json{{"pro", v}});
                                 })});
    selects->column()->setSpacing(4);
    col->addWidget(selects);
    return box;
}

// The text lives in a TextController passed in by the caller, here one of the condition
// controller's two bounds. The digit limits also come from that controller, so the field restricts
// typing by the controller's own constants.
AppTextField* qtyField(ShopPriceCondController& c, const QString& name, TextController& t) {
    AppTextFieldArgs a;
    a.controller = &t;
    a.label = zk::tr(QStringLiteral("shopr_qty_") + name);
    a.hint = zk::tr(QStringLiteral("shopr_qty_hint"));
    a.icon = AppIcons::themed(AppIcon::numbers);
    keepTypedDecimal(a, DecimalRule{.scale = ShopPriceCondController::kQtyPlaces, .maxWholeDigits = ShopPriceCondController::kQtyWholeDigits});
    a.onChanged = [&c](const QString&) { c.qtyEdited(); };
    a.fieldKey = QStringLiteral("shopr_qty_") + name + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(QStringLiteral("shopr_qty_") + name);
    return f;
}

QWidget* week(ShopPriceCondController& c) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Refers to the map inside the state and is used only while the widgets are built. The
    // callbacks below capture the day number and not this reference, which a later state change
    // could make stale.
    const QMap<qint64, QList<ShopSeg>>& days = c.state().get().week;
    for (qint64 d = 1; d <= 7; ++d) {
        const QString n = QString::number(d);
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopm_week_") + n), true, d == 1));
        ShopTimeSegmentsArgs a;
        // A day without an entry in the map yields an empty list, so seven editors are shown
        // however many days are filled in.
        a.segments = days.value(d);
        // The week wraps round: day 1 is given day 7 as its predecessor, day 4 is given day 3. The
        // editor thus receives the segments of the day before along with its own.
        a.previousDay = days.value(d == 1 ? 7 : d - 1);
        a.enabled = true;
        a.keyPrefix = QStringLiteral("shopr_week_d") + n;
        a.onChanged = [&c, d](QList<ShopSeg> segs) { c.setWeekDay(d, std::move(segs)); };
        col->addWidget(card({new ShopTimeSegments(std::move(a))}, QStringLiteral("shopr_week_") + n));
    }
    return box;
}

// Shows the mode select and below it the fields of one mode: 1 is the list of single dates, any
// other value the range. Changing the mode goes through the controller, and the page then draws
// the other half.
QWidget* dates(ShopPriceCondController& c) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    const int mode = c.state().get().dateMode;
    AppSelectOptions<qint64> modes{{0, zk::tr(QStringLiteral("shopr_date_range"))},
                                   {1, zk::tr(QStringLiteral("shopr_date_list"))}};
    col->addWidget(card({select(QStringLiteral("shopr_date_mode"), zk::tr(QStringLiteral("shopr_date_mode")), modes,
                                mode, [&c](qint64 v) { c.setDateMode(int(v)); })}));
    if (mode == 1) {
        QList<QWidget*> rows;
        for (const QString& date : c.cond().strs("list")) {
            AppRecordRowArgs a;
            a.titleText = date;
            // The date is captured by value because the loop variable is gone by the time the
            // button is clicked. It also identifies the entry to remove, so no row index can go
            // out of date.
            a.trailing = deleteButton(QStringLiteral("shopr_date_del_") + date, [&c, date] { c.removeDate(date); });
            a.padding = QMargins(0, 4, 0, 4);
            auto* row = new AppRecordRow(std::move(a));
            row->setObjectName(QStringLiteral("shopr_date_item_") + date);
            rows << row;
        }
        // The add row comes after the dates and does not depend on them, so an empty list still
        // offers a way to enter the first one.
        AppActionRowArgs add;
        add.label = zk::tr(QStringLiteral("shopr_date_add"));
        add.icon = AppIcon::plus;
        add.tone = AppActionTone::primary;
        add.padding = QMargins(0, 10, 0, 10);
        add.onTap = [&c] { c.addDateNow(); };
        auto* addRow = new AppActionRow(std::move(add));
        addRow->setObjectName(QStringLiteral("shopr_date_add"));
        rows << addRow;
        col->addWidget(appDividedCard(rows, QStringLiteral("shopr_date_list"), QMargins(16, 4, 16, 4)));
    } else {
        QList<QWidget*> rows;
        // "from" and "to" serve as the condition's field names, the ending of the text keys and
        // the argument to the picker, so these three must keep the same spelling.
        for (const char* which : {"from", "to"}) {
            const QString name = QString::fromLatin1(which);
            const QString stored = c.cond().str(which);
            AppRecordRowArgs a;
            a.titleText = zk::tr(QStringLiteral("shopr_date_") + name);
            a.subtitleText = stored.isEmpty() ? zk::tr(QStringLiteral("shopr_period_none")) : stored;
            a.onTap = [&c, name] { c.pickRangeNow(name); };
            a.chevron = true;
            auto* row = new AppRecordRow(std::move(a));
            row->setObjectName(QStringLiteral("shopr_date_") + name);
            rows << row;
        }
        col->addWidget(appDividedCard(rows, {}, QMargins(16, 4, 16, 4)));
    }
    return box;
}

// Draws one check row per value and marks those held in the condition's list under key. The
// callbacks store key as a bare pointer, so it must outlive the widgets; string literals do, the
// buffer of a temporary string would not.
QWidget* checks(ShopPriceCondController& c, const char* key, const QString& rowPrefix, const QList<qint64>& values,
                const std::function<QString(qint64)>& title) {
    const QList<qint64> held = c.cond().ints(key);
    QList<QWidget*> rows;
    for (qint64 v : values)
        rows << checkRow(rowPrefix + QString::number(v), title(v), held.contains(v),
                         [&c, key, v](bool on) { c.toggleIn(key, v, on); });
    return card(rows);
}

QWidget* locations(ShopPriceCondController& c) {
    QList<QWidget*> rows;
    // The note takes the place of the check rows, so the card is not left blank when there is no
    // location to tick. Its wording depends on whether the controller reports a personal store.
    if (c.locations().isEmpty()) {
        QLabel* note =
            text(zk::tr(c.personal() ? QStringLiteral("shopr_pl_no_locs_p") : QStringLiteral("shopr_pl_no_locs")),
                 "soft", 2, 12);
        note->setObjectName(QStringLiteral("shopr_loc_none"));
        rows << note;
    }
    const QStringList ids = c.cond().strs("ids");
    for (const ShopLocation& l : c.locations()) {
        // A copy of the id for the callback, since the reference to the location is not kept after
        // the loop.
        const QString id = l.locationid;
        rows << checkRow(QStringLiteral("shopr_loc_") + id, c.locationName(l), ids.contains(id),
                         [&c, id](bool on) { c.toggleLocation(id, on); });
    }
    return card(rows);
}

// Picks the fields by the condition's kind. An unknown kind gives a null pointer, which redraw
// skips, so the page then shows its hint, error line and confirm button without fields.
QWidget* fieldsOf(ShopPriceCondController& c) {
    const QString k = c.kind();
    if (k == QLatin1String("tier")) return tier(c);
    if (k == QLatin1String("qty")) {
        auto* f =
            card({qtyField(c, QStringLiteral("min"), c.qtyMin()), qtyField(c, QStringLiteral("max"), c.qtyMax())});
        f->column()->setSpacing(12);
        return f;
    }
    if (k == QLatin1String("week")) return week(c);
    if (k == QLatin1String("date")) return dates(c);
    if (k == QLatin1String("use_week"))
        return checks(c, "days", QStringLiteral("shopr_useweek_"), {1, 2, 3, 4, 5, 6, 7},
                      [](qint64 d) { return zk::tr(QStringLiteral("shopm_week_") + QString::number(d)); });
    if (k == QLatin1String("location")) return locations(c);
    // The channel values are powers of two, yet the condition is read as a list of separate
    // numbers: ticks on 1 and 4 are looked up as 1 and 4, not as a combined 5.
    if (k == QLatin1String("channel"))
        return checks(c, "ch", QStringLiteral("shopr_ch_"), {1, 2, 4, 8, 16, 32},
                      [](qint64 v) { return zk::tr(QStringLiteral("shopr_ch_") + QString::number(v)); });
    return nullptr;
}

// A redraw can start from a click on a widget that is about to be removed, such as a date's delete
// button. Deleting it at once would destroy the sender inside its own signal.
void clear(QLayout* layout) { clearLayoutLater(layout); }

}  // namespace shop_price_cond_page_detail

ShopPriceCondPage::ShopPriceCondPage(ShopPriceCondController& controller, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    namespace d = shop_price_cond_page_detail;
    setObjectName(QStringLiteral("shopr_cond_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar gets a raw pointer to this value, so it has to stay alive while the page does. It
    // has no parent to free it, hence the delete tied to the page's destroyed signal.
    auto* title = new Rx<QString>(m_c.titleText());
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(onBack);
    col->addWidget(new AppbarWidget(std::move(bar), this));
    connect(this, &QObject::destroyed, [title] { delete title; });

    QLabel* hint = d::text(m_c.hintText(), "soft", 4, 12);
    hint->setObjectName(QStringLiteral("shopr_cond_hint"));
    auto* fields = new QWidget;
    // Only this inner layout is emptied on a redraw. The hint, error label and button sit outside
    // it and keep their place and identity.
    m_fields = new QVBoxLayout(fields);
    m_fields->setContentsMargins(0, 0, 0, 0);
    m_error = d::text(QString(), "danger", 3, 12);
    m_error->setObjectName(QStringLiteral("shopr_cond_error"));
    auto* ok = new QPushButton(zk::tr(QStringLiteral("confirm")));
    ok->setObjectName(QStringLiteral("shopr_cond_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    connect(ok, &QPushButton::clicked, this, [this] { m_c.ok(); });
    auto* body = new AppFormBody({hint, fields, m_error, ok});
    col->addWidget(body, 1);

    // The first drawing needs both m_fields and m_error, so it must come after they are created.
    // The listener below covers later changes only.
    redraw();
    // The quantity fields keep their place (and the caret) while typing; every
    // other kind is drawn again from the working condition.
    const bool keepFields = m_c.kind() == QLatin1String("qty");
    // For quantities only the error line follows the state. The kind is read once above, so the
    // page counts on its controller keeping the same kind.
    m_c.state().changes(this, [this, keepFields](const ShopPriceCondState&) {
        if (keepFields) {
            showError();
        } else {
            redraw();
        }
    });
}

void ShopPriceCondPage::redraw() {
    namespace d = shop_price_cond_page_detail;
    d::clear(m_fields);
    // The new fields are read from the controller's present condition, so nothing has to be
    // carried over from the widgets just removed.
    if (QWidget* f = d::fieldsOf(m_c)) m_fields->addWidget(f);
    showError();
}

void ShopPriceCondPage::showError() {
    const QString& error = m_c.state().get().error;
    m_error->setText(error);
    // An empty message hides the label, so it takes up no room between the fields and the button.
    m_error->setVisible(!error.isEmpty());
}

}  // namespace zk
