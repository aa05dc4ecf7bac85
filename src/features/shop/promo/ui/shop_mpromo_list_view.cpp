/*
 * Draws the controller's state as a tab strip over a scrolled column of cards, and sends tab
 * choices, card taps, pulls and scroll distances back to it. The constructor builds the fixed
 * frame once; after that a state change goes through rebuild(), which empties the row column and
 * fills it for the new state. Loading and paging are not decided here: the view reports how far
 * away the end is and leaves the rest to the controller. The view holds the controller by
 * reference, so the controller has to outlive it.
 */
#include "features/shop/promo/ui/shop_mpromo_list_view.h"

#include "core/translator.h"
#include "features/shop/promo/shop_mpromo_list_controller.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/pull_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_mpromo_list_view_detail {

// A tone name other than "success" and "primary", the empty one included, falls back to neutral,
// so a new name from the controller still gives a badge.
BadgeTone toneOf(const QString& tone) {
    if (tone == QLatin1String("success")) return BadgeTone::success;
    if (tone == QLatin1String("primary")) return BadgeTone::primary;
    return BadgeTone::neutral;
}

QLabel* named(QLabel* label, const QString& key) {
    label->setObjectName(key);
    return label;
}

AppAmountText* amount(const QString& text, const QString& key) {
    AmountTextStyle style;
    style.fontSize = 12;
    style.key = key;
    style.selectable = false;
    auto* a = new AppAmountText(text, style);
    a->setObjectName(key);
    return a;
}

// Texts, tones and the card's object name come ready-made from cardOf(); the raw promotion is read
// here only for its id, which makes the child names unique within the list.
QWidget* card(const ShopPromo& promo, std::function<void()> onTap) {
    const ShopMPromoCard c = ShopMPromoListController::cardOf(promo);
    const QString id = promo.promoid;
    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // The name gives way to the badges: it is cut, they are not.
    auto* name = new ElidedLabel(c.name);
    QFont f = KitTextScale::sized(name->font(), 14);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    name->setObjectName(QStringLiteral("shop_promo_name_") + id);
    // Ignored lets the layout shrink the label below its text width; with the stretch of 1 it
    // takes just what the two fixed badges leave over.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(name, 1);
    auto* kind = new AppBadge(c.kindLabel, BadgeTone::neutral);
    kind->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    h->addWidget(kind);
    auto* state = new AppBadge(c.stateLabel, toneOf(c.stateTone));
    state->setObjectName(QStringLiteral("shop_promo_state_") + id);
    state->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    h->addWidget(state);
    QList<QWidget*> rows{head};
    rows << named(shopFormLine(c.rule, "muted", 2), QStringLiteral("shop_promo_rule_") + id);
    rows << named(shopFormLine(c.period, "muted", 2), QStringLiteral("shop_promo_period_") + id);
    // An empty text would still take up a row and its spacing, so the line is left out altogether.
    if (!c.issued.isEmpty()) rows << named(shopFormLine(c.issued, "muted", 1), QStringLiteral("shop_promo_issued_") + id);
    if (c.budgetLine) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("shop_promo_budget_") + id);
        auto* b = new QHBoxLayout(line);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(4);
        b->addWidget(shopFormLine(zk::tr(QStringLiteral("spromo_budget_used")), "muted", 1));
        b->addWidget(amount(c.usedText, QStringLiteral("shop_promo_used_") + id));
        b->addWidget(shopFormLine(QStringLiteral("/"), "muted", 1));
        b->addWidget(amount(c.budgetText, QStringLiteral("shop_promo_budget_amount_") + id));
        b->addStretch(1);
        rows << line;
    }
    auto* tap = new AppTapRow(std::move(onTap));
    tap->setObjectName(c.key);
    auto* box = new QVBoxLayout(tap);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new AppFormCard(rows, QMargins(16, 12, 16, 12)));
    return tap;
}

}  // namespace shop_mpromo_list_view_detail

ShopMPromoListView::ShopMPromoListView(ShopMPromoListController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)) {
    setObjectName(QStringLiteral("shop_promo_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The callbacks below capture this plain pointer by value, because the reference parameter's
    // name ends with the constructor.
    ShopMPromoListController* c = &controller;
    m_tabs = new AppTabStrip(ShopMPromoListController::tabLabels(), controller.state().get().tab, [c](int i) { c->setTab(i); },
                             true, {}, m_time);
    m_tabs->setObjectName(QStringLiteral("shop_promo_tabs"));
    m_tabs->setFixedHeight(AppTabStrip::height(this));
    m_column->addWidget(m_tabs);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("shop_promo_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setSpacing(12);
    // The page frame's margins are added to the list's own: a frame of 20 on the left gives 16 +
    // 20 = 36 there.
    AppPageFrame::scroll(rowsHost, [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 12, 16, 16) + frame); });
    m_scroll->setWidget(rowsHost);
    m_column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { nearEnd(); });
    // A list too short to scroll has no value changes, so the range signal is what reports its
    // end; it also reports again when added rows or a resize move the end.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { nearEnd(); });
    new PullRefresh(m_scroll, [c] { return c->load(false); });

    controller.state().changes(this, [this](const ShopMPromoListState&) { rebuild(); });
    // Draws the state the controller already holds, without waiting for its next change.
    rebuild();
}

void ShopMPromoListView::nearEnd() {
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // The distance still hidden below the viewport: a maximum of 1200 at value 1000 gives 200, and
    // a list that fits gives 0.
    m_c.scrolled(bar->maximum() - bar->value());
}

void ShopMPromoListView::rebuild() {
    namespace d = shop_mpromo_list_view_detail;
    const ShopMPromoListState& s = m_c.state().get();
    if (s.featureOff) {
        // The panel is made once and stays; further changes with the shop off find m_off set and
        // leave the page as it is.
        if (!m_off) {
            m_tabs->hide();
            m_scroll->hide();
            m_off = shopFeatureOffPanel(QStringLiteral("shop_promo_off"));
            m_column->addWidget(m_off, 1);
        }
        return;
    }
    m_tabs->setIndex(s.tab);
    // Rows are made anew for each state, so a row widget must not hold anything that has to
    // survive a change.
    clearLayoutLater(m_rows);
    ShopMPromoListController* c = &m_c;
    const auto retry = [c] { c->reload(); };
    // The logo fills the page only while there is nothing to show; a reload over existing rows
    // keeps them. This is tested before the error, so with both set the logo wins.
    if (s.loading && s.rows.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_time;
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shop_promo_loading"));
        m_rows->addStretch(1);
        m_rows->addWidget(logo, 0, Qt::AlignHCenter);
        m_rows->addStretch(1);
        return;
    }
    if (s.error && s.rows.isEmpty()) {
        AppErrorStateArgs args;
        args.message = *s.error;
        args.onRetry = retry;
        args.retryKey = QStringLiteral("shop_promo_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shop_promo_error"));
        m_rows->addWidget(error);
        m_rows->addStretch(1);
        return;
    }
    // An error with rows present goes above them in its compact form and the cards stay usable.
    // The branch after it is reached only without an error, so the page never calls itself empty
    // after a failed load.
    if (s.error) {
        AppErrorStateArgs args;
        args.message = *s.error;
        args.onRetry = retry;
        args.compact = true;
        args.retryKey = QStringLiteral("shop_promo_retry_inline");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shop_promo_error_inline"));
        m_rows->addWidget(error);
    } else if (s.rows.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::localOffer, zk::tr(QStringLiteral("spromo_m_empty")));
        empty->setObjectName(QStringLiteral("shop_promo_empty"));
        m_rows->addWidget(empty);
    }
    // The promotion is captured by copy: the tap comes long after this loop, when the state's row
    // list may have been replaced.
    for (const ShopPromo& promo : s.rows) m_rows->addWidget(d::card(promo, [c, promo] { c->open(promo); }));
    if (s.loadingMore) {
        auto* more = new AppInlineSpinner(m_time);
        more->setObjectName(QStringLiteral("shop_promo_more"));
        m_rows->addWidget(more, 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading over the
    // page.
    m_rows->addStretch(1);
}

}  // namespace zk
