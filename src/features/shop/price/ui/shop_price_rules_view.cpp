/*
 * Shows the store's price rules in the order the state holds them and passes opening, adding and
 * reloading to the controller. A state change reaches schedule(), which queues one redraw(); that
 * empties the column and puts in a new body(), with one row() per rule. The view keeps no copy of
 * the rules outside its tap handlers, so what is on screen is what the state held at the last
 * draw.
 */
#include "features/shop/price/ui/shop_price_rules_view.h"

#include "core/translator.h"
#include "features/shop/price/ui/shop_price_rule_rows.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/wrap_layout.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

// The constructor starts no load: it draws the state as it stands and then follows the changes.
ShopPriceRuleView::ShopPriceRuleView(ShopPriceRulesController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopr_rules_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopPriceRulesState&) { schedule(); });
    redraw();
}

// Later changes return early while a draw is pending, and that draw reads the newest state.
// Queuing also lets the handler that caused the change finish before its row is taken down.
void ShopPriceRuleView::schedule() {
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before drawing, so a change raised by the draw itself is queued again.
        m_pending = false;
        redraw();
    }, Qt::QueuedConnection);
}

void ShopPriceRuleView::redraw() {
    // Taken before the old body goes; 0 if the page had no form body.
    int scrollAt = 0;
    if (auto* b = findChild<AppFormBody*>()) scrollAt = b->verticalScrollBar()->value();
    // A row may be clearing itself from its own click: it leaves the tree now, memory later.
    clearLayoutLater(m_column);
    m_column->addWidget(body(), 1);
    // Sizing the content first gives the scroll bar its range; without it the offset would be
    // clamped to a range that is still too short.
    if (auto* b = findChild<AppFormBody*>()) {
        b->widget()->adjustSize();
        b->verticalScrollBar()->setValue(scrollAt);
    }
}

QWidget* ShopPriceRuleView::body() {
    const ShopPriceRulesState& s = m_c.state().get();
    if (s.off) return shopFeatureOffPanel(QStringLiteral("shopr_rules_feature_off"), this);
    // An error page appears only when no rules are held, so a failed refresh leaves the present
    // list in place. Rules that are loaded but empty are a different case: they pass both tests
    // and get the empty text in the card below.
    if (!s.rules && s.failed) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        auto* error = new AppErrorState(std::move(e), this);
        error->setObjectName(QStringLiteral("shopr_rules_error"));
        return error;
    }
    if (!s.rules) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* b = new AppLogoBusy(std::move(busy), this);
        b->setObjectName(QStringLiteral("shopr_rules_busy"));
        return b;
    }
    QList<QWidget*> children;
    AppNoticeArgs hint;
    hint.icon = AppIcon::info;
    hint.message = zk::tr(QStringLiteral("shopr_rules_order_hint"));
    hint.valueKey = QStringLiteral("shopr_rules_hint");
    auto* notice = new AppNotice(std::move(hint));
    notice->setObjectName(QStringLiteral("shopr_rules_hint"));
    children << notice;
    children << new AppFormSection(zk::tr(QStringLiteral("shopr_rules_n"), {{QStringLiteral("n"), QString::number(s.rules->size())}}));
    QList<QWidget*> rows;
    if (s.rules->isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::localOffer, zk::tr(QStringLiteral("shopr_rules_empty")));
        empty->setObjectName(QStringLiteral("shopr_rules_empty"));
        rows << empty;
    }
    for (int i = 0; i < s.rules->size(); ++i) {
        if (i > 0) rows << new AppDivider;
        rows << row(s.rules->at(i));
    }
    // Drawn even under the empty text, so the add row is always set apart. Three rules make three
    // dividers in all: two between them and this one.
    rows << new AppDivider;
    QWidget* add = shopRuleAction(QStringLiteral("shopr_rule_add"), zk::tr(QStringLiteral("shopr_rule_add")), AppIcon::plus, true,
                                  [this] { m_c.add(); });
    add->setEnabled(m_c.canAdd());
    rows << add;
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("shopr_rules_card"));
    children << card;
    auto* form = new AppFormBody(children);
    // Captures the controller alone, which therefore has to outlive the form.
    ShopPriceRulesController* c = &m_c;
    new PullRefresh(form, [c] { return c->load(); });
    return form;
}

// The texts come ready from lineOf(); this only lays them out as title, badges and summary.
QWidget* ShopPriceRuleView::row(const ShopPriceRule& rule) {
    const ShopPriceRuleRow r = m_c.lineOf(rule);
    auto* texts = new QWidget;
    auto* col = new QVBoxLayout(texts);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(shopRuleLine(r.title, "", 1, 14));
    // The badge strip is made only if at least one badge goes in, as an empty one would still add
    // the column's spacing between title and summary.
    if (!r.excl.isEmpty() || r.stop || r.off) {
        auto* badges = new QWidget;
        auto* wrap = new WrapLayout(badges, 6, 4);
        if (!r.excl.isEmpty()) {
            auto* b = new AppBadge(r.excl, BadgeTone::neutral);
            b->setObjectName(QStringLiteral("shopr_rule_excl_") + rule.ruleid);
            wrap->addWidget(b);
        }
        if (r.stop) {
            auto* b = new AppBadge(zk::tr(QStringLiteral("shopr_stop")), BadgeTone::primary);
            b->setObjectName(QStringLiteral("shopr_rule_stop_") + rule.ruleid);
            wrap->addWidget(b);
        }
        if (r.off) {
            auto* b = new AppBadge(zk::tr(QStringLiteral("shopr_off")), BadgeTone::neutral);
            b->setObjectName(QStringLiteral("shopr_rule_off_") + rule.ruleid);
            wrap->addWidget(b);
        }
        col->addWidget(badges);
    }
    QLabel* sum = shopRuleLine(r.summary, "muted", 2);
    sum->setObjectName(QStringLiteral("shopr_rule_sum_") + rule.ruleid);
    col->addWidget(sum);
    AppRecordRowArgs a;
    a.title = texts;
    a.chevron = true;
    // Holds a copy of the rule, because the reference points into the state, which may have been
    // replaced by the time of the tap.
    a.onTap = [this, rule] { m_c.open(rule); };
    auto* w = new AppRecordRow(std::move(a));
    // The row's name is the key from lineOf(), while the badges and the summary build theirs from
    // the rule's id.
    w->setObjectName(r.key);
    return w;
}

}  // namespace zk
