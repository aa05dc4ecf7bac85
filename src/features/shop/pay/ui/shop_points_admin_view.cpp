/*
 * Draws the points rules page from the controller's state. The constructor sets up the bar and an
 * area below it, and each state change leads through schedule() to redraw(), which swaps the
 * area's content for a fresh body(). The body is one of three things: a busy logo, a load failure
 * with a retry, or the list of rules with the add button. Taps call reload(), remove() or add() on
 * the controller, and their effect comes back as a state change.
 */
#include "features/shop/pay/ui/shop_points_admin_view.h"

#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_swipe_delete.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// The controller is held by reference and not owned, so it must outlive the view.
ShopPointsAdminView::ShopPointsAdminView(ShopPointsAdminController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_title(zk::tr(QStringLiteral("shoppay_points_admin"))) {
    setObjectName(QStringLiteral("shoppts_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &m_title;
    col->addWidget(new AppbarWidget(std::move(bar), this));
    m_area = new QVBoxLayout;
    m_area->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_area, 1);
    m_c.state().changes(this, [this](const ShopPointsAdminState&) { schedule(); });
    redraw();
}

// Several changes in one turn of the event loop lead to one redraw: the first sets m_pending and
// queues the call, the others return at once. Queuing also lets a handler inside the body finish
// before the redraw clears that body.
void ShopPointsAdminView::schedule() {
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before redraw(), so a change made during the redraw queues another one
            // instead of being lost.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopPointsAdminView::redraw() {
    shopFormClear(m_area);
    m_area->addWidget(body(), 1);
}

// Returns a widget without a parent; redraw() puts it in m_area, whose layout gives it one.
QWidget* ShopPointsAdminView::body() {
    const ShopPointsAdminState& s = m_c.state().get();
    ShopPointsAdminController* c = &m_c;
    // The busy logo is for a load with nothing to show yet. A reload with rules at hand leaves
    // them on screen.
    if (s.loading && s.rules.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* b = new AppLogoBusy(std::move(busy));
        b->setObjectName(QStringLiteral("shoppts_busy"));
        return b;
    }
    // An error takes the place of the list even if rules are held, since this check comes before
    // they are looked at.
    if (s.error) {
        AppLoadFailStateArgs fail;
        fail.error = s.failure;
        fail.message = *s.error;
        fail.onRetry = [c] { c->reload(); };
        fail.retryKey = QStringLiteral("shoppts_retry");
        auto* f = new AppLoadFailState(std::move(fail));
        f->setObjectName(QStringLiteral("shoppts_error"));
        return f;
    }
    QList<QWidget*> children;
    AppNoticeArgs desc;
    desc.icon = AppIcon::info;
    desc.message = zk::tr(QStringLiteral("shoppay_points_admin_desc"));
    auto* notice = new AppNotice(std::move(desc));
    notice->setObjectName(QStringLiteral("shoppts_desc"));
    children << notice;
    children << new AppFormSection(zk::tr(QStringLiteral("shoppay_points_rules")));
    if (s.rules.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::toll, zk::tr(QStringLiteral("shoppay_points_rules_empty")));
        empty->setObjectName(QStringLiteral("shoppts_empty"));
        children << empty;
    } else {
        QList<QWidget*> rows;
        for (int i = 0; i < s.rules.size(); ++i) {
            const ShopPointsRule& rule = s.rules[i];
            const QString n = QString::number(i);
            QLabel* text = shopFormLine(m_c.ruleText(rule), "muted", 2);
            text->setObjectName(QStringLiteral("shoppts_rule_text_") + n);
            QWidget* row = shopFormRow(QStringLiteral("shoppts_rule_row_") + n, AppIcon::toll,
                                       zk::tr(QStringLiteral("shoppay_points_name"), {{QStringLiteral("asset"), rule.asset}}),
                                       QString(), nullptr, {});
            auto* both = new QWidget;
            auto* col = new QVBoxLayout(both);
            col->setContentsMargins(16, 6, 16, 10);
            col->setSpacing(0);
            col->addWidget(row);
            col->addWidget(text);
            AppSwipeDeleteArgs a;
            // The rule is named by its position at drawing time, not by an id. After rule 0 of
            // three is removed, the old rule 1 is at 0, so the rows must be drawn again to carry
            // the right numbers.
            a.onDelete = [c, i] { c->remove(i); };
            a.child = both;
            a.longPress = true;
            auto* swipe = new AppSwipeDelete(std::move(a));
            swipe->setObjectName(QStringLiteral("shoppts_rule_") + n);
            rows << swipe;
        }
        auto* card = new AppFormCard(rows, QMargins(0, 4, 0, 4));
        card->column()->setSpacing(0);
        card->setObjectName(QStringLiteral("shoppts_card"));
        children << card;
    }
    auto* gap = new QWidget;
    gap->setFixedHeight(12);
    children << gap;
    auto* add = new QPushButton;
    add->setObjectName(QStringLiteral("shoppts_add"));
    add->setProperty("variant", QStringLiteral("filled"));
    // While a save runs the button has no text and no click handler, just the spinner, so a second
    // add cannot start from it.
    if (s.saving) {
        add->setEnabled(false);
        auto* spin = new QHBoxLayout(add);
        spin->setContentsMargins(0, 0, 0, 0);
        spin->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    } else {
        add->setText(zk::tr(QStringLiteral("shoppay_points_add")));
        connect(add, &QPushButton::clicked, this, [c] { c->add(); });
    }
    children << add;
    QLabel* totp = shopFormLine(zk::tr(QStringLiteral("shoppay_points_totp")), "muted", 3);
    totp->setObjectName(QStringLiteral("shoppts_totp"));
    children << totp;
    auto* list = new AppFormBody(children);
    list->setObjectName(QStringLiteral("shoppts_list"));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return list;
}

}  // namespace zk
