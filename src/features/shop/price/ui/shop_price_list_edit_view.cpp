/*
 * Builds the form that edits a price list: name, adjustment, rounding, on/off switch, bound
 * locations, the way to its items, save and delete. The constructor creates the widgets once, and
 * apply then copies the controller's state into them after a state or text change. User input goes
 * the other way, straight to the controller. The clash notices and the items row are rebuilt
 * within apply, each when the data it remembers has changed.
 */
#include "features/shop/price/ui/shop_price_list_edit_view.h"

#include "widgets/ui/layout_clear.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_filter_groups.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/typed_number.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_price_list_edit_view_detail {

void clear(QLayout* layout) { clearLayoutLater(layout); }

// Maps a field's name in the clash list to its label. A name not tested here gets the label of the
// location binding.
QString fieldLabel(const QString& field) {
    if (field == QLatin1String("name")) return zk::tr(QStringLiteral("shopr_pl_name"));
    if (field == QLatin1String("adjust_bp")) return zk::tr(QStringLiteral("shopr_pl_adjust"));
    if (field == QLatin1String("round_to")) return zk::tr(QStringLiteral("shopr_pl_round_field"));
    if (field == QLatin1String("state")) return zk::tr(QStringLiteral("shopr_pl_on"));
    return zk::tr(QStringLiteral("shopr_pl_bind_field"));
}

// The object name is set only when a key is given, so lines without one stay unnamed.
QWidget* faint(const QString& text, int lines, const QString& key = {}) {
    ClampedLabel* l = shopInfoLine(text, lines);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// A rate of 50 % to 300 % with two decimals, as shopBpParse reads it.
constexpr DecimalRule kAdjust{.scale = 2, .maxWholeDigits = 3};

// An amount in the store currency's decimals; thousands may be grouped with commas.
DecimalRule money(const QString& currency) {
    return DecimalRule{.scale = ShopCurrency::scale(currency), .maxWholeDigits = 15, .grouping = true};
}

}  // namespace shop_price_list_edit_view_detail

// Which parts exist is decided here once, from merchant(), isNew() and locations(); apply later
// changes their values and enabled state but adds none of them. Only the clash notices and the
// items row are filled in afterwards.
ShopPriceListEditPage::ShopPriceListEditPage(ShopPriceListEditController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    namespace d = shop_price_list_edit_view_detail;
    setObjectName(QStringLiteral("shopr_pl_edit_page"));
    const ShopManage& store = m_c.store();
    QList<QWidget*> children;
    if (!m_c.merchant()) {
        AppNoticeArgs n;
        n.icon = AppIcon::info;
        n.message = m_c.kText(QStringLiteral("shopr_pl_store_only"));
        n.valueKey = QStringLiteral("shopr_pl_store_only");
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("shopr_pl_store_only"));
        children << notice;
    }
    // An empty holder that fixes where clash notices appear, above the fields. drawClashes fills
    // its layout later.
    auto* clashes = new QWidget;
    m_clashBox = new QVBoxLayout(clashes);
    m_clashBox->setContentsMargins(0, 0, 0, 0);
    m_clashBox->setSpacing(8);
    children << clashes;

    AppTextFieldArgs name;
    name.controller = &m_c.nameInput();
    name.label = zk::tr(QStringLiteral("shopr_pl_name"));
    name.maxLength = 32;
    // The limit of 32 counts code points, so a character stored as two UTF-16 units, such as an
    // emoji, uses up one and not two.
    name.lengthUnit = TextUnit::codePoints;
    name.fieldKey = QStringLiteral("shopr_pl_name");
    m_name = new AppTextField(std::move(name));
    AppTextFieldArgs adjust;
    adjust.controller = &m_c.adjustInput();
    adjust.label = zk::tr(QStringLiteral("shopr_pl_adjust"));
    adjust.hint = zk::tr(QStringLiteral("shopr_pl_adjust_hint"));
    // The rule carries digit counts, not a range: 999.99 has a shape it allows although it is
    // above 300 %.
    keepTypedDecimal(adjust, d::kAdjust);
    adjust.fieldKey = QStringLiteral("shopr_pl_adjust");
    m_adjust = new AppTextField(std::move(adjust));
    AppTextFieldArgs round;
    round.controller = &m_c.roundInput();
    round.label = zk::tr(QStringLiteral("shopr_pl_round"), {{QStringLiteral("cur"), store.currency}});
    round.hint = zk::tr(QStringLiteral("shopr_pl_round_hint"));
    keepTypedDecimal(round, d::money(store.currency));
    round.fieldKey = QStringLiteral("shopr_pl_round");
    m_round = new AppTextField(std::move(round));
    children << new AppFormCard({m_name, m_adjust, m_round});

    auto* onRow = new QWidget;
    auto* oh = new QHBoxLayout(onRow);
    oh->setContentsMargins(0, 0, 0, 0);
    auto* onLabel = new QLabel(zk::tr(QStringLiteral("shopr_pl_on")));
    onLabel->setTextFormat(Qt::PlainText);
    onLabel->setFont(KitTextScale::sized(onLabel->font(), 14));
    oh->addWidget(onLabel, 1);
    // Starts from the controller's current value; later differences are levelled in apply.
    m_on = new AppSwitch(m_c.state().get().on);
    m_on->setObjectName(QStringLiteral("shopr_pl_on"));
    m_on->setAccessibleName(onLabel->text());
    connect(m_on, &AppSwitch::clicked, this, [this](bool on) { m_c.setOn(on); });
    oh->addWidget(m_on);
    children << new AppFormCard({onRow});

    children << new AppFormSection(m_c.kText(QStringLiteral("shopr_pl_bind")));
    QList<QWidget*> bind{d::faint(m_c.kText(QStringLiteral("shopr_pl_bind_hint")), 3)};
    // With no locations the loop below adds nothing, so this line stands in the card in place of
    // the boxes.
    if (m_c.locations().isEmpty()) bind << d::faint(m_c.kText(QStringLiteral("shopr_pl_no_locs")), 2, QStringLiteral("shopr_pl_no_locs"));
    for (const ShopLocation& loc : m_c.locations()) {
        auto* box = new QCheckBox(plainButtonText(m_c.locName(loc.locationid)));
        box->setObjectName(QStringLiteral("shopr_pl_loc_") + loc.locationid);
        box->setFont(KitTextScale::sized(box->font(), 14));
        // Copied because the click handler outlives the loop, and loc is a reference that ends
        // with its turn.
        const QString id = loc.locationid;
        // clicked comes from the user and not from setChecked, so apply can set the boxes without
        // calling setBound back.
        connect(box, &QCheckBox::clicked, this, [this, id](bool on) { m_c.setBound(id, on); });
        // The id is kept with its box so that apply can look each one up in the bound set.
        m_locs.append({id, box});
        bind << box;
    }
    auto* bindCard = new AppFormCard(bind);
    bindCard->setObjectName(QStringLiteral("shopr_pl_bind"));
    children << bindCard;

    // A list not saved yet has no items card, and drawItemsRow returns early when m_itemsBox is
    // null.
    if (!m_c.isNew()) {
        auto* items = new AppFormCard({}, QMargins(0, 4, 0, 4));
        m_itemsBox = items->column();
        children << items;
    }

    m_save = new QPushButton(zk::tr(QStringLiteral("save")));
    m_save->setObjectName(QStringLiteral("shopr_pl_save"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    // The spinner lives in the button's own layout and takes the place of the label, which apply
    // blanks while busy.
    auto* sl = new QHBoxLayout(m_save);
    sl->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner;
    m_spinner->hide();
    sl->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_save, &QPushButton::clicked, this, [this] { m_c.saveNow(); });
    children << m_save;
    // Deleting needs both a saved list and a merchant; in other cases there is no button, and
    // apply checks for that.
    if (!m_c.isNew() && m_c.merchant()) {
        m_delete = new AppRejectButton(zk::tr(QStringLiteral("shopr_pl_delete")), [this] { m_c.deleteNow(); });
        m_delete->setObjectName(QStringLiteral("shopr_pl_delete"));
        children << m_delete;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new AppFormBody(children), 1);

    // The dirty flag is read when the guard asks, not now, so it reflects the edits made up to
    // that moment.
    new AppBackGuard(this, [this] { return m_c.state().get().dirty; }, [this] { m_c.leaveNow(); });
    // Comes after the widgets are built, since apply uses nearly all of them without a null check.
    m_c.state().subscribe(this, [this](const ShopPriceListEditState&) { apply(); });
    // The field errors are asked from the controller on each pass, so typing has to trigger a pass
    // too, even when the state object itself does not change.
    for (TextController* t : {&m_c.nameInput(), &m_c.adjustInput(), &m_c.roundInput()})
        t->text().changes(this, [this](const QString&) { apply(); });
}

// Brings the widgets in line with the controller and can be run again at any time. It must not set
// off the handlers that write to the controller, or drawing would count as user input.
void ShopPriceListEditPage::apply() {
    const ShopPriceListEditState& s = m_c.state().get();
    const bool ro = m_c.readOnly();
    // Without merchant() the name, the switch and the locations are locked, while the adjustment
    // and the rounding stay editable unless the page is read-only.
    m_name->setEnabled(!ro && m_c.merchant());
    m_adjust->setEnabled(!ro);
    m_round->setEnabled(!ro);
    m_name->setErrorText(m_c.nameError().value_or(QString()));
    m_adjust->setErrorText(m_c.adjustError().value_or(QString()));
    m_round->setErrorText(m_c.roundError().value_or(QString()));
    if (m_on->isChecked() != s.on) {
        // Silences the switch while its value is set from the state, so setOn is not called for a
        // change the user did not make.
        const QSignalBlocker quiet(m_on);
        m_on->setChecked(s.on);
    }
    m_on->setEnabled(!ro && m_c.merchant());
    for (const auto& [id, box] : std::as_const(m_locs)) {
        // A location missing from the bound set is unchecked, so the boxes show the state and not
        // the last click.
        box->setChecked(s.bound.contains(id));
        box->setEnabled(!ro && m_c.merchant());
    }
    m_save->setEnabled(!ro);
    // The label goes while busy to make room for the spinner, and is put back when the work ends.
    m_save->setText(s.busy ? QString() : zk::tr(QStringLiteral("save")));
    m_spinner->setVisible(s.busy);
    if (m_delete) m_delete->setEnabled(!ro);
    drawClashes();
    drawItemsRow();
}

// Shows the clashing fields, each with a notice that can take their value and a button that keeps
// the user's own. The order follows the controller's list.
void ShopPriceListEditPage::drawClashes() {
    namespace d = shop_price_list_edit_view_detail;
    const QStringList& clashes = m_c.state().get().clashes;
    // apply runs on every keystroke, so an unchanged list returns here. Rebuilding each time would
    // replace buttons while they may be in use.
    if (clashes == m_drawnClashes) return;
    m_drawnClashes = clashes;
    d::clear(m_clashBox);
    for (const QString& field : clashes) {
        AppNoticeArgs a;
        a.icon = AppIcon::warning;
        a.warn = true;
        a.title = zk::tr(QStringLiteral("shopr_clash"), {{QStringLiteral("field"), d::fieldLabel(field)}});
        a.message = zk::tr(QStringLiteral("shopr_clash_theirs"), {{QStringLiteral("v"), m_c.theirText(field)}});
        a.actionLabel = zk::tr(QStringLiteral("shopr_clash_take"));
        a.actionKey = QStringLiteral("shopr_pl_clash_take_") + field;
        // The field name is captured by value, because the list being looped over can change once
        // the choice has been made.
        a.onAction = [this, field] { m_c.keepTheirs(field); };
        a.valueKey = QStringLiteral("shopr_pl_clash_") + field;
        auto* n = new AppNotice(std::move(a));
        n->setObjectName(QStringLiteral("shopr_pl_clash_") + field);
        auto* keep = new QPushButton(zk::tr(QStringLiteral("shopr_clash_mine")));
        keep->setObjectName(QStringLiteral("shopr_pl_clash_mine_") + field);
        keep->setProperty("variant", QStringLiteral("text"));
        connect(keep, &QPushButton::clicked, this, [this, field] { m_c.keepMine(field); });
        m_clashBox->addWidget(n);
        m_clashBox->addWidget(keep, 0, Qt::AlignRight);
    }
}

// Redraws the row that leads to the items when its count or the busy flag has changed.
void ShopPriceListEditPage::drawItemsRow() {
    namespace d = shop_price_list_edit_view_detail;
    if (!m_itemsBox) return;
    const ShopPriceListEditState& s = m_c.state().get();
    // For 120 rows the key is "120|0" when idle and "120|1" while busy, so starting and ending a
    // save both rebuild the row.
    const QString key = QString::number(s.orig.rows) + QLatin1Char('|') + QString::number(s.busy);
    if (key == m_drawnItems) return;
    m_drawnItems = key;
    d::clear(m_itemsBox);
    AppActionRowArgs a;
    // The count comes from the orig part of the state, so it does not move with what is typed in
    // the form.
    a.label = zk::tr(QStringLiteral("shopr_pl_items_n"), {{QStringLiteral("n"), QString::number(s.orig.rows)}});
    a.icon = AppIcon::listAlt;
    a.chevron = true;
    // While busy the row gets no handler and is disabled below, so the items page cannot be opened
    // from it in the middle of a save.
    if (!s.busy) a.onTap = [this] { m_c.itemsNow(); };
    auto* row = new AppActionRow(std::move(a));
    row->setObjectName(QStringLiteral("shopr_pl_items"));
    row->setEnabled(!s.busy);
    m_itemsBox->addWidget(row);
}

}  // namespace zk
