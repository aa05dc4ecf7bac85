/*
 * Draws the funds page from the controller's state and passes the user's actions back to it. A
 * state change goes through schedule(), which folds a burst into one queued redraw(); that clears
 * the page, has body() build it again and puts the scroll place back. Statement cards can run to
 * hundreds, so they come in batches: stmtSection() makes their column, buildStatements() fills it
 * during a redraw, and growStatements() adds more over later turns as the scroll bar nears its
 * end. These steps share m_stmtWanted, m_stmtBuilt and m_stmtCol.
 */
#include "features/shop/fund/ui/shop_mfund_view.h"

#include "core/text/count_text.h"
#include "features/shop/fund/ui/shop_fund_line_row.h"
#include "models/shop/common/shop_price_text.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/pull_refresh.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_mfund_view_detail {

QWidget* gap(int points) {
    auto* g = new QWidget;
    g->setFixedHeight(points);
    return g;
}

QWidget* named(QWidget* w, const QString& key) {
    w->setObjectName(key);
    return w;
}

QWidget* spinner(const QString& key) {
    auto* box = new QWidget;
    box->setObjectName(key);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 8, 0, 8);
    row->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    return box;
}

// Makes an asset fit for an object name: "a:b" becomes "a_b".
QString assetKey(const QString& asset) { return QString(asset).replace(QLatin1Char(':'), QLatin1Char('_')); }

}  // namespace shop_mfund_view_detail

// The view keeps a reference to the controller, which must outlive it. The first draw happens here
// at once; later ones go through schedule().
ShopMFundView::ShopMFundView(ShopMFundController& controller, ShopMFundViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopm_fund_page"));
    m_area = new QVBoxLayout(this);
    m_area->setContentsMargins(0, 0, 0, 0);
    m_area->setSpacing(0);
    m_c.state().changes(this, [this](const ShopMFundState&) { schedule(); });
    redraw();
}

void ShopMFundView::schedule() {
    // The first change sets m_pending and queues a redraw; others that come before it runs stop
    // here, so three changes in one turn cost one redraw.
    if (std::exchange(m_pending, true)) return;
    // Queued because a change can start in a click on a widget that redraw() removes; the click's
    // handler gets to return first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the draw, so a change made while drawing queues another redraw and
            // isn't lost.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopMFundView::redraw() {
    // Another tab starts again with one batch of cards.
    if (m_c.state().get().tab != m_stmtTab) {
        m_stmtTab = m_c.state().get().tab;
        m_stmtWanted = kStmtBatch;
    }
    // Growing stops before the page is cleared, since the cards it adds belong to the column about
    // to go.
    m_grow.stop();
    m_stmtCol = nullptr;
    // A count left over from the old column would make the new one start past its first cards.
    m_stmtBuilt = 0;
    int scrollAt = 0;
    // The place is read before the clear, which takes the old scroll bar away. The busy, error and
    // feature-off pages have no such body, so after them the place is 0.
    if (auto* old = findChild<AppFormBody*>(QStringLiteral("shopm_fund_body"))) scrollAt = old->verticalScrollBar()->value();
    // Drawn again down the page: every card wanted at once, so the place holds.
    // At its top the cards start below the first screen (under the asset
    // blocks): they come over the turns after.
    m_stmtRedrawUpTo = scrollAt > 0 ? m_stmtWanted : 0;
    // The cards' column is as tall as its rows once it has its width: the
    // place is put back as the body's range changes, until it is first drawn.
    m_restoreAt = scrollAt;
    shopFormClear(m_area);
    m_area->addWidget(body(), 1);
    if (auto* list = findChild<AppFormBody*>(QStringLiteral("shopm_fund_body"))) {
        // Sized now and not at the next layout pass, so the bar has a range before the place is
        // put back.
        list->widget()->adjustSize();
        restorePlace(list->verticalScrollBar());
        // The filter waits for the first paint, which ends the restoring. At place 0 there is
        // nothing to restore and no filter is needed.
        if (m_restoreAt > 0) list->viewport()->installEventFilter(this);
    }
}

// Moves the bar to the wanted place, or as far as its range allows. With 900 wanted and a maximum
// of 600 it stops at 600, but m_restoreAt stays 900, so a later call with a maximum of 1200
// reaches 900. setValue() doesn't emit actionTriggered, so this isn't taken for a move by the
// user.
void ShopMFundView::restorePlace(QScrollBar* bar) {
    if (m_restoreAt > 0) bar->setValue(std::min(m_restoreAt, bar->maximum()));
}

bool ShopMFundView::eventFilter(QObject* watched, QEvent* event) {
    // The range settles over the layout passes before the body is first drawn.
    if (event->type() == QEvent::Paint) {
        // Zero turns restorePlace() off, so range changes after the first paint, such as cards
        // being added, no longer move the page.
        m_restoreAt = 0;
        watched->removeEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
}

// Raises the wanted count, never lowers it, and starts building over later turns unless that is
// already running or nothing is left. With 20 built, 40 wanted and 30 statements the limit is 30,
// so it starts; with 30 built it doesn't. A run under way sees the raised count at its next step.
void ShopMFundView::growStatements(int count) {
    m_stmtWanted = std::max(m_stmtWanted, count);
    if (m_stmtCol && !m_grow.running() && m_stmtBuilt < std::min<int>(m_stmtWanted, int(m_c.state().get().statements.size())))
        m_grow.startWhile([this] { return makeStatement(); }, [this] { placeStatements(); });
}

// Makes one card and returns whether another is due. The card waits in m_stmtMade, outside the
// column, until placeStatements() adds it. The limit is worked out again at each call, so it
// follows a raised m_stmtWanted.
bool ShopMFundView::makeStatement() {
    const QList<ShopFundStatement>& lines = m_c.state().get().statements;
    const int end = std::min(m_stmtWanted, int(lines.size()));
    if (!m_stmtCol || m_stmtBuilt >= end) return false;
    m_stmtMade << stmtCard(lines[m_stmtBuilt], m_stmtBuilt);
    ++m_stmtBuilt;
    return m_stmtBuilt < end;
}

// Hands the waiting cards to the column together. The exchange empties m_stmtMade at the same
// time, so no card is added twice.
void ShopMFundView::placeStatements() {
    if (m_stmtCol && !m_stmtMade.isEmpty()) m_stmtCol->appendRows(std::exchange(m_stmtMade, {}));
}

// Builds cards up to upTo at once, then leaves the rest to growStatements(). With upTo at 0 the
// loop makes none and they all come later; with upTo at the wanted count the column is full before
// redraw() puts the place back.
void ShopMFundView::buildStatements(int upTo) {
    if (!m_stmtCol) return;
    const QList<ShopFundStatement>& lines = m_c.state().get().statements;
    const int end = std::min({upTo, m_stmtWanted, int(lines.size())});
    QList<QWidget*> cards;
    for (; m_stmtBuilt < end; ++m_stmtBuilt) cards << stmtCard(lines[m_stmtBuilt], m_stmtBuilt);
    if (!cards.isEmpty()) m_stmtCol->appendRows(cards);
    growStatements(m_stmtWanted);
}

// Runs on each move or range change of the bar and, close enough to the end, asks for one batch
// more than is built. New cards change the range, which leads back here, so a list too short to
// scroll goes on filling until it is long enough or the statements run out.
void ShopMFundView::nearEnd() {
    auto* list = findChild<AppFormBody*>(QStringLiteral("shopm_fund_body"));
    if (!list || m_stmtBuilt >= m_c.state().get().statements.size()) return;
    const QScrollBar* bar = list->verticalScrollBar();
    // Queued: the range changes inside the body's own layout pass.
    if (bar->maximum() - bar->value() < kNearEnd) growStatements(m_stmtBuilt + kStmtBatch);
}

// The maker in m_parts comes first. Without it the amount is a plain text line that leaves bold
// and color aside, with a dash when there is no amount.
QWidget* ShopMFundView::amount(const std::optional<ShopAmount>& amount, double size, bool bold, QColor color) {
    if (m_parts.amount) return m_parts.amount(amount, size, bold, color, nullptr);
    return shopFormLine(amount ? amount->amount : QStringLiteral("—"), "", 1, size);
}

QWidget* ShopMFundView::amountRow(const QString& key, const QString& label, const std::optional<ShopAmount>& value,
                                  double size, bool bold, QColor color, bool faintLabel) {
    auto* row = new QWidget;
    row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 3, 0, 3);
    line->setSpacing(8);
    // The label takes the spare width, which keeps the amount at the right edge at its own size.
    line->addWidget(shopFormLine(label, faintLabel ? "muted" : "", 1, size), 1);
    line->addWidget(amount(value, size, bold, color), 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

// Picks the page in a fixed order: feature off, first load, failed first load, full page. Once
// there is a summary, loading and error no longer replace the page, so a refresh keeps it on
// screen. The sections below rely on the summary being set.
QWidget* ShopMFundView::body() {
    namespace d = shop_mfund_view_detail;
    const ShopMFundState& s = m_c.state().get();
    ShopMFundController* c = &m_c;
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shop_feature_off"));
    if (!s.summary && s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        return d::named(new AppLogoBusy(std::move(busy)), QStringLiteral("shopm_fund_busy"));
    }
    if (!s.summary) {
        AppErrorStateArgs a;
        a.message = s.error.value_or(zk::tr(QStringLiteral("msg_load_failed")));
        a.onRetry = [c] { c->reload(); };
        a.retryKey = QStringLiteral("shopm_fund_error");
        return d::named(new AppErrorState(std::move(a)), QStringLiteral("shopm_fund_error_state"));
    }
    const ShopFundSummary& summary = *s.summary;
    QList<QWidget*> children;
    children << new AppFormSection(zk::tr(QStringLiteral("shopm_fund_group_points")), true, true);
    children << assetSection(summary, s.statements);
    children << new AppFormSection(zk::tr(QStringLiteral("shopm_fund_group_offplat")));
    children << offplatSection(summary);
    children << new AppFormSection(zk::tr(QStringLiteral("shopm_fund_group_settle")));
    QWidget* settles = shopFormAction(QStringLiteral("shopm_fund_settles"), zk::tr(QStringLiteral("shopm_fund_settles")),
                                      AppIcon::bill, false, [c] { c->openSettles(); });
    children << new AppFormCard({settles}, QMargins(0, 0, 0, 0));
    children << new AppFormSection(zk::tr(QStringLiteral("shopm_fund_group_stmt")));
    children << stmtSection(s);
    if (!s.exports.isEmpty()) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopm_fund_group_exports")));
        children << exportsCard(s);
    }
    children << d::gap(24);
    if (m_c.owner()) {
        auto* ask = new QPushButton(zk::tr(QStringLiteral("shopm_fund_export")));
        ask->setObjectName(QStringLiteral("shopm_fund_export"));
        ask->setProperty("variant", QStringLiteral("filled"));
        connect(ask, &QPushButton::clicked, this, [c] { c->askExport(); });
        children << ask;
    } else {
        children << d::named(shopFormLine(zk::tr(QStringLiteral("shopm_fund_export_owner_only")), "muted", 2),
                             QStringLiteral("shopm_fund_export_owner_only"));
    }
    auto* list = new AppFormBody(children, QMargins(16, 16, 16, 32));
    // redraw() and nearEnd() look the body up by this name, so it has to change in all of these
    // places together.
    list->setObjectName(QStringLiteral("shopm_fund_body"));
    // The gaps between the parts are the page's own.
    if (auto* column = qobject_cast<QVBoxLayout*>(list->widget()->layout())) column->setSpacing(0);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new PullRefresh(list, [c] { return c->load(); });
    QScrollBar* bar = list->verticalScrollBar();
    // The list is the context of these connections, so they end with it when a redraw replaces the
    // body.
    connect(bar, &QScrollBar::valueChanged, list, [this] { nearEnd(); });
    // The place is put back before nearEnd() looks at the bar, so the distance to the end is
    // judged from there and not from the top.
    connect(bar, &QScrollBar::rangeChanged, list, [this, bar] {
        restorePlace(bar);
        nearEnd();
    });
    // Moved by the user: the place is theirs.
    connect(bar, &QScrollBar::actionTriggered, list, [this] { m_restoreAt = 0; });
    return list;
}

// Returns, for each asset, its hold notice, its debt notice and then its card. The notices stand
// outside the card, and without assets an empty state is the whole section.
QList<QWidget*> ShopMFundView::assetSection(const ShopFundSummary& summary, const QList<ShopFundStatement>& statements) {
    namespace d = shop_mfund_view_detail;
    QList<QWidget*> out;
    if (summary.assets.isEmpty()) {
        out << d::named(new AppEmptyState(AppIcon::toll, zk::tr(QStringLiteral("shopm_fund_points_empty"))),
                        QStringLiteral("shopm_fund_points_empty"));
        return out;
    }
    const QColor danger = presentThemeColor().dangerAction();
    for (int i = 0; i < summary.assets.size(); ++i) {
        const ShopFundAsset& asset = summary.assets[i];
        // Names end in the asset's position, not its code: the second asset's card is
        // "shopm_fund_asset_1".
        const QString n = QString::number(i);
        if (i > 0) out << d::gap(16);
        const QList<ShopFundHold> holds = summary.holdsOf(asset.asset);
        if (!holds.isEmpty()) {
            out << appNotice(QStringLiteral("shopm_fund_hold_notice_") + n, ShopMFundController::holdText(holds),
                             NoticeTone::warn)
                       .icon(AppIcon::pause)
                       .make();
            out << d::gap(12);
        }
        if (asset.hasDebt()) {
            out << appNotice(QStringLiteral("shopm_fund_debt_notice_") + n,
                             zk::tr(QStringLiteral("shopm_fund_debt_notice")), NoticeTone::warn)
                       .make();
            out << d::gap(12);
        }
        QList<QWidget*> rows;
        QLabel* name = shopFormLine(ShopMFundController::assetTitle(asset.asset, summary, statements), "muted", 1, 12);
        rows << name;
        // The row's name serves both the object name and the translation key. A row named "x" in
        // the first asset is "shopm_fund_x_0" and reads its label from "shopm_fund_x", so a new
        // row needs a text under that key.
        for (const ShopMFundRow& r : ShopMFundController::assetRows(asset))
            rows << amountRow(QStringLiteral("shopm_fund_") + r.name + QLatin1Char('_') + n,
                              zk::tr(QStringLiteral("shopm_fund_") + r.name), r.amount, 14, r.bold,
                              r.danger ? danger : QColor(), false);
        out << d::named(new AppFormCard(rows, QMargins(16, 12, 16, 12)), QStringLiteral("shopm_fund_asset_") + n);
    }
    return out;
}

// The notice comes before the test for an empty list, so it shows even when there is nothing to
// list.
QList<QWidget*> ShopMFundView::offplatSection(const ShopFundSummary& summary) {
    namespace d = shop_mfund_view_detail;
    QList<QWidget*> out;
    out << appNotice(QStringLiteral("shopm_fund_offplat_notice"), zk::tr(QStringLiteral("shopm_fund_offplat_notice")))
               .make();
    out << d::gap(12);
    if (summary.offPlatform.isEmpty()) {
        out << d::named(new AppEmptyState(AppIcon::payments, zk::tr(QStringLiteral("shopm_fund_offplat_empty"))),
                        QStringLiteral("shopm_fund_offplat_empty"));
        return out;
    }
    QList<QWidget*> rows;
    for (const ShopFundOffplat& o : summary.offPlatform) {
        // Method and asset together tell the rows apart: method 2 with asset "a:b" gives "2_a_b".
        const QString key = QString::number(o.method) + QLatin1Char('_') + d::assetKey(o.asset);
        const std::optional<ShopAmount> unit = ShopMFundController::offplatUnit(o);
        auto* below = new QWidget;
        auto* col = new QVBoxLayout(below);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        col->addWidget(shopFormLine(zk::tr(QStringLiteral("shopm_fund_offplat_30d")), "muted", 1));
        // The tests go from the amount to its value to its size, each needing the one before it. A
        // missing, unreadable or zero refund leaves the line out.
        if (const std::optional<ShopAmount> refunded = shopFundAmount(unit, o.refunded30d);
            refunded && refunded->value() && *refunded->value() > 0) {
            QWidget* line = amountRow(QStringLiteral("shopm_fund_offplat_refunded_") + key,
                                      zk::tr(QStringLiteral("shopm_fund_offplat_refunded")), refunded, 12, false, {}, true);
            col->addWidget(line);
        }
        AppRecordRowArgs a;
        // Without an icon maker the row has no leading widget, and without a unit the maker gets
        // an empty symbol.
        a.leading = m_parts.payIcon ? m_parts.payIcon(o.method, unit ? unit->symbol : QString(), nullptr) : nullptr;
        a.titleText = zk::tr(ShopMFundController::methodKey(o.method));
        a.subtitle = below;
        QWidget* received = amount(shopFundAmount(unit, o.received30d), 14, true, {});
        received->setObjectName(QStringLiteral("shopm_fund_offplat_amt_") + key);
        a.trailing = received;
        a.chevron = false;
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shopm_fund_offplat_") + key);
        rows << row;
    }
    out << d::named(new AppFormCard(rows, QMargins(16, 4, 16, 4)), QStringLiteral("shopm_fund_offplat"));
    return out;
}

// Needs s.summary, which body() has checked. The first spinner, the error and the empty text show
// only while there are no statements; once some are loaded, the cards keep their place whatever
// else is going on.
QList<QWidget*> ShopMFundView::stmtSection(const ShopMFundState& s) {
    namespace d = shop_mfund_view_detail;
    ShopMFundController* c = &m_c;
    QList<QWidget*> out;
    auto* tabs = new AppTabStrip({zk::tr(QStringLiteral("shopm_fund_stmt_day")), zk::tr(QStringLiteral("shopm_fund_stmt_month"))},
                                 s.tab, [c](int i) { c->setTab(i); });
    tabs->setObjectName(QStringLiteral("shopm_fund_stmt_tabs"));
    tabs->setFixedHeight(AppTabStrip::height(this));
    out << tabs;
    if (!s.summary->tz.isEmpty()) {
        out << d::gap(8);
        out << d::named(shopFormLine(zk::tr(QStringLiteral("shopm_fund_tz_note"), {{QStringLiteral("tz"), s.summary->tz}}),
                                     "muted", 2),
                        QStringLiteral("shopm_fund_stmt_tz"));
    }
    out << d::gap(12);
    if (s.statements.isEmpty()) {
        // An empty list that already has a next anchor isn't in its first load. Unless there is an
        // error, it goes on to the empty text and shows its spinner further down, in place of the
        // more button.
        if (s.stmtsLoading && !s.nextAnchor) {
            out << d::spinner(QStringLiteral("shopm_fund_stmt_loading"));
            return out;
        }
        if (s.stmtsError) {
            AppErrorStateArgs a;
            a.message = *s.stmtsError;
            a.onRetry = [c] { c->retryStmts(); };
            a.compact = true;
            a.retryKey = QStringLiteral("shopm_fund_stmt_error");
            out << d::named(new AppErrorState(std::move(a)), QStringLiteral("shopm_fund_stmt_error_state"));
            // Returning here skips the more button, so the error's retry stands alone under the
            // tabs.
            return out;
        }
        out << d::named(new AppEmptyState(AppIcon::article, zk::tr(QStringLiteral("shopm_fund_stmt_empty"))),
                        QStringLiteral("shopm_fund_stmt_empty"));
    } else {
        if (s.truncated) {
            out << appNotice(QStringLiteral("shopm_fund_stmt_truncated"),
                             zk::tr(QStringLiteral("shopm_fund_stmt_truncated")), NoticeTone::warn)
                       .icon(AppIcon::info)
                       .make();
            out << d::gap(12);
        }
        // The column must be set before buildStatements(), which does nothing without one.
        m_stmtCol = new AppRowColumn;
        m_stmtCol->setObjectName(QStringLiteral("shopm_fund_stmt_cards"));
        m_stmtCol->setSpacing(12);
        buildStatements(m_stmtRedrawUpTo);
        out << m_stmtCol;
    }
    if (s.nextAnchor) {
        out << d::gap(12);
        if (s.stmtsLoading) {
            out << d::spinner(QStringLiteral("shopm_fund_stmt_more_busy"));
        } else {
            QWidget* more = shopFormAction(QStringLiteral("shopm_fund_stmt_more"), zk::tr(QStringLiteral("shopm_fund_more")),
                                           AppIcon::arrowDownward, false, [c] { c->more(); });
            out << new AppFormCard({more}, QMargins(0, 0, 0, 0));
        }
    }
    return out;
}

// Lays the card out on three columns: icon, head and badge in the first row, the amounts across
// all three in the second. The middle column stretches, so the head gets the width the icon and
// badge leave. The index goes into the object names, so it must be the statement's place in the
// list.
QWidget* ShopMFundView::stmtCard(const ShopFundStatement& line, int i) {
    const QString n = QString::number(i);
    const std::optional<ShopAmount> unit = ShopMFundController::stmtUnit(line);
    // One grid for the whole card: a page holds hundreds of them, so no widget per row.
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12));
    card->setObjectName(QStringLiteral("shopm_fund_stmt_") + n);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    card->column()->addLayout(grid);
    if (m_parts.payIcon) grid->addWidget(m_parts.payIcon(line.method, unit ? unit->symbol : QString(), nullptr), 0, 0);
    // The period and the method on two lines, cut to leave the badge its room.
    const QString kindText = zk::tr(ShopMFundController::methodKey(line.method)) + QStringLiteral(" · ") +
                             zk::trCount(QStringLiteral("shopm_fund_stmt_orders"), line.orders);
    ShopFundLine period{line.periodText(), {}, 14};
    period.strongLabel = true;
    // With the default pad of 3 on both, the two head lines would stand 6 further apart.
    period.pad = 0;
    ShopFundLine kind{kindText, {}, 12};
    kind.faintLabel = true;
    kind.pad = 0;
    auto* head = new ShopFundLineRow({period, kind});
    head->setObjectName(QStringLiteral("shopm_fund_stmt_head_") + n);
    grid->addWidget(head, 0, 1, Qt::AlignVCenter);
    if (line.offPlatform) {
        auto* badge = new AppBadge(zk::tr(QStringLiteral("shopm_fund_offplat_badge")), BadgeTone::neutral);
        badge->setObjectName(QStringLiteral("shopm_fund_stmt_offplat_") + n);
        badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        grid->addWidget(badge, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Every amount in one widget: paid first, then what is not zero.
    const auto amount = [](const std::optional<ShopAmount>& value) {
        // Gives text and not a widget, since ShopFundLineRow paints strings. A missing amount
        // becomes a dash, so its line still shows.
        return value ? shopAmountDisplay(*value) : QStringLiteral("—");
    };
    QList<ShopFundLine> amounts{ShopFundLine{zk::tr(QStringLiteral("shopm_fund_stmt_paid")), amount(shopFundAmount(unit, line.paid)), 14, true}};
    // stmtRows() decides which further amounts there are, and each name ends a "shopm_fund_stmt_"
    // translation key, so a new one needs its text.
    for (const ShopMFundRow& r : ShopMFundController::stmtRows(line)) {
        ShopFundLine l{zk::tr(QStringLiteral("shopm_fund_stmt_") + r.name), amount(r.amount), 13};
        l.faintLabel = true;
        amounts.append(l);
    }
    auto* lines = new ShopFundLineRow(std::move(amounts));
    lines->setObjectName(QStringLiteral("shopm_fund_stmt_lines_") + n);
    grid->addWidget(lines, 1, 0, 1, 3);
    return card;
}

QWidget* ShopMFundView::exportsCard(const ShopMFundState& s) {
    ShopMFundController* c = &m_c;
    // Read once, so all rows are judged against the same moment.
    const qint64 now = m_c.nowMs();
    QList<QWidget*> rows;
    for (const ShopFundExport& job : s.exports) {
        const ShopMFundExportRow r = ShopMFundController::exportRow(job, now);
        const QString& id = job.exportid;
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        col->addWidget(shopFormLine(r.kind, "", 1, 14));
        if (!r.by.isEmpty()) {
            QLabel* by = shopFormLine(r.by, "muted", 2);
            by->setObjectName(QStringLiteral("shopm_fund_export_by_") + id);
            col->addWidget(by);
        }
        QLabel* range = shopFormLine(r.range, "muted", 2);
        range->setObjectName(QStringLiteral("shopm_fund_export_range_") + id);
        col->addWidget(range);
        QLabel* state = shopFormLine(r.state, "muted", 2);
        state->setObjectName(QStringLiteral("shopm_fund_export_state_") + id);
        col->addWidget(state);
        line->addLayout(col, 1);
        if (r.downloadable) {
            auto* dl = new QPushButton;
            dl->setObjectName(QStringLiteral("shopm_fund_export_dl_") + id);
            dl->setProperty("variant", QStringLiteral("text"));
            // A job whose id is in s.opening gets a disabled button with a spinner and no handler,
            // so it can't be asked for twice meanwhile. The redraw after the id has gone brings
            // the text and the handler back.
            if (s.opening.contains(id)) {
                dl->setEnabled(false);
                auto* spin = new QHBoxLayout(dl);
                spin->setContentsMargins(8, 0, 8, 0);
                spin->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
                // Without text the button needs its width set by hand: 24 covers the two side
                // margins of 8 and leaves 8 over.
                dl->setMinimumWidth(AppInlineSpinner::kSize + 24);
            } else {
                dl->setText(zk::tr(QStringLiteral("shopm_fund_download")));
                // The handler takes its own copy of the id, since the job it refers to lives in a
                // state that may be replaced before the click.
                connect(dl, &QPushButton::clicked, this, [c, id] { c->download(id); });
            }
            line->addWidget(dl, 0, Qt::AlignVCenter);
        }
        rows << row;
    }
    auto* card = new AppFormCard(rows, QMargins(16, 18, 16, 18));
    card->column()->setSpacing(10);
    card->setObjectName(QStringLiteral("shopm_fund_exports"));
    return card;
}

}  // namespace zk
