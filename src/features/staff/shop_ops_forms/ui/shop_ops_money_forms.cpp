/*
 * Holds the column that the console's forms are built on and four forms that use it: balance
 * adjustment, forced refund, merchant penalty and settlement hold. Each form reads its initial
 * data into a setup once, copies the editable part into members and controllers, and then calls
 * rebuild(). A choice stores its value and rebuilds, so fields that depend on it come and go while
 * the typed text stays in the controllers. On submit, collect() passes the setup and the current
 * input to a model function, shows the errors it returns and hands back its data, which is empty
 * when there is none to send.
 */
#include "features/staff/shop_ops_forms/ui/shop_ops_money_forms.h"

#include "core/translator.h"
#include "features/staff/shop_ops_forms/ui/shop_ops_form_fields.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/gap_between.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_money_forms_detail {

QString errorText(const QString& key) { return shopOpsFormErrorText(key); }

// Builds a select field that may start with nothing chosen: an empty value selects no option. The
// error gets its own key from the prefix, so "shopops_pen_op_" gives "shopops_pen_op_error". A
// busy field receives no callback, so it cannot change the form.
template <typename T>
AppSelectField<T>* choice(const char* valueKey, const char* captionKey, AppIcon icon, AppSelectOptions<T> options,
                          std::optional<T> value, const char* prefix, const QString& errorKey, bool busy,
                          std::function<void(const T&)> onChanged) {
    AppSelectFieldArgs<T> a;
    a.options = std::move(options);
    a.value = std::move(value);
    if (!busy) a.onChanged = std::move(onChanged);
    a.enabled = !busy;
    a.label = zk::tr(QString::fromLatin1(captionKey));
    a.icon = icon;
    a.keyPrefix = QString::fromLatin1(prefix);
    a.key = QString::fromLatin1(valueKey);
    a.errorKey = a.keyPrefix + QStringLiteral("error");
    if (!errorKey.isEmpty()) a.errorText = shopOpsFormErrorText(errorKey);
    auto* w = new AppSelectField<T>(std::move(a));
    w->setObjectName(QString::fromLatin1(valueKey));
    return w;
}

// An amount input on a number keyboard that offers the point only when the unit has decimals. What is
// typed stays as typed, a comma or a sign too: the amount check refuses it with its error rather than
// the field dropping it ("1,5" must never become 15, nor "-5" 5).
AppTextField* amountField(const char* valueKey, const char* captionKey, TextController& amount, const QString& asset,
                          int decimals, const QString& errorKey, bool busy) {
    AppTextFieldArgs a;
    a.controller = &amount;
    a.label = zk::tr(QString::fromLatin1(captionKey));
    a.icon = AppIcons::themed(AppIcon::payments);
    a.hint = zk::tr(QStringLiteral("shopops_amount_hint"), {{QStringLiteral("asset"), asset}});
    // Room for the decimals on top of a fixed 21: a unit with 2 decimals gives 23 and one with
    // none gives 21. It feeds the counter and does not cut the input.
    a.maxLength = decimals + 21;
    a.enforceMaxLength = false;
    a.errorText = errorText(errorKey);
    a.enabled = !busy;
    a.fieldKey = QString::fromLatin1(valueKey);
    const bool enabled = a.enabled;
    auto* w = new AppTextField(std::move(a));
    w->setObjectName(QString::fromLatin1(valueKey));
    w->setEnabled(enabled);
    if (QLineEdit* edit = w->lineEdit())
        edit->setInputMethodHints(decimals > 0 ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    return w;
}

// A unit without a template counts as having no decimals, which gives its amount field the
// digits-only keyboard.
int decimalsOf(const ShopOpsUnit& unit) { return unit.templ ? unit.templ->decimals : 0; }

// Every typed letter in upper case.
TextInputFormatter upperCase() {
    return [](const TextEditValue&, const TextEditValue& after) { return TextEditValue{after.text.toUpper(), after.cursor}; };
}

}  // namespace shop_ops_money_forms_detail

// ---- the shared column ----

ShopOpsFormBase::ShopOpsFormBase(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : FlowFormEditor(key, initial, busy, parent) {
    // Only the empty column is made here. Each derived constructor must call rebuild() itself
    // after filling its members, because blocks() is virtual and a call from this constructor
    // would not reach the derived version.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

// Replaces the whole set, so a field that is right now loses its old message, and an empty set
// clears them all. The errors must be stored before the rebuild, since blocks() reads them while
// it builds.
void ShopOpsFormBase::showErrors(ShopOpsErrors errors) {
    m_errors = std::move(errors);
    rebuild();
}

// Throws the current widgets away and builds new ones from the form's members. Anything kept only
// in a widget, such as focus or a cursor position, goes with them, so state that matters belongs
// in a member or a controller.
void ShopOpsFormBase::rebuild() {
    // The old column may be running the callback that asked for this build.
    if (m_body) {
        // Taking the parent away removes the old body from the column at once, so old and new are
        // not laid out together. deleteLater() puts the destruction off until control is back in
        // the event loop; a plain delete could destroy the button or lambda that is still running.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("shopops_form_body"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const QList<QWidget*> parts = blocks();
    // The blocks come without a parent; from here the new body owns them, and the next rebuild
    // deletes them along with it.
    for (QWidget* b : parts) b->setParent(body);
    addGapBetween(col, parts);
    m_column->addWidget(body);
    m_body = body;
}

// ---- balance adjustment ----

ShopAdjustFormEditor::ShopAdjustFormEditor(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : ShopOpsFormBase(key, initial, busy, parent), m_setup(shopAdjustSetup(initial)) {
    // Controllers and members must hold the setup's values before rebuild(), or the first build
    // would show empty fields. The amount is not prefilled.
    m_note.setText(m_setup.note);
    m_compInst.setText(m_setup.compInst);
    m_reason = m_setup.reason;
    m_compensate = m_setup.compensate;
    rebuild();
}

std::optional<Json> ShopAdjustFormEditor::collect() {
    // The input is passed by position, and the amount, reason, instance and note are all text, so
    // swapping two of them would still compile. Fields that are not on screen are passed as well,
    // with whatever they last held.
    ShopOpsCollect out = shopAdjustCollect(m_setup, {m_amount.value(), m_reason, m_compensate, m_compInst.value(), m_note.value()});
    showErrors(out.errors);
    return out.data;
}

QList<QWidget*> ShopAdjustFormEditor::blocks() {
    namespace d = shop_ops_money_forms_detail;
    // Has to come first: the owner branch below dereferences m_setup.ctx without a check and
    // relies on a setup that is not blocked having one.
    if (m_setup.blocked) return {shopOpsFromContextNotice(shopOpsFormErrorText(*m_setup.blocked))};
    // One editor serves two requests: "owner" changes a fund's amount, and everything else is
    // treated as the decision on a bill's debt.
    const bool owner = m_setup.op == QLatin1String("owner");
    QList<QWidget*> out;
    if (owner) {
        const ShopOpsFundCtx& ctx = *m_setup.ctx;
        const ShopOpsUnit unit = ctx.unit();
        out << shopOpsContextCard(
            {shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_merchantid")), ctx.merchantid),
             shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_fundid")), ctx.fundid),
             shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_r")), {},
                             shopOpsAmountText(ctx.r, unit, QStringLiteral("shopops_adj_r")))},
            QStringLiteral("shopops_adj_ctx"));
        out << d::amountField("shopops_adj_amount", "shopops_f_amount", m_amount, shopAdjustHintAsset(ctx),
                              d::decimalsOf(unit), errorOf(QStringLiteral("amount")), busy());
        AppSelectOptions<QString> reasons;
        for (const QString& r : kShopAdjustReasons) reasons.push_back({r, zk::tr(shopOpsAdjustReasonKey(r))});
        // An empty reason means none was picked yet and becomes nullopt, so that the field selects
        // nothing instead of looking for an option with an empty value.
        out << d::choice<QString>("shopops_adj_reason", "shopops_f_reason", AppIcon::localOffer, std::move(reasons),
                                  m_reason.isEmpty() ? std::nullopt : std::optional<QString>(m_reason),
                                  "shopops_adj_reason_", errorOf(QStringLiteral("reason")), busy(),
                                  [this](const QString& r) {
                                      // The rebuild is needed beyond this field: picking "other"
                                      // makes the note below carry its required label, and another
                                      // reason takes that away.
                                      m_reason = r;
                                      rebuild();
                                  });
        out << shopOpsNoteField(QStringLiteral("shopops_adj_note"), m_note, busy(), m_reason == QLatin1String("other"),
                                errorOf(QStringLiteral("note")));
        return out;
    }
    out << shopOpsContextCard({shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_merchantid")), m_setup.debtMerchant),
                               shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_billid")), m_setup.billid)},
                              QStringLiteral("shopops_debt_ctx"));
    AppSelectOptions<bool> decisions;
    decisions.push_back({true, zk::tr(QStringLiteral("shopops_compensate_true"))});
    decisions.push_back({false, zk::tr(QStringLiteral("shopops_compensate_false"))});
    // m_compensate has three states. While it is unset neither option is selected, so the decision
    // has to be made by hand instead of starting from a default.
    out << d::choice<bool>("shopops_debt_compensate", "shopops_f_compensate", AppIcon::gavel, std::move(decisions),
                           m_compensate, "shopops_debt_compensate_", errorOf(QStringLiteral("compensate")), busy(),
                           [this](const bool& c) {
                               m_compensate = c;
                               rebuild();
                           });
    // Comparing the optional with true is false both for "no" and for unset, so the instance field
    // appears only after a "yes". Its text lives in m_compInst and comes back if the decision is
    // switched to no and then to yes again.
    if (m_compensate == true) {
        AppTextFieldArgs a;
        a.controller = &m_compInst;
        a.label = zk::tr(QStringLiteral("shopops_f_comp_inst"));
        a.hint = zk::tr(QStringLiteral("shopops_comp_inst_hint"));
        a.icon = AppIcons::themed(AppIcon::accountTree);
        a.maxLength = 19;
        a.enforceMaxLength = false;  // kept as typed: the instance check refuses what is not an id
        a.errorText = d::errorText(errorOf(QStringLiteral("comp_inst")));
        a.enabled = !busy();
        a.fieldKey = QStringLiteral("shopops_debt_comp_inst");
        const bool enabled = a.enabled;
        auto* w = new AppTextField(std::move(a));
        w->setObjectName(QStringLiteral("shopops_debt_comp_inst"));
        w->setEnabled(enabled);
        out << w;
    }
    out << shopOpsNoteField(QStringLiteral("shopops_debt_note"), m_note, busy(), false, errorOf(QStringLiteral("note")));
    return out;
}

// ---- forced refund ----

ShopForceRefundFormEditor::ShopForceRefundFormEditor(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : ShopOpsFormBase(key, initial, busy, parent), m_setup(shopForceRefundSetup(initial)) {
    // Only the note is prefilled; the amount starts empty and the cap stands in the card above it
    // for comparison.
    m_note.setText(m_setup.note);
    rebuild();
}

std::optional<Json> ShopForceRefundFormEditor::collect() {
    // The setup goes along with the typed text because it holds the order's context; the amount
    // goes unparsed, so that the model function can refuse what is not an amount.
    ShopOpsCollect out = shopForceRefundCollect(m_setup, m_amount.value(), m_note.value());
    showErrors(out.errors);
    return out.data;
}

QList<QWidget*> ShopForceRefundFormEditor::blocks() {
    namespace d = shop_ops_money_forms_detail;
    // A blocked form consists of this notice alone. Returning here also guards the dereference of
    // m_setup.ctx that follows.
    if (m_setup.blocked) return {shopOpsFromContextNotice(shopOpsFormErrorText(*m_setup.blocked))};
    const ShopOpsOrderCtx& ctx = *m_setup.ctx;
    // The same unit formats the cap and sets the keyboard of the amount field, so what is shown
    // and what can be typed agree on the decimals.
    const ShopOpsUnit unit = ctx.unit();
    QList<QWidget*> out;
    out << shopOpsContextCard({shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_merchantid")), ctx.merchantid),
                               shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_orderid")), ctx.orderid),
                               shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_cap")), {},
                                               shopOpsAmountText(ctx.cap, unit, QStringLiteral("shopops_refund_cap")))},
                              QStringLiteral("shopops_refund_ctx"));
    out << d::amountField("shopops_refund_amount", "shopops_f_refund_amount", m_amount, ctx.currency,
                          d::decimalsOf(unit), errorOf(QStringLiteral("amount")), busy());
    out << shopOpsNoteField(QStringLiteral("shopops_refund_note"), m_note, busy(), true, errorOf(QStringLiteral("note")));
    return out;
}

// ---- merchant penalty ----

ShopPenaltyFormEditor::ShopPenaltyFormEditor(const QString& key, const Json& initial, bool busy, ShopOpsNow now,
                                             ShopOpsPickTime pickTime, QWidget* parent)
    : ShopOpsFormBase(key, initial, busy, parent),
      m_setup(shopPenaltySetup(initial)),
      m_now(std::move(now)),
      m_pickTime(std::move(pickTime)) {
    // The merchant field shows its controller and not the fixed id it is given, so the id has to
    // be put there; without a fixed merchant the text is empty and can be typed.
    m_merchant.setText(m_setup.fixedMerchant);
    m_delta.setText(m_setup.delta);
    m_note.setText(m_setup.note);
    m_op = m_setup.op;
    m_kind = m_setup.kind;
    m_endMs = m_setup.endMs;
    m_code = m_setup.code;
    m_reason = m_setup.reason;
    rebuild();
}

std::optional<Json> ShopPenaltyFormEditor::collect() {
    // The clock is read at submit, so the end time is checked against this moment and not against
    // the one when the form was opened. Without a clock the check gets 0.
    const qint64 now = m_now ? m_now() : 0;
    // Eight values by position, several of them text, so their order must match the input struct.
    // Values that belong to an operation picked earlier are still in the members and are passed
    // too; m_op tells which one applies.
    ShopOpsCollect out = shopPenaltyCollect(
        m_setup, {m_merchant.value(), m_op, m_kind, m_endMs, m_delta.value(), m_code, m_reason, m_note.value()}, now);
    showErrors(out.errors);
    return out.data;
}

QList<QWidget*> ShopPenaltyFormEditor::blocks() {
    namespace d = shop_ops_money_forms_detail;
    QList<QWidget*> out;
    out << shopOpsMerchantField(m_merchant, m_setup.fixedMerchant, busy(), errorOf(QStringLiteral("merchantid")));
    AppSelectOptions<QString> ops;
    // The offered operations come from the setup, so what the form was opened for decides what can
    // be picked.
    for (const QString& op : m_setup.ops) ops.push_back({op, zk::tr(shopOpsPenaltyOpKey(op))});
    out << d::choice<QString>("shopops_pen_op", "shopops_f_pen_op", AppIcon::policy, std::move(ops),
                              m_op.isEmpty() ? std::nullopt : std::optional<QString>(m_op), "shopops_pen_op_",
                              errorOf(QStringLiteral("op")), busy(), [this](const QString& op) {
                                  m_op = op;
                                  rebuild();
                              });
    // Before an operation is picked there is no effect to describe, so the notice is left out.
    if (!m_op.isEmpty())
        out << shopOpsNotice(zk::tr(shopPenaltyEffectKey(m_op)), QStringLiteral("shopops_pen_effect"),
                             shopPenaltyEffectTint(m_op), AppIcon::info);
    // At most one of the following groups is built, chosen by m_op; with no operation picked none
    // of them is. Switching operations hides a group but keeps its values in the members.
    if (m_op == QLatin1String("add")) {
        AppSelectOptions<int> kinds;
        for (int k = 1; k <= 6; ++k) kinds.push_back({k, zk::tr(shopPenaltyKey(k))});
        out << d::choice<int>("shopops_pen_kind", "shopops_f_pen_kind", AppIcon::block, std::move(kinds), m_kind,
                              "shopops_pen_kind_", errorOf(QStringLiteral("kind")), busy(), [this](const int& k) {
                                  m_kind = k;
                                  rebuild();
                              });
        ShopOpsTimeFieldArgs t;
        t.keyPrefix = QStringLiteral("shopops_pen_end");
        t.caption = zk::tr(QStringLiteral("shopops_f_pen_end"));
        t.emptyText = zk::tr(QStringLiteral("shopops_pen_no_end"));
        t.value = m_endMs;
        t.busy = busy();
        // The wheel may answer after the form went.
        const QPointer<ShopPenaltyFormEditor> self(this);
        t.onChanged = [self](qint64 ms) {
            if (!self) return;
            self->m_endMs = ms;
            self->rebuild();
        };
        // An unset picker is passed on as it is; the time field then does not open, though a time
        // already set can still be cleared.
        t.pick = m_pickTime;
        // With a clock, the wheel is given the time of this build as its earliest. Without one,
        // earliest stays unset and now is 0.
        if (m_now) t.earliest = m_now();
        t.now = m_now ? m_now() : 0;
        t.errorKey = errorOf(QStringLiteral("end_ms"));
        out << shopOpsTimeField(std::move(t));
    } else if (m_op == QLatin1String("lift")) {
        // The penalty to lift is fixed by the setup, so its id is shown as text and not offered
        // for input.
        out << shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_penaltyid")), m_setup.penaltyid, nullptr,
                               QStringLiteral("shopops_pen_penaltyid"));
    } else if (m_op == QLatin1String("adjust")) {
        AppTextFieldArgs a;
        a.controller = &m_delta;
        a.label = zk::tr(QStringLiteral("shopops_f_pen_delta"));
        a.hint = zk::tr(QStringLiteral("shopops_pen_delta_hint"));
        a.icon = AppIcons::themed(AppIcon::tune);
        a.maxLength = 4;
        a.enforceMaxLength = false;  // kept as typed, like the amounts: the delta check refuses what is not one
        a.errorText = d::errorText(errorOf(QStringLiteral("delta")));
        a.enabled = !busy();
        a.fieldKey = QStringLiteral("shopops_pen_delta");
        const bool enabled = a.enabled;
        auto* w = new AppTextField(std::move(a));
        w->setObjectName(QStringLiteral("shopops_pen_delta"));
        w->setEnabled(enabled);
        out << w;
    } else if (m_op == QLatin1String("verdict")) {
        AppSelectOptions<int> codes;
        // The options carry the codes 31, 32 and 33 themselves as values, so the picked one goes
        // into the request input without a mapping.
        for (int c = 31; c <= 33; ++c) codes.push_back({c, zk::tr(shopOpsVerdictCodeKey(c))});
        out << d::choice<int>("shopops_pen_code", "shopops_f_pen_code", AppIcon::factCheck, std::move(codes), m_code,
                              "shopops_pen_code_", errorOf(QStringLiteral("code")), busy(), [this](const int& c) {
                                  m_code = c;
                                  rebuild();
                              });
    } else if (m_op == QLatin1String("ban")) {
        AppSelectOptions<QString> reasons;
        for (const QString& r : kShopBanReasons) reasons.push_back({r, zk::tr(shopOpsBanReasonKey(r))});
        // This reason has its own list and member and is separate from the note below, which stays
        // optional for every operation.
        out << d::choice<QString>("shopops_pen_reason", "shopops_f_ban_reason", AppIcon::bugReport, std::move(reasons),
                                  m_reason.isEmpty() ? std::nullopt : std::optional<QString>(m_reason),
                                  "shopops_pen_reason_", errorOf(QStringLiteral("reason")), busy(),
                                  [this](const QString& r) {
                                      m_reason = r;
                                      rebuild();
                                  });
    }
    out << shopOpsNoteField(QStringLiteral("shopops_pen_note"), m_note, busy(), false, errorOf(QStringLiteral("note")));
    return out;
}

// ---- settlement hold ----

ShopSettleHoldFormEditor::ShopSettleHoldFormEditor(const QString& key, const Json& initial, bool busy, QWidget* parent)
    : ShopOpsFormBase(key, initial, busy, parent), m_setup(shopSettleHoldSetup(initial)) {
    // As in the penalty form, a fixed merchant must be in the controller for its locked field to
    // show it.
    m_merchant.setText(m_setup.fixedMerchant);
    m_asset.setText(m_setup.asset);
    m_note.setText(m_setup.note);
    m_oneAsset = m_setup.oneAsset;
    rebuild();
}

std::optional<Json> ShopSettleHoldFormEditor::collect() {
    // m_oneAsset is passed beside the asset text because the text survives a switch back to all
    // assets; the flag tells whether it counts.
    ShopOpsCollect out = shopSettleHoldCollect(m_setup, {m_merchant.value(), m_oneAsset, m_asset.value(), m_note.value()});
    showErrors(out.errors);
    return out.data;
}

QList<QWidget*> ShopSettleHoldFormEditor::blocks() {
    namespace d = shop_ops_money_forms_detail;
    // This form has one cause for being blocked in view, a release without its context, so it
    // shows that text directly instead of translating the blocked value.
    if (m_setup.blocked) return {shopOpsFromContextNotice(zk::tr(QStringLiteral("shopops_need_ctx_release")))};
    QList<QWidget*> out;
    // Releasing and holding share this editor. A release shows the hold it ends as read-only
    // lines, while a new hold asks for its scope; the merchant and the note are common to both.
    const bool release = m_setup.release;
    out << shopOpsNotice(zk::tr(release ? QStringLiteral("shopops_hold_effect_release") : QStringLiteral("shopops_hold_effect_hold")),
                         QStringLiteral("shopops_hold_effect"), ShopOpsTint::warn, release ? AppIcon::play : AppIcon::pause);
    out << shopOpsMerchantField(m_merchant, m_setup.fixedMerchant, busy(), errorOf(QStringLiteral("merchantid")));
    if (release) {
        out << shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_holdid")), m_setup.holdid, nullptr,
                               QStringLiteral("shopops_hold_holdid"));
        out << shopOpsReadLine(zk::tr(QStringLiteral("shopops_f_cause")), zk::tr(adminShopHoldCauseKey(m_setup.cause)),
                               nullptr, QStringLiteral("shopops_hold_cause"));
        // A release of a hold with any cause other than 2 gets a second warning below the cause,
        // in addition to the effect notice at the top.
        if (m_setup.cause != 2)
            out << shopOpsNotice(zk::tr(QStringLiteral("shopops_hold_system_warn")), QStringLiteral("shopops_hold_system_warn"),
                                 ShopOpsTint::warn, AppIcon::warning);
    } else {
        AppSelectOptions<bool> scopes;
        scopes.push_back({false, zk::tr(QStringLiteral("shopops_hold_scope_all"))});
        scopes.push_back({true, zk::tr(QStringLiteral("shopops_hold_scope_one"))});
        // This choice is given no error text: m_oneAsset is a plain bool, so one of the two
        // options is selected from the start and the answer cannot be absent.
        out << d::choice<bool>("shopops_hold_scope", "shopops_f_hold_scope", AppIcon::tune, std::move(scopes), m_oneAsset,
                               "shopops_hold_scope_", QString(), busy(), [this](const bool& one) {
                                   m_oneAsset = one;
                                   rebuild();
                               });
        // The asset input exists only for the one-asset scope. The rebuild after a scope change
        // adds or removes it, and m_asset keeps its text in between.
        if (m_oneAsset) {
            AppTextFieldArgs a;
            a.controller = &m_asset;
            a.label = zk::tr(QStringLiteral("shopops_f_asset"));
            a.helperText = zk::tr(QStringLiteral("shopops_hold_asset_helper"));
            a.maxLength = 40;
            // Letters are raised while they are typed, so "usdt" reaches the controller as "USDT"
            // and the text on screen is what collect() passes on.
            a.inputFormatters = {d::upperCase()};
            a.errorText = d::errorText(errorOf(QStringLiteral("asset")));
            a.enabled = !busy();
            a.fieldKey = QStringLiteral("shopops_hold_asset");
            const bool enabled = a.enabled;
            auto* w = new AppTextField(std::move(a));
            w->setObjectName(QStringLiteral("shopops_hold_asset"));
            w->setEnabled(enabled);
            out << w;
        }
    }
    // Marked as required for holding and releasing alike; the field itself does not enforce it,
    // and a refusal comes back from collect() under "note".
    out << shopOpsNoteField(QStringLiteral("shopops_hold_note"), m_note, busy(), true, errorOf(QStringLiteral("note")));
    return out;
}

}  // namespace zk
