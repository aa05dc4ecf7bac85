/*
 * Builds the rule form anew from the controller's state and sends each edit straight back to the
 * controller. Changes in the state or in the refs go through schedule(), which folds them into one
 * queued redraw(); that replaces the column's content with form(), which joins the card builders'
 * results and puts clashes() after each card. The text controllers are the controller's, so typed
 * text outlives the widgets showing it. Errors and enabled states are read while building, so they
 * are as fresh as the last draw.
 */
#include "features/shop/price/ui/shop_price_rule_edit_view.h"

#include "core/text/shop_money.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/price/ui/shop_price_rule_rows.h"
#include "models/shop/common/shop_price.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/typed_number.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace zk {

namespace shop_price_rule_edit_view_detail {

// The kinds whose value is an amount in the store currency. Both the label in actionCard() and the
// input rule in actRule() ask this, so the two agree on what is being typed.
bool moneyKind(const QString& kind) {
    return kind == QLatin1String("set") || kind == QLatin1String("minus") || kind == QLatin1String("plus");
}

// The label of a merge field in a clash's heading.
QString clashLabel(const QString& field, const QString& currency) {
    // The keys are those form() hands to clashes(). A field added there needs its own line here,
    // or it gets the fallback label at the end.
    if (field == QLatin1String("name")) return zk::tr(QStringLiteral("shopr_rule_name"));
    if (field == QLatin1String("scope")) return zk::tr(QStringLiteral("shopr_scope"));
    if (field == QLatin1String("conds")) return zk::tr(QStringLiteral("shopr_conds"));
    if (field == QLatin1String("action")) return zk::tr(QStringLiteral("shopr_sec_action"));
    if (field == QLatin1String("priority")) return zk::tr(QStringLiteral("shopr_priority"));
    if (field == QLatin1String("excl")) return zk::tr(QStringLiteral("shopr_excl"));
    if (field == QLatin1String("floor")) return zk::tr(QStringLiteral("shopr_floor"), {{QStringLiteral("cur"), currency}});
    if (field == QLatin1String("stop")) return zk::tr(QStringLiteral("shopr_stop"));
    if (field == QLatin1String("start")) return zk::tr(QStringLiteral("shopr_period_start"));
    if (field == QLatin1String("end")) return zk::tr(QStringLiteral("shopr_period_end"));
    // Reached by "state", the one key form() passes that is not listed above; it stands for the on
    // switch.
    return zk::tr(QStringLiteral("shopr_rule_on"));
}

// The label is made even without an error and then hidden, so it can be found by its name at any
// time. Whether it shows depends on the optional being set, not on the text being empty.
QLabel* errorLine(const std::optional<QString>& text, const QString& key) {
    QLabel* l = shopRuleLine(text.value_or(QString()), "danger", 3);
    l->setObjectName(key);
    l->setVisible(text.has_value());
    return l;
}

// What a field takes: a number field keeps what is typed or pasted and shows its
// read's error at once (the rule check refuses the same text); the group name
// field lets only its own characters through.
using FieldRule = std::function<void(AppTextFieldArgs&)>;

// The rule is copied into the closure, so callers can pass a temporary and the closure can be
// applied later, when textField() fills its args.
FieldRule whole(WholeNumberRule rule) {
    return [rule](AppTextFieldArgs& a) { keepTypedWhole(a, rule); };
}

FieldRule decimal(DecimalRule rule) {
    return [rule](AppTextFieldArgs& a) { keepTypedDecimal(a, rule); };
}

// An amount in the store currency's decimals; thousands may be grouped with commas.
FieldRule money(const QString& currency) {
    // With a currency of two decimals, 1,234.56 fits; with a scale of 0 only whole amounts do.
    return decimal(DecimalRule{.scale = ShopCurrency::scale(currency), .maxWholeDigits = 15, .grouping = true});
}

// The action value by kind: money as money, a points price as whole points, a
// percentage to two decimals (shopBpParse's four whole digits).
FieldRule actRule(const QString& kind, const QString& currency) {
    if (moneyKind(kind)) return money(currency);
    if (kind == QLatin1String("points_set")) return whole(WholeNumberRule{.maxDigits = 15});
    // Any kind not named above lands here. Four whole digits and two decimals reach up to 9999.99,
    // so this rule alone does not stop a percentage above 100.
    return decimal(DecimalRule{.scale = 2, .maxWholeDigits = 4});
}

// The key names the whole field and key plus "_input" the editor inside it, so "shopr_floor" gives
// "shopr_floor_input". The text controller is held by pointer and must outlive the field. Inside
// this function decimal is the flag, not the rule builder of that name.
AppTextField* textField(TextController& text, const QString& key, const QString& label, const QString& hint,
                        const FieldRule& rule, bool decimal, std::optional<QString> error, bool enabled) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = label;
    a.hint = hint;
    // Applied before the error, enabled state and key are filled in, so those three end up with
    // the caller's values whatever the rule writes.
    rule(a);
    a.errorText = error.value_or(QString());
    a.enabled = enabled;
    a.fieldKey = key + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    if (QLineEdit* edit = f->lineEdit())
        edit->setInputMethodHints(decimal ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    return f;
}

}  // namespace shop_price_rule_edit_view_detail

// The first draw is made directly, as no field exists yet that could be in use; later ones are
// queued. The refs have a state of their own, so both are watched: otherwise a change in the refs
// alone would leave the form as it was drawn.
ShopPriceRuleEditView::ShopPriceRuleEditView(ShopPriceRuleEditController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopr_rule_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopPriceRuleEditState&) { schedule(); });
    m_c.refs().state().changes(this, [this](const ShopPriceRefs&) { schedule(); });
    redraw();
}

// Several changes within one turn of the event loop cost one draw: the first sets m_pending and
// queues the call, the others return early. The draw reads the state when it runs, so it shows the
// last of them.
void ShopPriceRuleEditView::schedule() {
    // Drawn after the change's own signal returns: the field being typed in is
    // never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    // Using this as the context makes Qt drop the queued call if the view is destroyed first. The
    // flag is cleared before drawing, so a change raised during the draw queues another one and is
    // not lost.
    QMetaObject::invokeMethod(this, [this] {
        m_pending = false;
        redraw();
    }, Qt::QueuedConnection);
}

// Clearing and refilling both happen inside the callback, since the helper needs the old form
// before it and the new one after it to carry the place over. The old widgets are deleted later,
// not here.
void ShopPriceRuleEditView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        clearLayoutLater(m_column);
        m_column->addWidget(form(), 1);
    });
}

// Returns two widgets for each listed field that clashes, the notice and the button to keep one's
// own value, in the order the caller gave. For priority, excl and floor with only floor clashing
// that is two widgets; with no clash the list is empty and form() adds nothing.
QList<QWidget*> ShopPriceRuleEditView::clashes(const QStringList& fields) {
    namespace d = shop_price_rule_edit_view_detail;
    QList<QWidget*> out;
    for (const QString& field : fields) {
        if (!m_c.state().get().clashes.contains(field)) continue;
        AppNoticeArgs a;
        a.icon = AppIcon::warning;
        a.warn = true;
        a.title = zk::tr(QStringLiteral("shopr_clash"), {{QStringLiteral("field"), d::clashLabel(field, m_c.store().currency)}});
        a.message = zk::tr(QStringLiteral("shopr_clash_theirs"), {{QStringLiteral("v"), m_c.theirText(field)}});
        a.actionLabel = zk::tr(QStringLiteral("shopr_clash_take"));
        a.actionKey = QStringLiteral("shopr_clash_take_") + field;
        // Neither choice touches the widgets. The controller is told, and the pair goes away with
        // the next draw in which the state no longer lists the field. The field name is captured
        // by value because the handlers run long after this loop.
        a.onAction = [this, field] { m_c.keepTheirs(field); };
        auto* n = new AppNotice(std::move(a));
        n->setObjectName(QStringLiteral("shopr_clash_") + field);
        auto* keep = new QPushButton(zk::tr(QStringLiteral("shopr_clash_mine")));
        keep->setObjectName(QStringLiteral("shopr_clash_mine_") + field);
        keep->setProperty("variant", QStringLiteral("text"));
        connect(keep, &QPushButton::clicked, this, [this, field] { m_c.keepMine(field); });
        out << n << keep;
    }
    return out;
}

QWidget* ShopPriceRuleEditView::form() {
    const ShopPriceRuleEditState& s = m_c.state().get();
    QList<QWidget*> children;
    // The notice follows locked(), whereas the controls follow editable(), which each card asks
    // for itself.
    if (m_c.store().locked()) {
        AppNoticeArgs a;
        a.icon = AppIcon::lock;
        a.message = zk::tr(QStringLiteral("shopr_rule_readonly"));
        auto* n = new AppNotice(std::move(a));
        n->setObjectName(QStringLiteral("shopr_rule_readonly"));
        children << n;
    }
    // The last argument tells the section whether it opens the form: true without the read-only
    // notice, false below it. It is worked out before the section itself is appended.
    children << new AppFormSection(zk::tr(QStringLiteral("shopr_sec_name")), true, children.isEmpty()) << nameCard();
    children << clashes({QStringLiteral("name")});
    children << new AppFormSection(zk::tr(QStringLiteral("shopr_sec_scope"))) << scopeCard();
    children << clashes({QStringLiteral("scope")});
    children << new AppFormSection(zk::tr(QStringLiteral("shopr_sec_conds"), {{QStringLiteral("n"), QString::number(s.conds.size())}}))
             << condsCard();
    children << clashes({QStringLiteral("conds")});
    children << new AppFormSection(zk::tr(QStringLiteral("shopr_sec_action"))) << actionCard();
    children << clashes({QStringLiteral("action")});
    children << new AppFormSection(zk::tr(QStringLiteral("shopr_sec_order"))) << orderCard();
    // This card holds three separately merged fields, so each can bring its own pair of choices
    // below it.
    children << clashes({QStringLiteral("priority"), QStringLiteral("excl"), QStringLiteral("floor")});
    children << new AppFormCard({shopRuleSwitch(QStringLiteral("shopr_stop"), zk::tr(QStringLiteral("shopr_stop")),
                                                zk::tr(QStringLiteral("shopr_stop_hint")), s.stop, m_c.editable(),
                                                [this](bool on) { m_c.setStop(on); })});
    children << clashes({QStringLiteral("stop")});
    children << new AppFormSection(zk::tr(QStringLiteral("shopr_sec_period"))) << periodCard();
    // The on switch is drawn in the period card, so its clash, keyed "state", is shown here with
    // the two times.
    children << clashes({QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("state")});

    // While saving, the text is left empty because the spinner is laid out inside the button and
    // would otherwise sit on top of it. The next draw after saving brings the text back.
    auto* save = new QPushButton(s.saving ? QString() : zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("shopr_rule_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    save->setEnabled(m_c.editable());
    if (s.saving) {
        auto* h = new QHBoxLayout(save);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    }
    connect(save, &QPushButton::clicked, this, [this] { m_c.saveNow(); });
    children << save;
    // A rule that has not been saved yet has nothing to delete, so the button is left out rather
    // than disabled.
    if (!m_c.isNew()) {
        auto* del = new AppRejectButton(zk::tr(QStringLiteral("shopr_rule_delete")), [this] { m_c.deleteNow(); });
        del->setObjectName(QStringLiteral("shopr_rule_delete"));
        del->setEnabled(m_c.editable());
        children << del;
    }
    return new AppFormBody(children);
}

// The inputs are passed by address and not copied, so they have to stay in place in the controller
// for as long as this card exists. A missing error becomes an empty string.
QWidget* ShopPriceRuleEditView::nameCard() {
    ShopLangFieldsArgs a;
    a.controllers = &m_c.nameInputs();
    a.mainLang = m_c.store().lang;
    a.label = zk::tr(QStringLiteral("shopr_rule_name"));
    a.maxLength = 32;
    a.error = m_c.errAt(QStringLiteral("name")).value_or(QString());
    a.key = QStringLiteral("shopr_rule_name");
    a.enabled = m_c.editable();
    return new AppFormCard({new ShopLangFields(std::move(a))});
}

QWidget* ShopPriceRuleEditView::scopeCard() {
    namespace d = shop_price_rule_edit_view_detail;
    const ShopPriceRuleEditState& s = m_c.state().get();
    const bool editable = m_c.editable();
    QList<QWidget*> rows;
    AppSelectFieldArgs<QString> kind;
    // The kind is used as the tail of the text key, so a kind added to scopeKinds() also needs a
    // "shopr_scope_" text.
    for (const QString& k : ShopPriceRuleEditController::scopeKinds())
        kind.options.push_back({k, zk::tr(QStringLiteral("shopr_scope_") + k)});
    kind.value = s.scopeKind;
    kind.label = zk::tr(QStringLiteral("shopr_scope"));
    kind.icon = AppIcon::category;
    kind.key = QStringLiteral("shopr_scope_kind");
    kind.keyPrefix = QStringLiteral("shopr_scope_kind_");
    kind.enabled = editable;
    kind.errorText = m_c.errAt(QStringLiteral("scope"));
    kind.errorKey = QStringLiteral("shopr_scope_error");
    kind.onChanged = [this](const QString& k) { m_c.setScopeKind(k); };
    rows << new AppSelectField<QString>(std::move(kind));
    // The kind "all" needs no picks, so neither the id rows nor the add row is drawn for it, even
    // if scopeIds still holds entries.
    if (s.scopeKind != QLatin1String("all")) {
        for (const QString& id : s.scopeIds) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("shopr_scope_item_") + id);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 4, 0, 4);
            h->addWidget(shopRuleLine(m_c.scopeName(id), "", 1, 14), 1);
            // Removal goes by id and not by position, so it names the right entry whatever the
            // order of the list. The id is copied, since the loop's reference points into the
            // state.
            QToolButton* x = shopRuleDelete(QStringLiteral("shopr_scope_del_") + id, QStringLiteral("delete"),
                                            [this, id] { m_c.removeScopeId(id); });
            x->setEnabled(editable);
            h->addWidget(x);
            rows << row;
        }
        QWidget* add = shopRuleAction(QStringLiteral("shopr_scope_add"), zk::tr(QStringLiteral("shopr_scope_add")), AppIcon::plus, true,
                                      [this] { m_c.addScope(); });
        add->setEnabled(editable);
        rows << add;
    }
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shopr_scope_card"));
    return card;
}

// The handlers keep a condition's position in s.conds as it was drawn, so a change to that list
// has to be followed by a redraw. The rows are named by kind, so finding one by name relies on a
// kind occurring once at most.
QWidget* ShopPriceRuleEditView::condsCard() {
    const ShopPriceRuleEditState& s = m_c.state().get();
    const bool editable = m_c.editable();
    QList<QWidget*> rows;
    if (s.conds.isEmpty()) rows << shopRuleLine(zk::tr(QStringLiteral("shopr_conds_none")), "muted", 1);
    for (int i = 0; i < s.conds.size(); ++i) {
        const ShopPriceCond& c = s.conds.at(i);
        const QString kind = c.kind();
        AppRecordRowArgs a;
        a.titleText = m_c.condTitle(kind);
        // A condition that condBad() reports keeps its row and its text, which only turns to the
        // danger colour, so it can still be opened or removed.
        a.subtitle = shopRuleLine(m_c.condText(c), m_c.condBad(c) ? "danger" : "muted", 2);
        QToolButton* x = shopRuleDelete(QStringLiteral("shopr_cond_del_") + kind, QStringLiteral("delete"),
                                        [this, i] { m_c.removeCond(i); });
        x->setEnabled(editable);
        a.trailing = x;
        a.chevron = false;
        // A login condition gets no tap handler: it can be removed but not opened for editing.
        if (kind != QLatin1String("login")) a.onTap = [this, i] { m_c.editCond(i); };
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shopr_cond_") + kind);
        row->setEnabled(editable);
        if (!editable) x->setEnabled(false);
        rows << row;
    }
    QWidget* add = shopRuleAction(QStringLiteral("shopr_cond_add"), zk::tr(QStringLiteral("shopr_cond_add")), AppIcon::plus, true,
                                  [this] { m_c.addCond(); });
    // Adding has a test of its own, canAddCond(), apart from the editable() used for the rows.
    add->setEnabled(m_c.canAddCond());
    rows << add;
    rows << shop_price_rule_edit_view_detail::errorLine(m_c.errAt(QStringLiteral("conds")), QStringLiteral("shopr_conds_error"));
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shopr_conds_card"));
    return card;
}

// Picking a kind only tells the controller; the redraw that follows builds the value field again
// with the label, hint and input rule of the new kind. The same text controller serves all kinds.
QWidget* ShopPriceRuleEditView::actionCard() {
    namespace d = shop_price_rule_edit_view_detail;
    const ShopPriceRuleEditState& s = m_c.state().get();
    const QString cur = m_c.store().currency;
    const bool editable = m_c.editable();
    QList<QWidget*> rows;
    AppSelectFieldArgs<QString> kind;
    for (const QString& k : ShopActionTypes::all()) kind.options.push_back({k, zk::tr(QStringLiteral("shopr_act_") + k)});
    kind.value = s.act;
    kind.label = zk::tr(QStringLiteral("shopr_act"));
    kind.icon = AppIcon::tune;
    kind.key = QStringLiteral("shopr_act");
    kind.keyPrefix = QStringLiteral("shopr_act_kind_");
    kind.enabled = editable;
    kind.onChanged = [this](const QString& k) { m_c.setAct(k); };
    rows << new AppSelectField<QString>(std::move(kind));
    QString label;
    QString hint;
    // These branches mirror those in actRule(), so a new kind has to be placed in both. For
    // example, "points_pct" falls to the last one: a percentage label with the points hint, and a
    // rule of two decimals.
    if (d::moneyKind(s.act)) {
        label = zk::tr(QStringLiteral("shopr_act_value_money"), {{QStringLiteral("cur"), cur}});
    } else if (s.act == QLatin1String("points_set")) {
        label = zk::tr(QStringLiteral("shopr_act_value_points"), {{QStringLiteral("cur"), cur}});
        hint = zk::tr(QStringLiteral("shopr_act_points_hint"));
    } else {
        label = zk::tr(QStringLiteral("shopr_act_value_pct"), {{QStringLiteral("cur"), cur}});
        if (s.act == QLatin1String("points_pct")) hint = zk::tr(QStringLiteral("shopr_act_points_hint"));
    }
    // Whole points are the one value typed without decimals, hence the decimal flag is off for
    // "points_set" alone.
    rows << d::textField(m_c.actValueInput(), QStringLiteral("shopr_act_value"), label, hint, d::actRule(s.act, cur),
                         s.act != QLatin1String("points_set"),
                         m_c.errAt(QStringLiteral("action")), editable);
    return new AppFormCard(rows);
}

QWidget* ShopPriceRuleEditView::orderCard() {
    namespace d = shop_price_rule_edit_view_detail;
    const bool editable = m_c.editable();
    const QString cur = m_c.store().currency;
    QList<QWidget*> rows;
    // The digit limit is taken from the form's own constant, so the field and the form cannot
    // drift apart.
    rows << d::textField(m_c.priorityInput(), QStringLiteral("shopr_priority"), zk::tr(QStringLiteral("shopr_priority")),
                         zk::tr(QStringLiteral("shopr_priority_hint")),
                         d::whole(WholeNumberRule{.maxDigits = ShopPriceRuleForm::kPriorityDigits}), false,
                         m_c.errAt(QStringLiteral("priority")), editable);
    rows << d::textField(m_c.exclInput(), QStringLiteral("shopr_excl"), zk::tr(QStringLiteral("shopr_excl")),
                         zk::tr(QStringLiteral("shopr_excl_hint")),
                         [](AppTextFieldArgs& a) {
                             // Capitals are dropped and not lowered: typing Sale-1 leaves ale1.
                             // The filter lets through only lower-case ASCII letters, digits and
                             // the underscore.
                             a.maxLength = 16;
                             a.inputFormatters = {allowFormatter(QRegularExpression(QStringLiteral("[a-z0-9_]")))};
                         },
                         false,
                         m_c.errAt(QStringLiteral("excl")), editable);
    // Takes the same money rule as a money action, so both accept the same decimals and comma
    // grouping.
    rows << d::textField(m_c.floorInput(), QStringLiteral("shopr_floor"),
                         zk::tr(QStringLiteral("shopr_floor"), {{QStringLiteral("cur"), cur}}), zk::tr(QStringLiteral("shopr_floor_hint")),
                         d::money(cur), true, m_c.errAt(QStringLiteral("floor")), editable);
    return new AppFormCard(rows);
}

// One builder for both ends of the period; start picks which pair of controller calls is used. The
// key is at once the text key, the row's name and the stem of the names ending in "_value" and
// "_clear". A time of 0 or less counts as not set.
QWidget* ShopPriceRuleEditView::timeRow(const QString& key, qint64 ms, bool start) {
    const bool editable = m_c.editable();
    AppRecordRowArgs a;
    a.titleText = zk::tr(key);
    QLabel* value = shopRuleLine(ms > 0 ? localTimeText(ms) : zk::tr(QStringLiteral("shopr_period_none")), "muted", 1);
    value->setObjectName(key + QStringLiteral("_value"));
    a.subtitle = value;
    // A set time gives the trailing place to the clear button and drops the chevron; an unset one
    // has nothing to clear and shows the chevron. Tapping the row opens the picker in both cases.
    if (ms > 0) {
        QToolButton* clear = shopRuleDelete(key + QStringLiteral("_clear"), QStringLiteral("shopr_clear"), [this, start] {
            if (start)
                m_c.clearStart();
            else
                m_c.clearEnd();
        });
        clear->setEnabled(editable);
        a.trailing = clear;
        a.chevron = false;
    } else {
        a.chevron = true;
    }
    a.onTap = [this, start] {
        if (start)
            m_c.pickStart();
        else
            m_c.pickEnd();
    };
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(key);
    row->setEnabled(editable);
    return row;
}

QWidget* ShopPriceRuleEditView::periodCard() {
    const ShopPriceRuleEditState& s = m_c.state().get();
    QList<QWidget*> rows;
    rows << timeRow(QStringLiteral("shopr_period_start"), s.startMs, true);
    rows << timeRow(QStringLiteral("shopr_period_end"), s.endMs, false);
    // The error is keyed "period", not by one of the ends, as it concerns the two times together;
    // so it stands below both rows.
    rows << shop_price_rule_edit_view_detail::errorLine(m_c.errAt(QStringLiteral("period")), QStringLiteral("shopr_period_error"));
    rows << shopRuleSwitch(QStringLiteral("shopr_on"), zk::tr(QStringLiteral("shopr_rule_on")), QString(), s.on, m_c.editable(),
                           [this](bool on) { m_c.setOn(on); });
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shopr_period_card"));
    return card;
}

}  // namespace zk
