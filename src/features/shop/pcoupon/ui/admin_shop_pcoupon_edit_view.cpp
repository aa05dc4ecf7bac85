/*
 * Draws the coupon editor as one column of cards that is thrown away and built again at each
 * redraw. A state change in the controller calls schedule(), which queues redraw(), and form()
 * then builds the cards from the state, acts() and editable(). Text fields are bound to the
 * controller's inputs, so typed text outlives the widgets. Clicks and picks call the controller,
 * whose next state change brings the next drawing. The controller is held by reference and has to
 * outlive this view.
 */
#include "features/shop/pcoupon/ui/admin_shop_pcoupon_edit_view.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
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

namespace admin_shop_pcoupon_edit_view_detail {

// Builds one bound input for the cards. A maxLength of 0 leaves the limit unset, as the asset
// field does; an absent error becomes an empty text.
AppTextField* textField(TextController& text, const QString& key, const QString& label, const QString& hint,
                        int maxLength, QList<TextInputFormatter> formatters, std::optional<QString> error, bool enabled,
                        bool decimal = false) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = label;
    a.hint = hint;
    // Kept as typed, past the counter too: the coupon's check refuses "1,5" or a 16th digit with the
    // field's error, where a filter or a cut would have saved another number.
    if (maxLength > 0) a.maxLength = maxLength;
    a.enforceMaxLength = false;
    a.inputFormatters = std::move(formatters);
    a.errorText = error.value_or(QString());
    a.enabled = enabled;
    // The input and the whole field get separate names: for "admin_pcoupon_name" the input is
    // "admin_pcoupon_name_input", and the field keeps the bare key as its object name.
    a.fieldKey = key + QStringLiteral("_input");
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    if (QLineEdit* edit = f->lineEdit())
        edit->setInputMethodHints(decimal ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    return f;
}

// Amounts share a counter of 15 and have no formatter, so what is typed reaches the controller
// unchanged.
AppTextField* amountField(TextController& text, const QString& key, const QString& label, const QString& hint,
                          std::optional<QString> error, bool enabled) {
    return textField(text, key, label, hint, 15, {}, std::move(error), enabled);
}

QWidget* note(const QString& text, const QString& key, int lines) {
    QLabel* l = shopFormLine(text, "muted", lines);
    l->setObjectName(key);
    l->setWordWrap(true);
    return l;
}

}  // namespace admin_shop_pcoupon_edit_view_detail

AdminShopPCouponEditView::AdminShopPCouponEditView(AdminShopPCouponEditController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("admin_pcoupon_edit_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Later drawings go through schedule(); the first is made directly below, so the page has its
    // content before the event loop runs again.
    m_c.state().changes(this, [this](const AdminShopPCouponEditState&) { schedule(); });
    redraw();
}

void AdminShopPCouponEditView::schedule() {
    // Drawn after the change's own signal returns: the field being typed in is
    // never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    // Several changes in one turn end in one drawing: reload() changes the state twice in a row,
    // for budgetUnknown and in fill(), and the second finds m_pending set. With this view as the
    // context object, Qt drops the queued call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered before drawing, so a change made while drawing queues another pass and is
            // not lost.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void AdminShopPCouponEditView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        // The old form goes before the new one is added, so the column holds one form at a time.
        // The stretch of 1 lets it fill the height.
        shopFormClear(m_column);
        m_column->addWidget(form(), 1);
    });
}

// Puts the page together from top to bottom: notice, status, the form's cards, then the buttons.
// It reads the state and does not change it, so the reference s stays valid throughout.
QWidget* AdminShopPCouponEditView::form() {
    const AdminShopPCouponEditState& s = m_c.state().get();
    const ShopPCouponActs acts = m_c.acts();
    QList<QWidget*> children;
    // The cards below are still drawn with what was typed, but locked, since acts() allows nothing
    // in this state and the buttons are left out.
    if (s.unknown) {
        AppNoticeArgs unknown;
        unknown.icon = AppIcon::error;
        unknown.warn = true;
        unknown.message = zk::tr(QStringLiteral("spromo_create_unknown"));
        auto* notice = new AppNotice(std::move(unknown));
        notice->setObjectName(QStringLiteral("admin_pcoupon_unknown"));
        children << notice;
    }
    // Status belongs to a stored coupon; a new one starts with the basic section.
    if (!m_c.isNew())
        children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_state")), true, true) << statusCard();
    // The last argument is true just when nothing stands above: for a new coupon without the
    // notice this is the first section, otherwise it follows the notice or the status card.
    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_basic")), true, children.isEmpty()) << basicCard();
    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_rule"))) << ruleCard();
    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_scope"))) << scopeCard();
    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_limit"))) << limitCard();
    children << new AppFormSection(zk::tr(QStringLiteral("spromo_sec_period_local"))) << periodCard();

    auto* buttons = new QWidget;
    auto* col = new QVBoxLayout(buttons);
    col->setContentsMargins(0, 24, 0, 0);
    col->setSpacing(12);
    // The handlers capture this pointer by value. It stays good from one drawing to the next, as
    // the controller is not rebuilt with the widgets.
    AdminShopPCouponEditController* c = &m_c;
    // An action the coupon does not allow has no button at all; an allowed one is shown but
    // disabled while a write runs. The same holds for the three buttons below.
    if (acts.save) {
        auto* save = new QPushButton(s.busy ? QString() : zk::tr(QStringLiteral("save")));
        save->setObjectName(QStringLiteral("admin_pcoupon_save"));
        save->setProperty("variant", QStringLiteral("filled"));
        save->setEnabled(!s.busy);
        // The label is empty while busy and the spinner takes its place, laid out inside the
        // button itself.
        if (s.busy) {
            auto* h = new QHBoxLayout(save);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
        }
        connect(save, &QPushButton::clicked, this, [c] { c->saveNow(); });
        col->addWidget(save);
    }
    // Needs both the coupon's permission and a flow this user may start. startable arrives after
    // loadStartable() has finished, so the button can appear some time after the first drawing.
    if (acts.budgetRequest && s.startable) {
        // Running changes the label alone; both labels lead to the same request.
        const bool running = s.coupon && s.coupon->state == ShopPromoState::running;
        auto* budget = new QPushButton(
            zk::tr(running ? QStringLiteral("spromo_budget_more") : QStringLiteral("spromo_budget_apply")));
        budget->setObjectName(QStringLiteral("admin_pcoupon_budget_btn"));
        budget->setProperty("variant", QStringLiteral("outlined"));
        budget->setEnabled(!s.busy);
        connect(budget, &QPushButton::clicked, this, [c] { c->budgetNow(); });
        col->addWidget(budget);
    }
    // A click does not stop the coupon at once: act() asks for confirmation first, and does so for
    // deleting too.
    if (acts.stop) {
        auto* stop = new AppRejectButton(zk::tr(QStringLiteral("spromo_stop_verb")), [c] { c->stopNow(); });
        stop->setObjectName(QStringLiteral("admin_pcoupon_stop"));
        stop->setEnabled(!s.busy);
        col->addWidget(stop);
    }
    if (acts.remove) {
        auto* del = new AppRejectButton(zk::tr(QStringLiteral("spromo_delete")), [c] { c->deleteNow(); });
        del->setObjectName(QStringLiteral("admin_pcoupon_delete"));
        del->setEnabled(!s.busy);
        col->addWidget(del);
    }
    // Added even when no action is allowed; it then holds nothing but its top margin.
    children << buttons;
    return new AppFormBody(children);
}

// Shows the coupon as stored, through status(), so unsaved edits in the cards below do not appear
// here. form() calls it for a loaded coupon only.
QWidget* AdminShopPCouponEditView::statusCard() {
    namespace d = admin_shop_pcoupon_edit_view_detail;
    const AdminShopPCouponStatus st = m_c.status();
    QList<QWidget*> rows;
    auto* badge = new AppBadge(st.stateLabel, st.running ? BadgeTone::success : BadgeTone::neutral);
    badge->setObjectName(QStringLiteral("admin_pcoupon_state"));
    auto* badgeRow = new QWidget;
    auto* h = new QHBoxLayout(badgeRow);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(badge);
    // The stretch takes the spare width, so the badge keeps its own size at the start of the row.
    h->addStretch(1);
    rows << badgeRow;
    // The line reads as label, used, slash, total. status() sets used together with budget, so
    // both numbers are there when it is drawn.
    if (st.budget) {
        auto* line = new QWidget;
        auto* b = new QHBoxLayout(line);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(4);
        b->addWidget(shopFormLine(zk::tr(QStringLiteral("spromo_budget_used")), "muted", 1));
        QLabel* used = shopFormLine(st.used.value_or(QString()), "", 1);
        used->setObjectName(QStringLiteral("admin_pcoupon_used"));
        b->addWidget(used);
        b->addWidget(shopFormLine(QStringLiteral("/"), "muted", 1));
        QLabel* total = shopFormLine(*st.budget, "", 1);
        total->setObjectName(QStringLiteral("admin_pcoupon_budget"));
        b->addWidget(total);
        b->addStretch(1);
        rows << line;
    }
    // Filled for kind 1 alone, so a coupon of kind 2 has no such line.
    if (st.issued) rows << d::note(*st.issued, QStringLiteral("admin_pcoupon_issued"), 1);
    // The two hints are independent: a coupon can show both, one or neither.
    if (st.liveHint)
        rows << d::note(zk::tr(QStringLiteral("spromo_admin_live_hint")), QStringLiteral("admin_pcoupon_live_hint"), 3);
    if (st.deleteLocked)
        rows << d::note(zk::tr(QStringLiteral("spromo_delete_locked")), QStringLiteral("admin_pcoupon_delete_locked"),
                        3);
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("admin_pcoupon_status"));
    return card;
}

// Kind, name and asset. The kind decides which rows ruleCard() and limitCard() draw, so changing
// it brings a redraw with other inputs.
QWidget* AdminShopPCouponEditView::basicCard() {
    namespace d = admin_shop_pcoupon_edit_view_detail;
    const AdminShopPCouponEditState& s = m_c.state().get();
    const bool editable = m_c.editable();
    AdminShopPCouponEditController* c = &m_c;
    QList<QWidget*> rows;
    AppSelectFieldArgs<qint64> kind;
    for (const qint64 k : {qint64(1), qint64(2)}) kind.options.push_back({k, zk::tr(ShopPCouponKind::labelKey(k))});
    kind.value = s.kind;
    kind.label = zk::tr(QStringLiteral("spromo_kind"));
    kind.key = QStringLiteral("admin_pcoupon_kind");
    kind.keyPrefix = QStringLiteral("admin_pcoupon_kind_");
    // Same condition as in setKind(): a stored coupon shows its kind but can't change it, while
    // name and asset stay open as long as saving is allowed.
    kind.enabled = editable && m_c.isNew();
    kind.onChanged = [c](const qint64& k) { c->setKind(k); };
    rows << new AppSelectField<qint64>(std::move(kind));
    rows << d::textField(m_c.nameInput(), QStringLiteral("admin_pcoupon_name"), zk::tr(QStringLiteral("spromo_name")),
                         QString(), 64, {}, m_c.errAt(QStringLiteral("name")), editable);
    // The one formatter on this page: unlike the other fields, the asset is rewritten while it is
    // typed. Filtering can shorten the text, so the cursor is held inside it: if 4 characters with
    // the cursor at 4 become 3, the cursor goes to 3.
    TextInputFormatter asset = [](const TextEditValue&, const TextEditValue& after) {
        const QString text = AdminShopPCouponEditController::assetFilter(after.text);
        return TextEditValue{text, std::min(static_cast<int>(text.size()), after.cursor)};
    };
    rows << d::textField(m_c.assetInput(), QStringLiteral("admin_pcoupon_asset"),
                         zk::tr(QStringLiteral("spromo_asset")), zk::tr(QStringLiteral("spromo_asset_hint")), 0,
                         {asset}, m_c.errAt(QStringLiteral("asset")), editable);
    return new AppFormCard(rows);
}

// Draws one of two rule shapes. Inputs left out here keep their text in the controller, so
// switching kind or mode back and forth loses nothing.
QWidget* AdminShopPCouponEditView::ruleCard() {
    namespace d = admin_shop_pcoupon_edit_view_detail;
    const AdminShopPCouponEditState& s = m_c.state().get();
    const bool editable = m_c.editable();
    AdminShopPCouponEditController* c = &m_c;
    QList<QWidget*> rows;
    // Kind 1 has one minimum with either a fixed amount or a percentage; the other kind has a list
    // of tiers, each with its own minimum and amount.
    if (m_c.kindOne()) {
        rows << d::amountField(m_c.minInput(), QStringLiteral("admin_pcoupon_min"),
                               zk::tr(QStringLiteral("spromo_min_pts")), zk::tr(QStringLiteral("spromo_min_hint")),
                               m_c.errAt(QStringLiteral("min")), editable);
        AppSelectFieldArgs<bool> mode;
        mode.options.push_back({false, zk::tr(QStringLiteral("spromo_mode_off"))});
        mode.options.push_back({true, zk::tr(QStringLiteral("spromo_mode_pct"))});
        mode.value = s.pctMode;
        mode.label = zk::tr(QStringLiteral("spromo_coupon_mode"));
        mode.key = QStringLiteral("admin_pcoupon_mode");
        mode.keyPrefix = QStringLiteral("admin_pcoupon_mode_");
        mode.enabled = editable;
        mode.onChanged = [c](const bool& on) { c->setPctMode(on); };
        rows << new AppSelectField<bool>(std::move(mode));
        // Percent mode adds a cap beside the percentage; amount mode shows a single field. An
        // error on a hidden field has no place here, but switching the mode clears it through
        // touch().
        if (s.pctMode) {
            // The percentage may have decimals, hence the last argument; "12.50" just fills the
            // counter of 5.
            rows << d::textField(m_c.pctInput(), QStringLiteral("admin_pcoupon_pct"),
                                 zk::tr(QStringLiteral("spromo_pct")), zk::tr(QStringLiteral("spromo_pct_hint")), 5, {},
                                 m_c.errAt(QStringLiteral("pct")), editable, true);
            rows << d::amountField(m_c.capInput(), QStringLiteral("admin_pcoupon_cap"),
                                   zk::tr(QStringLiteral("spromo_cap_pts")), zk::tr(QStringLiteral("spromo_cap_hint")),
                                   m_c.errAt(QStringLiteral("cap")), editable);
        } else {
            rows << d::amountField(m_c.offInput(), QStringLiteral("admin_pcoupon_off"),
                                   zk::tr(QStringLiteral("spromo_off_pts")), QString(),
                                   m_c.errAt(QStringLiteral("off")), editable);
        }
    } else {
        // tierCount equals the number of input pairs in the controller, which keeps
        // tierMinInput(i) and tierOffInput(i) in range. The index also names the row's widgets and
        // its error, "tier0" for the first.
        for (int i = 0; i < s.tierCount; ++i) {
            const QString n = QString::number(i);
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("admin_pcoupon_tier_") + n);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            // The row's error stands under the minimum alone and the second input is given none,
            // so one fault is not shown twice. Top alignment keeps the two inputs level when the
            // error makes the first one taller.
            h->addWidget(d::amountField(m_c.tierMinInput(i), QStringLiteral("admin_pcoupon_tier_min_") + n,
                                        zk::tr(QStringLiteral("spromo_tier_min_pts")), QString(),
                                        m_c.errAt(QStringLiteral("tier") + n), editable),
                         1, Qt::AlignTop);
            h->addWidget(
                d::amountField(m_c.tierOffInput(i), QStringLiteral("admin_pcoupon_tier_off_") + n,
                               zk::tr(QStringLiteral("spromo_tier_off_pts")), QString(), std::nullopt, editable),
                1, Qt::AlignTop);
            // The last remaining row has no delete button. The handler keeps the index of this
            // drawing; a removal brings a redraw that numbers the rows again, and removeTier()
            // checks the range itself.
            if (m_c.canRemoveTier())
                h->addWidget(
                    shopFormDelete(QStringLiteral("admin_pcoupon_tier_del_") + n, [c, i] { c->removeTier(i); }), 0,
                    Qt::AlignTop);
            rows << row;
        }
        // Gone once there are five rows, kMaxTiers, and while nothing can be edited.
        if (m_c.canAddTier()) {
            AppActionRowArgs add;
            add.label = zk::tr(QStringLiteral("spromo_tier_add"));
            add.icon = AppIcon::plus;
            add.tone = AppActionTone::primary;
            add.padding = QMargins(0, 8, 0, 8);
            add.onTap = [c] { c->addTier(); };
            auto* row = new AppActionRow(std::move(add));
            row->setObjectName(QStringLiteral("admin_pcoupon_tier_add"));
            rows << row;
        }
    }
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("admin_pcoupon_rule"));
    return card;
}

// Lists the chosen categories. Adding and removing go through the controller, and the rows follow
// with the next redraw.
QWidget* AdminShopPCouponEditView::scopeCard() {
    const AdminShopPCouponEditState& s = m_c.state().get();
    const bool editable = m_c.editable();
    AdminShopPCouponEditController* c = &m_c;
    QList<QWidget*> rows;
    // An empty list is a valid choice and stands for the whole platform, so it gets a line of its
    // own and not a blank card.
    if (s.cats.isEmpty()) rows << shopFormLine(zk::tr(QStringLiteral("spromo_scope_all_platform")), "muted", 1);
    for (const QString& id : s.cats) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("admin_pcoupon_cat_") + id);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        // The name takes the spare width, which puts the delete button at the far end. Without a
        // name lookup the text is "#" and the id.
        h->addWidget(shopFormLine(m_c.catName(id), "", 1, 14), 1);
        // The lambda copies id, because the loop's reference points into the state's list, which
        // changes when the category is removed.
        if (editable)
            h->addWidget(shopFormDelete(QStringLiteral("admin_pcoupon_cat_del_") + id, [c, id] { c->removeCat(id); }));
        rows << row;
    }
    if (editable) {
        AppActionRowArgs add;
        add.label = zk::tr(QStringLiteral("spromo_scope_add_cat"));
        add.icon = AppIcon::plus;
        add.tone = AppActionTone::primary;
        add.padding = QMargins(0, 8, 0, 8);
        // Opens the picker. A dismissed picker or a category already listed changes nothing, so no
        // redraw follows.
        add.onTap = [c] { c->addCat(); };
        auto* row = new AppActionRow(std::move(add));
        row->setObjectName(QStringLiteral("admin_pcoupon_cat_add"));
        rows << row;
    }
    // Added at each drawing; without a scope error it is given an empty text.
    rows << shopFormError(m_c.errAt(QStringLiteral("scope")).value_or(QString()),
                          QStringLiteral("admin_pcoupon_scope_error"));
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("admin_pcoupon_scope"));
    return card;
}

// The limit per user applies to both kinds; the issue limit and the valid days are drawn for kind
// 1 alone.
QWidget* AdminShopPCouponEditView::limitCard() {
    namespace d = admin_shop_pcoupon_edit_view_detail;
    const bool editable = m_c.editable();
    QList<QWidget*> rows;
    rows << d::textField(m_c.perUserInput(), QStringLiteral("admin_pcoupon_per_user"),
                         zk::tr(QStringLiteral("spromo_per_user_pc")), QString(), 3, {},
                         m_c.errAt(QStringLiteral("per_user")), editable);
    if (m_c.kindOne()) {
        // Blank is the usual look of a coupon without an issue limit, as fill() shows counts below
        // 1 as empty. The same goes for the valid days below.
        rows << d::textField(m_c.issueMaxInput(), QStringLiteral("admin_pcoupon_issue_max"),
                             zk::tr(QStringLiteral("spromo_issue_max")),
                             zk::tr(QStringLiteral("spromo_issue_max_hint")), 8, {},
                             m_c.errAt(QStringLiteral("issue_max")), editable);
        rows << d::textField(m_c.validDaysInput(), QStringLiteral("admin_pcoupon_valid_days"),
                             zk::tr(QStringLiteral("spromo_valid_days_field")),
                             zk::tr(QStringLiteral("spromo_valid_days_hint")), 3, {},
                             m_c.errAt(QStringLiteral("valid_days")), editable);
    }
    return new AppFormCard(rows);
}

// One row for either end of the period; start decides which picker a tap opens. The moment is
// shown as local time.
QWidget* AdminShopPCouponEditView::timeRow(const QString& key, const QString& titleKey, qint64 ms, bool start) {
    const bool editable = m_c.editable();
    AdminShopPCouponEditController* c = &m_c;
    AppRecordRowArgs a;
    a.titleText = zk::tr(titleKey);
    // An unset moment shows as "-"; tapping it opens the wheel at the present time.
    QLabel* value = shopFormLine(ms < 1 ? QStringLiteral("-") : localTimeText(ms), "muted", 1);
    value->setObjectName(key + QStringLiteral("_value"));
    a.subtitle = value;
    a.chevron = editable;
    // When the form is locked the row gets neither a tap handler nor a chevron, so it reads as
    // plain text.
    if (editable) a.onTap = [c, start] { start ? c->pickStart() : c->pickEnd(); };
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(key);
    return row;
}

QWidget* AdminShopPCouponEditView::periodCard() {
    const AdminShopPCouponEditState& s = m_c.state().get();
    QList<QWidget*> rows;
    rows << timeRow(QStringLiteral("admin_pcoupon_time_start"), QStringLiteral("spromo_start"), s.startMs, true);
    rows << new AppDivider;
    rows << timeRow(QStringLiteral("admin_pcoupon_time_end"), QStringLiteral("spromo_end"), s.endMs, false);
    // The fault is filed under "period", not under one of the two moments, so it is drawn once,
    // below both rows. Picking either moment clears it through touch().
    if (const std::optional<QString> err = m_c.errAt(QStringLiteral("period"))) {
        QLabel* l = shopFormLine(*err, "danger", 2);
        l->setObjectName(QStringLiteral("admin_pcoupon_period_error"));
        l->setWordWrap(true);
        rows << l;
    }
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("admin_pcoupon_period"));
    return card;
}

}  // namespace zk
