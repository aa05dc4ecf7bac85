/*
 * Draws the promotion edit form from the controller's current state and rebuilds it whole when
 * that state changes, rather than patching single widgets. A change goes through schedule(), which
 * queues one redraw(); that empties the column and adds what form() returns, with the cards built
 * by a method per section. Text fields are bound to inputs that belong to the controller, so the
 * text outlasts the widgets that a rebuild throws away. Handlers only call the controller, and the
 * next state change brings the result to the screen. What can be edited or pressed is read from
 * the controller at each build, so a lock or a running save takes effect with the next redraw.
 */
#include "features/shop/promo/ui/shop_mpromo_edit_view.h"

#include "core/text/shop_money.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/promo/shop_mpromo_edit_controller.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/typed_number.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <variant>

namespace zk {

namespace shop_mpromo_edit_view_detail {

// A number field keeps what is typed or pasted: its rule's read shows the error
// at once ("7,5" % is no 75, "2,75" no 275.00, "1,500.00" groups), and the check
// refuses the same text, so nothing it cannot take is saved.
using NumberRule = std::variant<WholeNumberRule, DecimalRule>;

// Builds a number field around an input it does not own: only the address of text is handed over,
// so text must outlive the field. The key names the outer widget, and the key with "_input" goes
// to the editable part, so "shop_promo_min" also yields "shop_promo_min_input". No error and an
// empty error come out the same.
AppTextField* textField(TextController& text, const QString& key, const QString& label, const QString& hint,
                        const NumberRule& rule, const std::optional<QString>& error, bool enabled) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = label;
    a.hint = hint;
    // get_if gives null when the variant holds the other rule. With just two alternatives, the
    // std::get in the else branch then finds a DecimalRule. A third rule type would need its own
    // branch here, or std::get would throw.
    if (const auto* whole = std::get_if<WholeNumberRule>(&rule))
        keepTypedWhole(a, *whole);
    else
        keepTypedDecimal(a, std::get<DecimalRule>(rule));
    a.errorText = error.value_or(QString());
    a.enabled = enabled;
    a.fieldKey = key + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    // The hints only suggest a layout to an on-screen keyboard; a hardware keyboard or a paste
    // ignores them, so the rule set above still has to judge the text. The decimal rule needs the
    // layout with a decimal point, which the digits-only one lacks.
    if (QLineEdit* edit = f->lineEdit())
        edit->setInputMethodHints(std::holds_alternative<DecimalRule>(rule) ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    return f;
}

// An amount in the store currency's decimals; thousands may be grouped with commas.
DecimalRule money(const QString& currency) {
    return DecimalRule{.scale = ShopCurrency::scale(currency), .maxWholeDigits = ShopPromoForm::kMoneyWholeDigits, .grouping = true};
}

// The limit counts digits and is not a value: count(3) has 999 as its largest number.
WholeNumberRule count(int digits) { return WholeNumberRule{.maxDigits = digits}; }

QLabel* line(const QString& text, const QString& key, const char* role = "muted", int lines = 3) {
    QLabel* l = shopFormLine(text, role, lines);
    l->setObjectName(key);
    return l;
}

// The button is made without a parent, so the caller must put it in a container that takes it
// over. The variant is a dynamic property, and style sheet rules on such properties are matched
// when the widget is polished; setting it here, before the first show, avoids having to restyle by
// hand.
QPushButton* button(const QString& key, const QString& text, const char* variant, bool enabled) {
    auto* b = new QPushButton(text);
    b->setObjectName(key);
    b->setProperty("variant", QString::fromLatin1(variant));
    b->setEnabled(enabled);
    return b;
}

// State 2 is success and state 1 is primary; any other number, such as 0, 3 or one added later,
// falls through to neutral instead of failing.
BadgeTone toneOf(qint64 state) {
    return state == 2 ? BadgeTone::success : state == 1 ? BadgeTone::primary : BadgeTone::neutral;
}

}  // namespace shop_mpromo_edit_view_detail

// The controller is kept by reference and must outlive the view. The column has to exist before
// redraw() fills it, and the direct call means the page has its content when the constructor
// returns, without waiting for a first change. The state passed to the listener is ignored because
// the builders read the current one themselves.
ShopMPromoEditView::ShopMPromoEditView(ShopMPromoEditController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shop_promo_edit_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopMPromoEditState&) { schedule(); });
    redraw();
}

// Merges bursts of changes. The exchange returns the old flag, so the first call sees false and
// posts a redraw, while later calls see true and leave. Three changes within one event handler
// thus cost one redraw, which shows the last state.
void ShopMPromoEditView::schedule() {
    // Drawn after the change's own signal returns: the field being typed in is
    // never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    // With this view as the context object, Qt drops the queued call if the view is destroyed
    // before it runs.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before drawing, so that a change raised during redraw() queues another pass.
        // Cleared afterwards, that change would find the flag still set and never be drawn.
        m_pending = false;
        redraw();
    }, Qt::QueuedConnection);
}

// The clearing and the refill both have to happen inside the callback, since
// redrawFormKeepingPlace surrounds the swap. Every child of the form is replaced here, so no
// pointer to one may be kept from one redraw to the next.
void ShopMPromoEditView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(form(), 1);
    });
}

QWidget* ShopMPromoEditView::form() {
    namespace d = shop_mpromo_edit_view_detail;
    const ShopMPromoEditState& s = m_c.state().get();
    const ShopPromoActs acts = m_c.acts();
    // Widgets are collected in screen order, top to bottom, and get their container when the list
    // is handed to AppFormBody at the end.
    QList<QWidget*> children;
    // This test is what allows statusCard() to dereference the promo without checking it. Without
    // a promo, the section is left out together with its heading.
    if (s.promo) children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_state")), true, true) << statusCard();

    // The last argument is true only if the status section was skipped and this one opens the
    // form. The status heading passes a plain true, so one heading per build gets it.
    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_basic")), true, children.isEmpty());
    QList<QWidget*> basic;
    AppSelectFieldArgs<qint64> kind;
    // These are the same five numbers that ruleFields() branches on; a new kind needs an entry
    // here and a branch there, or its rule card stays empty.
    for (qint64 k = 1; k <= 5; ++k) kind.options.push_back({k, zk::tr(ShopPromoKind::labelKey(k))});
    kind.value = s.kind;
    kind.label = zk::tr(QStringLiteral("spromo_kind"));
    kind.icon = AppIcon::category;
    kind.key = QStringLiteral("shop_promo_kind");
    kind.keyPrefix = QStringLiteral("shop_promo_kind_");
    // Stricter than the other fields: the kind can be chosen only for a new promotion and not
    // while a request runs. Choosing another kind changes which rule and limit fields exist.
    kind.enabled = m_c.isNew() && !s.busy;
    kind.onChanged = [this](const qint64& k) { m_c.setKind(k); };
    basic << new AppSelectField<qint64>(std::move(kind));
    {
        AppTextFieldArgs a;
        a.controller = &m_c.nameInput();
        a.label = zk::tr(QStringLiteral("spromo_name"));
        a.maxLength = ShopPromoForm::kNameMax;
        a.errorText = m_c.errAt(QStringLiteral("name")).value_or(QString());
        a.enabled = m_c.full();
        a.fieldKey = QStringLiteral("shop_promo_name_input");
        auto* name = new AppTextField(std::move(a));
        name->setObjectName(QStringLiteral("shop_promo_name"));
        basic << name;
    }
    children << new AppFormCard(basic);

    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_rule"))) << ruleCard();
    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_scope"))) << scopeCard();
    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_limit"))) << limitCard();
    // A store without a time zone shows a dash, so the heading is not left with a gap where the
    // zone belongs.
    const QString tz = m_c.store().tz.isEmpty() ? QStringLiteral("-") : m_c.store().tz;
    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_period"), {{QStringLiteral("tz"), tz}})) << periodCard();

    if (acts.save) {
        // While busy, the text is emptied because the button paints its own text regardless of any
        // layout inside it, and the spinner would sit on top of it. Disabling the button also
        // keeps a second click from starting another save.
        QPushButton* save = d::button(QStringLiteral("shop_promo_save"), s.busy ? QString() : zk::tr(QStringLiteral("save")),
                                      "filled", !s.busy);
        if (s.busy) {
            auto* h = new QHBoxLayout(save);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
        }
        connect(save, &QPushButton::clicked, this, [this] { m_c.saveNow(); });
        children << save;
    }
    // The action flags are tested one by one, so several buttons can stand together. An action
    // that is not offered has no button at all, whereas one that is offered but has to wait for a
    // running request stays visible and disabled.
    if (acts.start) {
        QPushButton* start = d::button(QStringLiteral("shop_promo_start"), zk::tr(QStringLiteral("spromo_start_verb")), "outlined", !s.busy);
        connect(start, &QPushButton::clicked, this, [this] { m_c.startNow(); });
        children << start;
    }
    if (acts.stop) {
        auto* stop = new AppRejectButton(zk::tr(QStringLiteral("spromo_stop_verb")), [this] { m_c.stopNow(); });
        stop->setObjectName(QStringLiteral("shop_promo_stop"));
        stop->setEnabled(!s.busy);
        children << stop;
    }
    if (acts.remove) {
        auto* del = new AppRejectButton(zk::tr(QStringLiteral("spromo_delete")), [this] { m_c.deleteNow(); });
        del->setObjectName(QStringLiteral("shop_promo_delete"));
        del->setEnabled(!s.busy);
        children << del;
    }
    return new AppFormBody(children);
}

// May be called only while the state holds a promo. The reference taken from it serves this build
// alone and must not be captured by a handler, as the state can be replaced later.
QWidget* ShopMPromoEditView::statusCard() {
    namespace d = shop_mpromo_edit_view_detail;
    const ShopPromo& p = *m_c.state().get().promo;
    const ShopPromoActs acts = m_c.acts();
    QList<QWidget*> rows;
    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* badge = new AppBadge(zk::tr(ShopPromoState::labelKey(p.state)), d::toneOf(p.state));
    badge->setObjectName(QStringLiteral("shop_promo_state"));
    h->addWidget(badge);
    // Only kind 1, the coupon, has an issued count to show. For the other kinds the stretch takes
    // up the spare width, so the badge keeps to the left edge.
    if (p.kind == 1) h->addWidget(d::line(m_c.issuedText(), QStringLiteral("shop_promo_issued"), "muted", 1), 1);
    else h->addStretch(1);
    rows << head;
    // No value means there is no usage to report, and the whole row is dropped along with its
    // label.
    if (const std::optional<QString> used = m_c.usedText()) {
        auto* row = new QWidget;
        auto* u = new QHBoxLayout(row);
        u->setContentsMargins(0, 0, 0, 0);
        u->setSpacing(6);
        u->addWidget(shopFormLine(zk::tr(QStringLiteral("spromo_budget_used")), "muted", 1));
        AmountTextStyle style;
        style.fontSize = 12;
        style.key = QStringLiteral("shop_promo_used");
        auto* amount = new AppAmountText(*used, style);
        amount->setObjectName(QStringLiteral("shop_promo_used"));
        u->addWidget(amount);
        u->addStretch(1);
        rows << row;
    }
    if (acts.limited) rows << d::line(zk::tr(QStringLiteral("spromo_live_hint")), QStringLiteral("shop_promo_live_hint"));
    if (acts.deleteLocked)
        rows << d::line(zk::tr(QStringLiteral("spromo_delete_locked")), QStringLiteral("shop_promo_delete_locked"));
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shop_promo_status"));
    return card;
}

QWidget* ShopMPromoEditView::ruleCard() {
    auto* card = new AppFormCard(ruleFields());
    card->setObjectName(QStringLiteral("shop_promo_rule"));
    return card;
}

// Picks the fields by kind: 1 has a minimum, a mode and then either percent with cap or a fixed
// amount; 2 has tiers; 3 has minimum, percent and cap; 4 has a percent alone; 5 has a minimum and
// gifts. Any other number returns an empty list. Kinds that share a field also share its input and
// object name, and only the label and hint differ.
QList<QWidget*> ShopMPromoEditView::ruleFields() {
    namespace d = shop_mpromo_edit_view_detail;
    const ShopMPromoEditState& s = m_c.state().get();
    const bool full = m_c.full();
    const QString cur = m_c.store().currency;
    const DecimalRule money = d::money(cur);
    const QMap<QString, QString> curArg{{QStringLiteral("cur"), cur}};
    QList<QWidget*> rows;
    // These three builders capture by reference because they are called only inside this method.
    // The click and change handlers further down run after it has returned, so they capture this
    // and copies instead.
    const auto minField = [&](const QString& labelKey, const QString& hint) {
        return d::textField(m_c.minInput(), QStringLiteral("shop_promo_min"), zk::tr(labelKey, curArg), hint, money,
                            m_c.errAt(QStringLiteral("min")), full);
    };
    // A percentage has two decimals whatever the store currency is, and sets no grouping, unlike
    // the money rule used for amounts.
    const auto pctField = [&](const QString& labelKey, const QString& hintKey) {
        return d::textField(m_c.pctInput(), QStringLiteral("shop_promo_pct"), zk::tr(labelKey), zk::tr(hintKey),
                            DecimalRule{.scale = 2, .maxWholeDigits = ShopPromoForm::kPctWholeDigits},
                            m_c.errAt(QStringLiteral("pct")), full);
    };
    const auto capField = [&] {
        return d::textField(m_c.capInput(), QStringLiteral("shop_promo_cap"),
                            zk::tr(QStringLiteral("spromo_cap"), curArg), zk::tr(QStringLiteral("spromo_cap_hint")),
                            money, m_c.errAt(QStringLiteral("cap")), full);
    };
    if (s.kind == 1 || s.kind == 3) {
        rows << minField(QStringLiteral("spromo_min"), zk::tr(QStringLiteral("spromo_min_hint")));
        if (s.kind == 1) {
            AppSelectFieldArgs<bool> mode;
            mode.options.push_back({false, zk::tr(QStringLiteral("spromo_mode_off"))});
            mode.options.push_back({true, zk::tr(QStringLiteral("spromo_mode_pct"))});
            mode.value = s.pctMode;
            mode.label = zk::tr(QStringLiteral("spromo_coupon_mode"));
            mode.icon = AppIcon::tune;
            mode.key = QStringLiteral("shop_promo_mode");
            mode.keyPrefix = QStringLiteral("shop_promo_mode_");
            mode.enabled = full;
            mode.onChanged = [this](const bool& on) { m_c.setPctMode(on); };
            rows << new AppSelectField<bool>(std::move(mode));
        }
        // Kind 3 is percent based by nature and ignores pctMode: with pctMode false it still shows
        // percent and cap, while kind 1 with the same flag shows the fixed amount.
        if (s.kind == 3 || s.pctMode) {
            rows << pctField(QStringLiteral("spromo_pct"), QStringLiteral("spromo_pct_hint")) << capField();
        } else {
            rows << d::textField(m_c.offInput(), QStringLiteral("shop_promo_off"),
                                 zk::tr(QStringLiteral("spromo_off"), curArg), QString(), money,
                                 m_c.errAt(QStringLiteral("off")), full);
        }
    } else if (s.kind == 2) {
        // The row number goes into the object names, the error key and the delete handler, counted
        // from 0: the second tier is "shop_promo_tier_1" and reads the error "tier1". Removing a
        // tier renumbers the rows after it, which works because the rows are built anew from the
        // state.
        for (int i = 0; i < s.tiers; ++i) {
            const QString n = QString::number(i);
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("shop_promo_tier_") + n);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            ShopMPromoEditController::TierInputs& t = m_c.tierInputs(i);
            h->addWidget(d::textField(t.min, QStringLiteral("shop_promo_tier_min_") + n,
                                      zk::tr(QStringLiteral("spromo_tier_min"), curArg), QString(), money,
                                      m_c.errAt(QStringLiteral("tier") + n), full),
                         1);
            // A tier has one error for its pair of amounts. It is shown on the minimum field, so
            // this field passes none and the message does not appear twice.
            h->addWidget(d::textField(t.off, QStringLiteral("shop_promo_tier_off_") + n,
                                      zk::tr(QStringLiteral("spromo_tier_off"), curArg), QString(), money,
                                      std::nullopt, full),
                         1);
            // Deleting is offered only from two tiers up, so the last one stays. With two tiers
            // both rows have the button; once one is removed, the other loses it.
            if (full && s.tiers >= 2)
                h->addWidget(shopFormDelete(QStringLiteral("shop_promo_tier_del_") + n, [this, i] { m_c.removeTier(i); }),
                             0, Qt::AlignTop);
            rows << row;
        }
        // At the maximum the add button disappears, so this test is what stops the page from
        // asking for one tier too many.
        if (full && s.tiers < ShopPromoForm::kTiersMax)
            rows << shopFormAction(QStringLiteral("shop_promo_tier_add"), zk::tr(QStringLiteral("spromo_tier_add")), AppIcon::plus,
                                   true, [this] { m_c.addTier(); });
    } else if (s.kind == 4) {
        rows << pctField(QStringLiteral("spromo_second_pct"), QStringLiteral("spromo_second_pct_hint"));
    } else if (s.kind == 5) {
        // This is the same input as the minimum of kinds 1 and 3, under a label that marks it as
        // required and without a hint.
        rows << minField(QStringLiteral("spromo_min_required"), QString());
        for (int i = 0; i < s.gifts.size(); ++i) {
            const QString n = QString::number(i);
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("shop_promo_gift_") + n);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            h->addWidget(shopFormLine(m_c.giftLabel(i), "", 2, 14), 1);
            // Quantity fields carry no error of their own; the controller gives one message for
            // all gifts, which stands below the rows. It can therefore also be shown when the gift
            // list is empty.
            AppTextField* qty = d::textField(m_c.giftQty(i), QStringLiteral("shop_promo_gift_qty_") + n,
                                             zk::tr(QStringLiteral("spromo_gift_qty")), QString(),
                                             d::count(ShopPromoForm::kGiftQtyDigits), std::nullopt, full);
            // Keeps the number narrow, so the gift's name, which has the stretch, gets the rest of
            // the row.
            qty->setMaximumWidth(96);
            h->addWidget(qty);
            if (full) h->addWidget(shopFormDelete(QStringLiteral("shop_promo_gift_del_") + n, [this, i] { m_c.removeGift(i); }));
            rows << row;
        }
        if (const std::optional<QString> err = m_c.errAt(QStringLiteral("gifts")))
            rows << d::line(*err, QStringLiteral("shop_promo_gifts_error"), "danger", 2);
        if (full && s.gifts.size() < ShopPromoForm::kGiftsMax)
            rows << shopFormAction(QStringLiteral("shop_promo_gift_add"), zk::tr(QStringLiteral("spromo_gift_add")), AppIcon::plus,
                                   true, [this] { m_c.addGift(); });
    }
    return rows;
}

QWidget* ShopMPromoEditView::scopeCard() {
    const ShopMPromoEditState& s = m_c.state().get();
    const bool full = m_c.full();
    QList<QWidget*> rows;
    AppSelectFieldArgs<QString> kind;
    // The label key is put together from the kind, so "all" looks up "spromo_scope_all". A kind
    // added to the list needs a matching translation.
    for (const QString& k : shopPromoScopeKinds()) kind.options.push_back({k, zk::tr(QStringLiteral("spromo_scope_") + k)});
    kind.value = s.scopeKind;
    kind.label = zk::tr(QStringLiteral("spromo_scope"));
    kind.icon = AppIcon::category;
    kind.key = QStringLiteral("shop_promo_scope_kind");
    kind.keyPrefix = QStringLiteral("shop_promo_scope_");
    kind.enabled = full;
    // The error belongs to the select and not to the item rows, so it has a place even when no
    // item has been chosen yet.
    kind.errorText = m_c.errAt(QStringLiteral("scope"));
    kind.errorKey = QStringLiteral("shop_promo_scope_error");
    kind.onChanged = [this](const QString& k) { m_c.setScopeKind(k); };
    rows << new AppSelectField<QString>(std::move(kind));
    // A scope of "all" has nothing to list, so both the items and the add button are left out,
    // whatever ids the state still holds.
    if (s.scopeKind != QLatin1String("all")) {
        for (const QString& id : s.scopeIds) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("shop_promo_scope_item_") + id);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 4, 0, 4);
            h->addWidget(shopFormLine(m_c.scopeName(id), "", 1, 14), 1);
            // The id is copied into the handler, because the loop variable refers to a list in the
            // state that may be gone by the time of the click. Removal goes by id and not by
            // position, unlike tiers and gifts.
            if (full) h->addWidget(shopFormDelete(QStringLiteral("shop_promo_scope_del_") + id, [this, id] { m_c.removeScopeId(id); }));
            rows << row;
        }
        if (full)
            rows << shopFormAction(QStringLiteral("shop_promo_scope_add"), zk::tr(QStringLiteral("spromo_scope_add")), AppIcon::plus,
                                   true, [this] { m_c.addScope(); });
    }
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shop_promo_scope"));
    return card;
}

// Two levels of editing meet here. The budget and the issue maximum follow fullOrLimited(), so
// they stay open under limited editing, while the limit per user and the days of validity need
// full(). The last two fields exist for kind 1 only.
QWidget* ShopMPromoEditView::limitCard() {
    namespace d = shop_mpromo_edit_view_detail;
    const ShopMPromoEditState& s = m_c.state().get();
    const bool full = m_c.full();
    const bool either = m_c.fullOrLimited();
    const QMap<QString, QString> curArg{{QStringLiteral("cur"), m_c.store().currency}};
    QList<QWidget*> rows;
    rows << d::textField(
        m_c.perUserInput(), QStringLiteral("shop_promo_per_user"), zk::tr(QStringLiteral("spromo_per_user")),
        zk::tr(s.kind == 1 ? QStringLiteral("spromo_per_user_hint_coupon") : QStringLiteral("spromo_per_user_hint")),
        d::count(ShopPromoForm::kPerUserDigits), m_c.errAt(QStringLiteral("per_user")), full);
    rows << d::textField(m_c.budgetInput(), QStringLiteral("shop_promo_budget"),
                         zk::tr(QStringLiteral("spromo_budget"), curArg), zk::tr(QStringLiteral("spromo_budget_hint")),
                         d::money(m_c.store().currency), m_c.errAt(QStringLiteral("budget")), either);
    if (s.kind == 1) {
        rows << d::textField(m_c.issueMaxInput(), QStringLiteral("shop_promo_issue_max"),
                             zk::tr(QStringLiteral("spromo_issue_max")),
                             zk::tr(QStringLiteral("spromo_issue_max_hint")),
                             d::count(ShopPromoForm::kIssueMaxDigits), m_c.errAt(QStringLiteral("issue_max")), either);
        rows << d::textField(m_c.validDaysInput(), QStringLiteral("shop_promo_valid_days"),
                             zk::tr(QStringLiteral("spromo_valid_days_field")),
                             zk::tr(QStringLiteral("spromo_valid_days_hint")),
                             d::count(ShopPromoForm::kValidDaysDigits), m_c.errAt(QStringLiteral("valid_days")), full);
    }
    return new AppFormCard(rows);
}

// Serves both ends of the period; start decides only which picker a tap opens. The two lines have
// separate sources: the first shows the text from the form, the second the saved moment in
// milliseconds. A newly picked time therefore changes the first line, and the second follows only
// when savedMs does.
QWidget* ShopMPromoEditView::timeRow(const QString& key, const QString& titleKey, const QString& text, bool editable,
                                     bool start, qint64 savedMs) {
    namespace d = shop_mpromo_edit_view_detail;
    auto* lines = new QWidget;
    auto* col = new QVBoxLayout(lines);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    // The store's wall clock as stored: no zone is applied to it.
    col->addWidget(d::line(text.isEmpty() ? zk::tr(QStringLiteral("spromo_pick_time"))
                                          : zk::tr(QStringLiteral("spromo_store_time_v"), {{QStringLiteral("time"), text}}),
                           key + QStringLiteral("_value"), "muted", 1));
    // Zero or less means no saved moment, and the local line is left out instead of showing a date
    // near 1970.
    if (savedMs > 0)
        col->addWidget(d::line(zk::tr(QStringLiteral("spromo_local_time_v"), {{QStringLiteral("time"), localTimeText(savedMs)}}),
                               key + QStringLiteral("_local"), "muted", 1));
    AppRecordRowArgs a;
    a.titleText = zk::tr(titleKey);
    a.subtitle = lines;
    // A row that cannot be edited gets no tap handler, no chevron and is disabled, so it neither
    // reacts nor looks as if it would.
    if (editable)
        a.onTap = [this, start] {
            if (start)
                m_c.pickStart();
            else
                m_c.pickEnd();
        };
    a.chevron = editable;
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(key);
    row->setEnabled(editable);
    return row;
}

QWidget* ShopMPromoEditView::periodCard() {
    namespace d = shop_mpromo_edit_view_detail;
    const ShopMPromoEditState& s = m_c.state().get();
    QList<QWidget*> rows;
    // The start needs full(), but the end below also opens under limited editing, so a period can
    // have a fixed start and a movable end.
    rows << timeRow(QStringLiteral("shop_promo_time_start"), QStringLiteral("spromo_start"), s.start, m_c.full(), true,
                    m_c.savedStartMs());
    rows << new AppDivider;
    rows << timeRow(QStringLiteral("shop_promo_time_end"), QStringLiteral("spromo_end"), s.end, m_c.fullOrLimited(), false,
                    m_c.savedEndMs());
    // The period has a single error for both times, since a fault such as an end before the start
    // belongs to neither row alone.
    if (const std::optional<QString> err = m_c.errAt(QStringLiteral("period")))
        rows << d::line(*err, QStringLiteral("shop_promo_period_error"), "danger", 2);
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shop_promo_period"));
    return card;
}

}  // namespace zk
