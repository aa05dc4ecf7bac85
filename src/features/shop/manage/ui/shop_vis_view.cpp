/*
 * Draws a store's visibility rule and sends edits back, keeping no rule data of its own.
 * ShopVisibilityView and ShopVisAccountsView each listen to their controller and, on a change,
 * empty their layout and build it anew; a click calls the controller, and the state change that
 * follows brings the next rebuild. Both share the row helpers in shop_vis_view_detail.
 * openShopTierSheet works differently: its fields stay alive and are updated in place from a
 * ShopTierForm, and the tier leaves as the sheet's answer. The widgets hold their controllers by
 * reference or plain pointer, so a controller must outlive them.
 */
#include "features/shop/manage/ui/shop_vis_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/manage/shop_vis_controller.h"
#include "page_parts/shop/widgets/ui/shop_letter_icon.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "core/ready_task.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_vis_view_detail {

// onRemove none: the row has no remove button; canEdit false: the button is off.
QWidget* ruleRow(const QString& key, QWidget* leading, const QString& title, const QString& subtitle, bool danger,
                 QWidget* badge, bool canEdit, std::function<void()> onRemove) {
    AppRecordRowArgs a;
    a.leading = leading;
    QLabel* t = shopFormLine(title, danger ? "danger" : "", 1, 14);
    t->setObjectName(key + QStringLiteral("_title"));
    a.title = t;
    // An empty subtitle leaves a.subtitle unset, so the row gets a single line; the tier rows rely
    // on this.
    if (!subtitle.isEmpty()) {
        QLabel* sub = shopFormLine(subtitle, danger ? "danger" : "muted", 1);
        sub->setObjectName(key + QStringLiteral("_sub"));
        a.subtitle = sub;
    }
    // An empty std::function tests false and means the row cannot be removed. The test has to come
    // before the move. The badge takes the second slot beside a button and the first without one;
    // it may be null.
    if (onRemove) {
        QToolButton* del = shopFormDelete(key + QStringLiteral("_del"), std::move(onRemove));
        del->setEnabled(canEdit);
        a.trailing = del;
        a.trailingSecond = badge;
    } else {
        a.trailing = badge;
    }
    a.chevron = false;
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(key);
    return row;
}

// Titles the row with the account's name, or with its sn when the name is empty. For a bad account
// the reason takes the place of the sn line, and both texts turn to the danger style.
QWidget* accountRow(const QString& key, const ShopVisAccount& a, bool bad, bool canEdit,
                    std::function<void()> onRemove) {
    const QString title = a.name.isEmpty() ? a.sn : a.name;
    const QString subtitle =
        bad ? zk::tr(QStringLiteral("shopm_vis_bad_account")) : zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + a.sn;
    return ruleRow(key, new ShopLetterIcon(title, 32), title, subtitle, bad, nullptr, canEdit, std::move(onRemove));
}

// Returns a box without a parent, which the layout it is added to takes over. The key names the
// card and not the box, so a lookup by that name finds the rows without the title.
QWidget* section(const QString& title, QList<QWidget*> rows, const QString& key) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(title));
    auto* card = new AppFormCard(rows, QMargins(16, 4, 16, 4));
    card->setObjectName(key);
    col->addWidget(card);
    return box;
}

QWidget* noneLine() {
    return shopFormLine(zk::tr(QStringLiteral("shopm_vis_none")), "muted", 1, 14);
}

// n is the size of the whole list, not the number of rows drawn: with 30 accounts of which the
// page draws a few, the title still says 30.
QString countTitle(const char* key, qsizetype n, int max) {
    return zk::tr(QString::fromLatin1(key),
                  {{QStringLiteral("n"), QString::number(n)}, {QStringLiteral("max"), QString::number(max)}});
}

// An option's value is its index, which is also the suffix of its text key: value 0 is labelled by
// "shopm_utype_0". The limit itself is left out.
AppSelectOptions<qint64> userTypes() {
    AppSelectOptions<qint64> out;
    for (int i = 0; i < ShopVisLimits::userTypes; ++i)
        out.push_back(AppSelectOption<qint64>{i, zk::tr(QStringLiteral("shopm_utype_") + QString::number(i))});
    return out;
}

// Value 0 stands first and means no bound; the numbered ranks follow, this time with the limit
// included. A limit of 3 would give the values 0, 1, 2 and 3.
AppSelectOptions<qint64> ranks() {
    AppSelectOptions<qint64> out{AppSelectOption<qint64>{0, zk::tr(QStringLiteral("shopm_rank_unlimited"))}};
    for (int i = 1; i <= ShopVisLimits::ranks; ++i)
        out.push_back(AppSelectOption<qint64>{
            i, zk::tr(QStringLiteral("shopm_rank_n"), {{QStringLiteral("n"), QString::number(i)}})});
    return out;
}

}  // namespace shop_vis_view_detail

ShopVisibilityView::ShopVisibilityView(ShopVisibilityController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shop_vis_view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    m_body = new QVBoxLayout(host);
    m_body->setSpacing(12);
    // The frame's margins are added to the body's own: a frame with 30 at the bottom gives 24 + 30
    // = 54. m_body is assigned before this call because the callback writes to it.
    AppPageFrame::scroll(host,
                         [this](QMargins frame) { m_body->setContentsMargins(QMargins(16, 12, 16, 24) + frame); });
    scroll->setWidget(host);
    column->addWidget(scroll);
    // The listener is tied to this widget. The call to rebuild() after it draws the state that is
    // already there, so the view does not wait for a change to show something.
    controller.state().changes(this, [this](const ShopVisState&) { rebuild(); });
    rebuild();
}

// Picks one of four pages in this order: load error, loading, locked, editor. Each path ends with
// a stretch that keeps its content from spreading over the height. Pointers to the widgets made
// here must not be kept, since the next call clears them.
void ShopVisibilityView::rebuild() {
    namespace d = shop_vis_view_detail;
    shopFormClear(m_body);
    const ShopVisState& s = m_c.state().get();
    // The click handlers capture this pointer and copies of ids, not s: they run after this
    // function has returned, when the state behind s may have been replaced.
    ShopVisibilityController* c = &m_c;
    // A rule that is present wins over loadFailed, so the error page appears only while there is
    // nothing to show.
    if (!s.rule) {
        if (s.loadFailed) {
            AppErrorStateArgs e;
            e.message = zk::tr(QStringLiteral("sys_load_failed"));
            e.onRetry = [c] { c->retry(); };
            e.retryKey = QStringLiteral("shop_vis_retry");
            auto* error = new AppErrorState(std::move(e));
            error->setObjectName(QStringLiteral("shop_vis_error"));
            m_body->addWidget(error);
        } else {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            auto* logo = new AppLogoBusy(std::move(busy));
            logo->setObjectName(QStringLiteral("shop_vis_loading"));
            // Together with the stretch added after the branch, this centres the logo vertically;
            // the error has a stretch below it alone and stays at the top.
            m_body->addStretch(1);
            m_body->addWidget(logo, 0, Qt::AlignHCenter);
        }
        m_body->addStretch(1);
        return;
    }
    // A locked rule shows its notice and nothing else: neither the mode nor the lists are built,
    // whatever canEdit() says.
    if (s.rule->locked) {
        AppNoticeArgs n;
        n.icon = AppIcon::lock;
        n.message = zk::tr(QStringLiteral("shopm_vis_locked"));
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("shop_vis_locked"));
        m_body->addWidget(notice);
        m_body->addStretch(1);
        return;
    }
    // Read once for the whole build, so the notice and the controls below agree. Without the right
    // to edit, the lists stay readable and their remove and add buttons are switched off rather
    // than left out.
    const bool canEdit = c->canEdit();
    if (!canEdit) {
        AppNoticeArgs n;
        n.message = zk::tr(QStringLiteral("shopm_readonly_noperm"));
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("shop_vis_readonly"));
        m_body->addWidget(notice);
    }

    AppSelectFieldArgs<qint64> mode;
    mode.label = zk::tr(QStringLiteral("shopm_vis_mode"));
    mode.icon = AppIcon::eye;
    mode.keyPrefix = QStringLiteral("shop_vis_mode_");
    mode.key = QStringLiteral("shop_vis_mode");
    // The values 0 and 1 are what setMode() receives and what s.mode is compared with further
    // down, so the options and the test for mode 1 must change together.
    mode.options = {AppSelectOption<qint64>{0, zk::tr(c->publicLabelKey())},
                    AppSelectOption<qint64>{1, zk::tr(QStringLiteral("shopm_vis_restricted"))}};
    mode.value = s.mode;
    mode.enabled = canEdit;
    // Read-only leaves the handler empty as well as the field disabled, so the field has no way to
    // reach setMode().
    if (canEdit) mode.onChanged = [c](const qint64& v) { c->setMode(v); };
    m_body->addWidget(new AppFormCard({new AppSelectField<qint64>(std::move(mode))}));

    // Mode 0 keeps the lists in memory only.
    if (s.mode == 1) {
        // Both conditions count: the flag asks for the warning, and empty() checks that it still
        // holds. Once one entry is added, the next rebuild drops the notice even if the flag is
        // still set.
        if (s.emptyWarning && c->empty()) {
            AppNoticeArgs n;
            n.icon = AppIcon::warning;
            n.danger = true;
            n.message = zk::tr(QStringLiteral("shopm_vis_empty"));
            auto* notice = new AppNotice(std::move(n));
            notice->setObjectName(QStringLiteral("shop_vis_empty"));
            m_body->addWidget(notice);
        }
        QLabel* hint =
            shopFormLine(zk::tr(shopmKey(QStringLiteral("shopm_vis_or_hint"), c->manage().kind == 1)), "muted", 3);
        hint->setWordWrap(true);
        hint->setObjectName(QStringLiteral("shop_vis_hint"));
        m_body->addWidget(hint);

        QList<QWidget*> accounts;
        if (s.accounts.isEmpty()) accounts << d::noneLine();
        // Draws the first accountRows accounts at most; beyond that, a last line leads to the page
        // with all of them. If the limit were 5, then 8 accounts would give 5 rows and the line,
        // while exactly 5 would give no line.
        for (int i = 0; i < s.accounts.size() && i < ShopVisLimits::accountRows; ++i) {
            const ShopVisAccount& a = s.accounts.at(i);
            const QString sn = a.sn;
            // Removal goes by sn rather than by position, so the handler still names the same
            // account if the list has shifted.
            accounts << d::accountRow(QStringLiteral("shop_vis_acc_") + sn, a, s.bad.contains(sn), canEdit,
                                      [c, sn] { c->removeAccount(sn); });
        }
        if (s.accounts.size() > ShopVisLimits::accountRows)
            accounts << shopFormAction(QStringLiteral("shop_vis_acc_all"),
                                       zk::trCount(QStringLiteral("shopm_vis_accounts_all"), s.accounts.size()),
                                       AppIcon::person, false, [c] { c->openAllAccounts(); });
        m_body->addWidget(d::section(d::countTitle("shopm_vis_accounts_n", s.accounts.size(), ShopVisLimits::accounts),
                                     accounts, QStringLiteral("shop_vis_accounts")));

        QList<QWidget*> groups;
        if (s.groups.isEmpty()) groups << d::noneLine();
        // Groups are all drawn, without a cap. A group marked gone gets a warning badge next to
        // its remove button, so it can still be taken out; the others pass a null badge.
        for (const ShopVisGroup& g : s.groups) {
            const QString id = g.groupid;
            const QString title = g.name.isEmpty() ? id : g.name;
            AppBadge* gone =
                g.gone ? new AppBadge(zk::tr(QStringLiteral("shopm_vis_group_gone")), BadgeTone::warn) : nullptr;
            if (gone) gone->setObjectName(QStringLiteral("shop_vis_grp_") + id + QStringLiteral("_gone"));
            groups << d::ruleRow(QStringLiteral("shop_vis_grp_") + id, new ShopLetterIcon(title, 32), title,
                                 zk::tr(QStringLiteral("shopm_aud_group_no"), {{QStringLiteral("id"), id}}), false,
                                 gone, canEdit, [c, id] { c->removeGroup(id); });
        }
        QWidget* add = shopFormAction(QStringLiteral("shop_vis_add"), zk::tr(QStringLiteral("shopm_vis_add")),
                                      AppIcon::plus, true, [c] { c->add(); });
        add->setEnabled(canEdit);
        groups << add;
        m_body->addWidget(d::section(d::countTitle("shopm_vis_groups_n", s.groups.size(), ShopVisLimits::groups),
                                     groups, QStringLiteral("shop_vis_groups")));

        QList<QWidget*> tiers;
        // Tiers are named and removed by position. The rebuild after a change numbers them again:
        // when row 0 of three is removed, the former row 1 is drawn as row 0 with a handler for 0.
        // An empty list has no placeholder, just the add line.
        for (int i = 0; i < s.tiers.size(); ++i)
            tiers << d::ruleRow(QStringLiteral("shop_vis_tier_") + QString::number(i), nullptr,
                                shopTierText(s.tiers.at(i)), {}, false, nullptr, canEdit, [c, i] { c->removeTier(i); });
        QWidget* addTier =
            shopFormAction(QStringLiteral("shop_vis_tier_add"), zk::tr(QStringLiteral("shopm_vis_tier_add")),
                           AppIcon::plus, true, [c] { c->addTier(); });
        // Reaching the limit already switches the button off: with a limit of 10, the ninth tier
        // leaves it on and the tenth turns it off.
        addTier->setEnabled(canEdit && s.tiers.size() < ShopVisLimits::tiers);
        tiers << addTier;
        m_body->addWidget(d::section(d::countTitle("shopm_vis_tiers_n", s.tiers.size(), ShopVisLimits::tiers), tiers,
                                     QStringLiteral("shop_vis_tiers")));
    }
    m_body->addStretch(1);
}

QPushButton* shopVisSaveButton(ShopVisibilityController& controller, QWidget* parent) {
    auto* save = new QPushButton(zk::tr(QStringLiteral("save")), parent);
    save->setObjectName(QStringLiteral("shop_vis_save"));
    save->setProperty("variant", QStringLiteral("text"));
    ShopVisibilityController* c = &controller;
    // The button is the context of both the click and the subscription, so both end when it is
    // destroyed and neither lambda can run on a dead button.
    QObject::connect(save, &QPushButton::clicked, save, [c] { c->save(); });
    controller.state().subscribe(save, [save, c](const ShopVisState&) { save->setEnabled(c->saveEnabled()); });
    return save;
}

// A plain function, not a coroutine: it builds the sheet, wires it and hands back the task that
// waits for the answer. The form has no parent at first because the sheet can be made only after
// its content and its button.
QCoro::Task<std::optional<ShopVisTier>> openShopTierSheet() {
    namespace d = shop_vis_view_detail;
    auto* form = new ShopTierForm;
    auto* type = new QWidget;
    auto* fields = new QVBoxLayout(type);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(16);
    QPushButton* ok = shopFormConfirm(QStringLiteral("shop_tier_ok"));
    const auto field = [](const QString& label, const QString& key, AppSelectOptions<qint64> options,
                          std::function<void(qint64)> set) {
        AppSelectFieldArgs<qint64> a;
        a.label = label;
        a.keyPrefix = key + QStringLiteral("_");
        a.key = key;
        a.options = std::move(options);
        // A starting value that is valid in all three lists: the first user type, or no bound for
        // a rank. The subscription below replaces it with what the form holds.
        a.value = 0;
        a.onChanged = [set = std::move(set)](const qint64& v) { set(v); };
        // Always the select sheet, stacked on this one: a pick page would close the sheet under it.
        a.pickOne = [options = a.options, label, prefix = a.keyPrefix](QWidget* self) {
            // The cast holds because this callback is set only on the AppSelectField<qint64> made
            // here. The value is read when the sheet opens, so it is the current choice and not
            // the starting 0.
            auto* f = static_cast<AppSelectField<qint64>*>(self);
            std::function<AppSelectOptions<qint64>()> source = [options] { return options; };
            return mapTask(showAppSelectSheet<qint64>(std::move(source), f->args().value, label, prefix),
                           [](std::optional<AppSelectOption<qint64>> picked) {
                               // No pick must stay distinct from picking 0: choosing the unlimited
                               // rank gives an optional that holds 0, while closing without a
                               // choice gives none.
                               return picked ? std::optional<qint64>(picked->value) : std::nullopt;
                           });
        };
        return new AppSelectField<qint64>(std::move(a));
    };
    auto* kind = field(zk::tr(QStringLiteral("shopm_utype")), QStringLiteral("shop_tier_type"), d::userTypes(),
                       [form](qint64 v) { form->setType(v); });
    const AppSelectOptions<qint64> ranks = d::ranks();
    auto* lo = field(zk::tr(QStringLiteral("shopm_rank_min")), QStringLiteral("shop_tier_lo"), ranks,
                     [form](qint64 v) { form->setRankMin(v); });
    auto* hi = field(zk::tr(QStringLiteral("shopm_rank_max")), QStringLiteral("shop_tier_hi"), ranks,
                     [form](qint64 v) { form->setRankMax(v); });
    fields->addWidget(kind);
    fields->addWidget(lo);
    fields->addWidget(hi);
    AppFormSheet* sheet =
        shopFormSheet(QStringLiteral("shop_tier_sheet"), zk::tr(QStringLiteral("shopm_vis_tier_add")), {type}, ok);
    // The setters and the handlers below hold the form as a plain pointer. As a child of the sheet
    // it lives as long as they can run and is freed with it.
    form->setParent(sheet);
    // The fields show what the form holds; the lowest rank carries the error while the bounds cross.
    form->tier().subscribe(sheet, [form, ok, kind, lo, hi](const ShopVisTier& tier) {
        ok->setEnabled(form->valid());
        // Starts from the field's present args and replaces just the value and the error, so the
        // label, options and handlers survive. Passing no error clears an earlier one.
        const auto show = [](AppSelectField<qint64>* f, qint64 value, std::optional<QString> error) {
            AppSelectFieldArgs<qint64> a = f->args();
            a.value = value;
            a.errorText = std::move(error);
            f->setArgs(std::move(a));
        };
        const QString error = form->rankError();
        show(kind, tier.type, std::nullopt);
        // The error goes to the lower bound even if the upper one was changed last, so raising hi
        // or lowering lo clears it in the same place.
        show(lo, tier.rankMin, error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        show(hi, tier.rankMax, std::nullopt);
    });
    QObject::connect(ok, &QPushButton::clicked, sheet, [sheet, form] {
        // Checks again at the click, then finishes with a std::any that holds a ShopVisTier. The
        // type asked for in overlayAnswerAs below must be exactly this one, since std::any does
        // not convert.
        if (form->valid()) sheet->finish(std::any(form->tier().get()));
    });
    return overlayAnswerAs<ShopVisTier>(AppFormSheet::open(sheet));
}

ShopVisAccountsView::ShopVisAccountsView(ShopVisAccountsController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shop_vis_accounts_view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shop_vis_acc_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    m_rows = new QVBoxLayout(host);
    m_rows->setSpacing(0);
    AppPageFrame::scroll(host, [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 8, 16, 16) + frame); });
    scroll->setWidget(host);
    column->addWidget(scroll);
    // Rebuilds are driven by the account list; bad() and canRemove() are read anew during each of
    // them.
    controller.accounts().changes(this, [this](const QList<ShopVisAccount>&) { rebuild(); });
    rebuild();
}

void ShopVisAccountsView::rebuild() {
    namespace d = shop_vis_view_detail;
    shopFormClear(m_rows);
    ShopVisAccountsController* c = &m_c;
    for (const ShopVisAccount& a : m_c.accounts().get()) {
        const QString sn = a.sn;
        // The prefix differs from the "shop_vis_acc_" of the main view, so the same account has a
        // different object name on each page.
        const QString key = QStringLiteral("shop_vis_all_") + sn;
        // Without a way to remove, the row has no button at all.
        std::function<void()> remove;
        if (m_c.canRemove()) remove = [c, sn] { c->remove(sn); };
        // Passes true for canEdit because the right to remove is already expressed by the
        // function: when it is empty, ruleRow makes no button that could be switched off.
        m_rows->addWidget(d::accountRow(key, a, m_c.bad().contains(sn), true, std::move(remove)));
    }
    m_rows->addStretch(1);
}

}  // namespace zk
