/*
 * Draws a week of time slots and builds the sheet that edits one slot. The view makes its week bar
 * once and swaps the body below it on a state change, picking busy, error or list from what the
 * state holds. Clicks go to the controller, and their effect comes back as a new state, so the
 * handlers do not touch the widgets themselves. The list is made in parts over several event loop
 * turns. The edit sheet follows its own controller in the same way and finishes when that state is
 * done.
 */
#include "features/shop/stock/ui/shop_stock_slots_view.h"

#include "core/translator.h"
#include "features/shop/stock/shop_stock_slots_controller.h"
#include "features/shop/stock/shop_stock_typed.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/part_builder.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/first_screen.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/typed_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace shop_stock_slots_view_detail {

// Makes a label capped at a number of lines. The text is plain, so markup in it shows literally,
// and it wraps when more than one line is allowed. A null or empty role sets no textRole property.
QLabel* line(const QString& text, const char* role, int lines, double points = 12, bool semibold = false) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    QFont f = KitTextScale::sized(l->font(), points);
    if (semibold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    // Must come after setFont(), since the height is taken from the final font. With a line
    // spacing of 15 and two lines the cap is 15 * 2 + 4 = 34 pixels; longer text is cut off, not
    // given more room.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    return l;
}

// The key serves twice, as the object name and as the translation key of the tooltip, so renaming
// one renames the other.
QToolButton* arrow(const QString& key, AppIcon icon, std::function<void()> onClick) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setToolTip(zk::tr(key));
    b->setIcon(AppIcons::themed(icon));
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

// Builds one slot's row: time as title, booked count and badges below, and what is left at the
// end. An empty onTap is passed straight on for users who may not edit.
QWidget* slotRow(const ShopSlotRowView& r, std::function<void()> onTap) {
    namespace d = shop_stock_slots_view_detail;
    auto* sub = new QWidget;
    auto* col = new QVBoxLayout(sub);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(d::line(zk::tr(QStringLiteral("shopstk_slot_booked"), {{QStringLiteral("n"), r.booked},
                                                                                  {QStringLiteral("cap"), r.cap}}),
                                "faint", 1));
    // The flags are independent, so a slot that is both closed and custom gets two badges. The
    // outer test avoids adding an empty badge line, and its spacing, to ordinary slots.
    if (r.closed || r.custom || r.invalid) {
        auto* badges = new QHBoxLayout;
        badges->setSpacing(6);
        if (r.closed) badges->addWidget(new AppBadge(zk::tr(QStringLiteral("shopstk_slot_closed")), BadgeTone::critical));
        if (r.custom) badges->addWidget(new AppBadge(zk::tr(QStringLiteral("shopstk_slot_custom")), BadgeTone::neutral));
        if (r.invalid) badges->addWidget(new AppBadge(zk::tr(QStringLiteral("shopstk_slot_invalid")), BadgeTone::warn));
        badges->addStretch(1);
        col->addLayout(badges);
    }
    // The start time in milliseconds keys both object names, so they depend on the slot itself and
    // not on its position in the list.
    const QString ms = QString::number(r.startMs);
    QLabel* left = d::line(zk::tr(QStringLiteral("shopstk_slot_left"), {{QStringLiteral("n"), r.left}}), "", 1, 14, true);
    left->setObjectName(QStringLiteral("shopstk_slot_left_") + ms);
    AppRecordRowArgs a;
    a.titleText = r.time;
    a.subtitle = sub;
    a.trailing = left;
    a.onTap = std::move(onTap);
    a.chevron = false;
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QStringLiteral("shopstk_slot_") + ms);
    return row;
}

}  // namespace shop_stock_slots_view_detail

ShopStockSlotsView::ShopStockSlotsView(ShopStockSlotsController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_time(std::move(time)) {
    namespace d = shop_stock_slots_view_detail;
    setObjectName(QStringLiteral("shopstk_slots_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    ShopStockSlotsController* c = &m_controller;
    auto* head = new QWidget;
    auto* headCol = new QVBoxLayout(head);
    headCol->setContentsMargins(0, 4, 0, 4);
    auto* bar = new QHBoxLayout;
    m_prev = d::arrow(QStringLiteral("shopstk_slots_prev"), AppIcon::back, [c] { c->shift(-1); });
    m_next = d::arrow(QStringLiteral("shopstk_slots_next"), AppIcon::arrowForward, [c] { c->shift(1); });
    m_range = d::line(QString(), "", 1, 14, true);
    m_range->setObjectName(QStringLiteral("shopstk_slots_range"));
    m_range->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_prev);
    bar->addWidget(m_range, 1);
    bar->addWidget(m_next);
    headCol->addLayout(bar);
    m_zone = d::line(QString(), "faint", 2);
    m_zone->setObjectName(QStringLiteral("shopstk_slots_tz_note"));
    headCol->addWidget(m_zone);
    m_column->addWidget(new AppPageFrame(head, QMargins(16, 0, 16, 0)));
    // Subscribing and the first rebuild() come last because rebuild() writes to the arrow, both
    // labels and the column created above.
    controller.state().changes(this, [this](const ShopStockSlotsState&) { rebuild(); });
    rebuild();
}

// Updates the bar in place and replaces the whole body. Going back can be disabled by the state,
// while the forward arrow is left as it is.
void ShopStockSlotsView::rebuild() {
    const ShopStockSlotsState& s = m_controller.state().get();
    m_prev->setEnabled(s.canBack());
    m_range->setText(s.rangeText());
    m_zone->setText(s.zoneNote(QString::fromUtf8(QTimeZone::systemTimeZoneId())));
    if (m_body) {
        // The old body is hidden at once, so the layout gives it no space beside the new one, but
        // deleted later: the change may have been started by a button inside it, such as retry,
        // whose click handler is still running.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    m_column->addWidget(m_body, 1);
}

QWidget* ShopStockSlotsView::body() {
    namespace d = shop_stock_slots_view_detail;
    const ShopStockSlotsState& s = m_controller.state().get();
    ShopStockSlotsController* c = &m_controller;
    if (!s.slots) {
        auto* holder = new QWidget;
        auto* col = new QVBoxLayout(holder);
        // With no slots yet, busy is also the answer when nothing is loading and nothing has
        // failed, which covers a view shown before its first load. The full-page error needs a
        // failure with no load running, so pressing retry can turn the page back to busy.
        if (s.loading || !s.failed) {
            holder->setObjectName(QStringLiteral("shopstk_slots_busy"));
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.time = m_time;
            col->addStretch(1);
            col->addWidget(new AppLogoBusy(std::move(busy)), 0, Qt::AlignHCenter);
            col->addStretch(1);
            return holder;
        }
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [c] { c->reload(); };
        e.retryKey = QStringLiteral("shopstk_slots_retry");
        auto* error = new AppErrorState(std::move(e));
        error->setObjectName(QStringLiteral("shopstk_slots_error"));
        col->addWidget(error, 1);
        return holder;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shopstk_slots_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setSpacing(0);
    // The page frame's margins are added side by side to the list's own: a frame of 100 left and
    // right gives 116 on both sides, 0 on top and 16 at the bottom.
    AppPageFrame::scroll(scroll, [col](QMargins frame) { col->setContentsMargins(QMargins(16, 0, 16, 16) + frame); });
    // A failed reload while slots are held keeps them on screen and puts a compact error above
    // them, so the user does not lose the week already loaded.
    if (s.failed) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [c] { c->reload(); };
        e.compact = true;
        e.retryKey = QStringLiteral("shopstk_slots_retry");
        col->addWidget(new AppErrorState(std::move(e)));
    }
    if (s.slots->slots.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::calendar, zk::tr(QStringLiteral("shopstk_slots_empty")));
        empty->setObjectName(QStringLiteral("shopstk_slots_empty"));
        col->addWidget(empty);
    }
    const bool canWrite = m_controller.args().canWrite;
    // A full week of quarter-hour slots is hundreds of rows: the first screenful is built now,
    // the rest over the next turns, so the week shows at once. The rows sit in a column that places
    // a turn's rows joining below alone, the rows above untouched.
    auto* column = new AppRowColumn;
    col->addWidget(column);
    col->addStretch(1);
    // Held by a shared pointer because the builder goes on calling rowAt after body() has
    // returned; a local list would be gone by then.
    auto rows = std::make_shared<QList<ShopSlotRowView>>(shopSlotWeekRows(*s.slots));
    const auto rowAt = [c, canWrite, rows](qsizetype i) -> QWidget* {
        namespace d = shop_stock_slots_view_detail;
        const ShopSlotRowView& r = rows->at(i);
        if (r.heading) {
            QWidget* w = new AppFormSection(r.day, true, i == 0);
            w->setObjectName(QStringLiteral("shopstk_slots_day_") + r.day);
            return w;
        }
        // The index is copied out so that the tap handler keeps a plain int and no reference into
        // the row list. It is the row's slot number, not i, since i also counts the day headings.
        const int index = r.slot;
        return d::slotRow(r, canWrite ? std::function<void()>([c, index] { c->edit(index); }) : std::function<void()>());
    };
    // The column owns the run: a new body drops it with the old column.
    auto made = std::make_shared<QList<QWidget*>>();
    // The first callback makes row i and collects it in made; the second hands the collected rows
    // to the column in one go. The exchange leaves made empty, so after a part of three rows the
    // next one starts from zero and no row is appended twice. The first screen is measured from
    // this view, because the column has not yet been placed in the scroll area.
    PartBuilder::startOn(
        column, int(rows->size()), [rowAt, made](int i) { *made << rowAt(i); },
        [column, made] { column->appendRows(std::exchange(*made, {})); }, {},
        {firstScreenOf(this), [column] { return askedHeight(column); }});
    scroll->setWidget(content);
    new PullRefresh(scroll, [c]() { return c->load(); });
    return scroll;
}

// Starting values are read from the state here, and later ones arrive through the sync step below.
// The capacity text lives in the controller's own text controller, so it needs no change handler.
AppFormSheet* shopSlotEditSheet(ShopSlotEditController& controller) {
    namespace d = shop_stock_slots_view_detail;
    ShopSlotEditController* c = &controller;
    const ShopSlotEditState& s = controller.state().get();
    AppTextFieldArgs f;
    f.controller = &controller.cap();
    f.icon = AppIcons::themed(AppIcon::person);
    f.fieldKey = QStringLiteral("shopstk_slot_cap_input");
    f.label = zk::tr(QStringLiteral("shopstk_slot_cap_custom"));
    f.maxLines = 1;
    f.enabled = !s.busy;
    // Runs on the arguments before the field is built from them, and limits typing to a whole
    // number of at most kShopSlotCapDigits digits.
    keepTypedWhole(f, WholeNumberRule{kShopSlotCapDigits, false});
    auto* cap = new AppTextField(std::move(f));
    QLabel* hint = d::line(zk::tr(QStringLiteral("shopstk_slot_cap_custom_hint")), "faint", 2);
    auto* closed = new QWidget;
    auto* h = new QHBoxLayout(closed);
    h->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(d::line(zk::tr(QStringLiteral("shopstk_slot_close")), "", 1, 14));
    texts->addWidget(d::line(zk::tr(QStringLiteral("shopstk_slot_close_sub")), "faint", 2));
    h->addLayout(texts, 1);
    auto* sw = new AppSwitch(s.closed);
    sw->setObjectName(QStringLiteral("shopstk_slot_closed_switch"));
    sw->setAccessibleName(zk::tr(QStringLiteral("shopstk_slot_close")));
    QObject::connect(sw, &AppSwitch::clicked, sw, [c](bool on) { c->setClosed(on); });
    h->addWidget(sw);
    auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("shopstk_slot_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    QObject::connect(save, &QPushButton::clicked, save, [c] { c->save(); });
    AppFormSheetArgs a;
    a.title = controller.title();
    a.children = {cap, hint, closed};
    a.footer = save;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shopstk_slot_sheet"));
    // The switch is set from the state and not left as clicked, so it shows what the controller
    // holds. All three inputs are locked while busy, which keeps the values still during a save.
    const auto sync = [cap, save, sw](const ShopSlotEditState& st) {
        cap->setEnabled(!st.busy);
        cap->setErrorText(st.err.value_or(QString()));
        sw->setEnabled(!st.busy);
        sw->setChecked(st.closed);
        save->setEnabled(!st.busy);
        save->setText(st.busy ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("save")));
    };
    controller.state().changes(sheet, [sheet, sync](const ShopSlotEditState& st) {
        sync(st);
        // Fields are synced first, then the sheet is finished. A done state without a result gives
        // an empty std::any, so the receiver has to check for a value before casting.
        if (st.done) sheet->finish(st.result ? std::any(*st.result) : std::any());
    });
    return sheet;
}

}  // namespace zk
