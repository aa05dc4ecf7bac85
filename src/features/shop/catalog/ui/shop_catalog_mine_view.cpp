/*
 * Draws the store's catalogue submissions from the controller's state and sends taps back to it.
 * The constructor puts up the app bar and subscribes; after that a state change runs rebuild(),
 * which makes a fresh body, swaps it for the old one in m_column and carries the scroll offset
 * over. block() builds one submission, whose action buttons call the controller. When focusTries
 * in the state moves, bringFocus() runs from the event loop, after the swap. The controller is
 * held by reference, so it must outlive the view.
 */
#include "features/shop/catalog/ui/shop_catalog_mine_view.h"

#include "core/rx.h"
#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_mine_controller.h"
#include "features/shop/catalog/shop_catalog_rules.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/pull_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace shop_catalog_mine_view_detail {

// Maps the rules' tone to the badge widget's tone. There is no default label, so a compiler can
// warn when a new tone is added; until it gets a case, such a tone falls through to neutral.
BadgeTone toneOf(ShopCatalogTone tone) {
    switch (tone) {
        case ShopCatalogTone::primary:
            return BadgeTone::primary;
        case ShopCatalogTone::success:
            return BadgeTone::success;
        case ShopCatalogTone::warn:
            return BadgeTone::warn;
        case ShopCatalogTone::critical:
            return BadgeTone::critical;
        case ShopCatalogTone::neutral:
            break;
    }
    return BadgeTone::neutral;
}

// A block that paints the field-fill colour behind it while it is the focused one.
class Block : public QWidget {
public:
    explicit Block(bool tinted) : m_tinted(tinted) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // An untinted block paints nothing, so the page's own background shows through.
        if (!m_tinted) return;
        QPainter p(this);
        p.fillRect(rect(), presentThemeColor().fieldFill());
    }

private:
    bool m_tinted;
};

}  // namespace shop_catalog_mine_view_detail

ShopCatalogMineView::ShopCatalogMineView(ShopCatalogMineController& controller, ShopCatalogMineViewParts parts,
                                         QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopcat_mine_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("shopcat_mine_title")));
    bar.title = title;
    bar.backAction = m_parts.back;
    auto* appbar = new AppbarWidget(std::move(bar), this);
    // The bar holds a bare pointer to the title, so the title has to live as long as the bar.
    // QObject emits destroyed from its base destructor, after the bar's own members are gone,
    // which makes this the point to free it.
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    m_column->addWidget(appbar);
    controller.state().changes(this, [this](const ShopCatalogMineState&) { rebuild(); });
    // Draws the present state at once, without waiting for the first change.
    rebuild();
}

// Builds the widget for one submission: the record row, then the note if there is one, then the
// allowed actions. The box has no parent until rebuild() adds it to the list's layout. Its object
// name carries the catalogid, and bringFocus() finds the block by that name, so the two must
// change together.
QWidget* ShopCatalogMineView::block(const ShopCatalogMine& entry, bool busy, bool focused) {
    const QString c = entry.item.catalogid;
    ShopCatalogMineController* ctl = &m_c;
    auto* box = new shop_catalog_mine_view_detail::Block(focused);
    box->setObjectName(QStringLiteral("shopcat_mine_block_") + c);
    box->setProperty("focused", focused);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 0, 16, 4);
    col->setSpacing(0);
    AppRecordRowArgs a;
    if (m_parts.cover) {
        QWidget* cover = m_parts.cover(entry.item, nullptr);
        cover->setFixedSize(48, 48);
        a.leading = cover;
    }
    a.titleText = entry.item.title.isEmpty() ? zk::tr(QStringLiteral("shopp_untitled")) : entry.item.title;
    // An entry without a state badge leaves the subtitle unset instead of adding an empty holder.
    if (const std::optional<ShopCatalogBadge> state = shopCatalogStateBadge(entry)) {
        const ShopCatalogBadge badge = *state;
        auto* holder = new QWidget;
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 2, 0, 0);
        auto* b = new AppBadge(zk::tr(badge.textKey), shop_catalog_mine_view_detail::toneOf(badge.tone));
        b->setObjectName(QStringLiteral("shopcat_mine_state_") + c);
        h->addWidget(b);
        // The stretch takes the spare width, so the badge keeps its natural size at the left.
        h->addStretch(1);
        a.subtitle = holder;
    }
    a.chevron = false;
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(QStringLiteral("shopcat_mine_row_") + c);
    col->addWidget(row);
    const QString note = entry.note();
    if (!note.isEmpty()) {
        auto* line = new ElidedLabel(note);
        // The note is shown as plain text, so markup characters in it appear literally.
        line->setTextFormat(Qt::PlainText);
        line->setProperty("textRole", QStringLiteral("danger"));
        line->setFont(KitTextScale::sized(line->font(), 12));
        // Ignored drops the label's width hint, so a long note is elided to the block's width and
        // does not push the list wider than the viewport.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        const QString title = entry.item.title;
        const auto show = m_parts.showNote;
        // The lambda keeps its own copies of the callback and the texts, as the entry reference
        // may be gone by the time of the tap. Without a showNote callback the tap does nothing.
        auto* tap = new AppTapRow([show, title, note] {
            if (show) show(title, note);
        });
        tap->setObjectName(QStringLiteral("shopcat_mine_note_") + c);
        auto* t = new QVBoxLayout(tap);
        t->setContentsMargins(60, 0, 0, 6);
        t->addWidget(line);
        col->addWidget(tap);
    }
    if (entry.canWithdraw) {
        QWidget* w = shopFormAction(
            QStringLiteral("shopcat_mine_withdraw_") + c, zk::tr(QStringLiteral("shopcat_withdraw")), AppIcon::history,
            false, busy ? std::function<void()>() : [ctl, entry] { ctl->withdraw(entry); });
        w->setEnabled(!busy);
        col->addWidget(w);
    }
    // Resubmitting needs a source product as well as the permission; both an empty id and "0"
    // count as having none.
    if (entry.canResubmit && !entry.srcProductid.isEmpty() && entry.srcProductid != QLatin1String("0")) {
        QWidget* w = shopFormAction(
            QStringLiteral("shopcat_mine_resubmit_") + c, zk::tr(QStringLiteral("shopcat_resubmit")), AppIcon::edit,
            true, busy ? std::function<void()>() : [ctl, entry] { ctl->resubmit(entry); });
        w->setEnabled(!busy);
        col->addWidget(w);
    }
    return box;
}

// Replaces the whole body to match the state. The order of the tests matters: feature-off wins
// over everything, and the busy logo and full error appear just when there is no page. A reload or
// failure with a page at hand therefore keeps the list on screen.
void ShopCatalogMineView::rebuild() {
    const ShopCatalogMineState& s = m_c.state().get();
    ShopCatalogMineController* c = &m_c;
    // Read before the swap, while the old scroll area is still there; it is 0 when the previous
    // body was a panel, the logo or the error.
    int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    QWidget* fresh = nullptr;
    QScrollArea* scroll = nullptr;
    if (s.featureOff) {
        fresh = shopFeatureOffPanel(QStringLiteral("shopcat_mine_off"));
    } else if (!s.page && s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_parts.time;
        fresh = new AppLogoBusy(std::move(busy));
        fresh->setObjectName(QStringLiteral("shopcat_mine_loading"));
    } else if (!s.page) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        a.onRetry = [c] { c->reload(); };
        a.retryKey = QStringLiteral("shopcat_mine_retry");
        fresh = new AppErrorState(std::move(a));
        fresh->setObjectName(QStringLiteral("shopcat_mine_error"));
    } else {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 4, 0, 16);
        col->setSpacing(0);
        // A failure with a page already loaded puts a compact error above the old rows.
        if (s.error) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [c] { c->reload(); };
            a.compact = true;
            a.retryKey = QStringLiteral("shopcat_mine_retry_inline");
            auto* e = new AppErrorState(std::move(a));
            e->setObjectName(QStringLiteral("shopcat_mine_error_inline"));
            col->addWidget(e);
        }
        const QList<ShopCatalogMine>& items = s.page->items;
        if (items.isEmpty()) {
            auto* empty = new AppEmptyState(AppIcon::inventory, zk::tr(QStringLiteral("shopcat_mine_empty")));
            empty->setObjectName(QStringLiteral("shopcat_mine_empty"));
            col->addWidget(empty);
        } else {
            content->setObjectName(QStringLiteral("shopcat_mine_list"));
            for (qsizetype i = 0; i < items.size(); ++i) {
                const ShopCatalogMine& e = items.at(i);
                // Dividers go between blocks, not before the first: three submissions get two.
                if (i > 0) col->addWidget(new AppDivider(1, 16, 16));
                col->addWidget(block(e, s.busy.contains(e.item.catalogid), e.item.catalogid == m_c.focus()));
            }
            // A non-empty next means there are further submissions to fetch.
            if (!s.page->next.isEmpty()) {
                AppActionRowArgs a;
                a.label = zk::tr(QStringLiteral("shopp_more"));
                // While a page is being fetched the row stays visible but has no tap action, so it
                // cannot ask for the same page twice.
                if (!s.loadingMore) a.onTap = [c] { c->loadMore(); };
                auto* more = new AppActionRow(std::move(a));
                more->setObjectName(QStringLiteral("shopcat_mine_more"));
                col->addWidget(more);
            }
        }
        // Takes up the spare height, so a short list stays at the top.
        col->addStretch(1);
        scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(content);
        new PullRefresh(scroll, [c] { return c->load(); });
        fresh = scroll;
    }
    if (m_body) {
        replaceInLayout(m_column, m_body, fresh);
    } else {
        m_column->addWidget(fresh, 1);
    }
    // Both branches need the body to stretch, so the factor is set again on the new widget after a
    // replacement.
    m_column->setStretchFactor(fresh, 1);
    m_body = fresh;
    // Null for the bodies that do not scroll; bringFocus() and the next rebuild() test for that.
    m_scroll = scroll;
    if (m_scroll && scrolled > 0) {
        QPointer<QScrollArea> keep = m_scroll;
        // The new area is not laid out yet, and its bar would cut the value to its present range:
        // with a maximum of 0, an offset of 400 would become 0. Waiting one turn of the event loop
        // lets the range grow first.
        QTimer::singleShot(0, m_scroll, [keep, scrolled] {
            if (keep) keep->verticalScrollBar()->setValue(scrolled);
        });
    }
    // focusTries works as a counter: the view remembers the last value it acted on, so other state
    // changes do not scroll the list again.
    if (s.focusTries != m_focusSeen) {
        m_focusSeen = s.focusTries;
        // After the next frame, once the rows have their places.
        QPointer<ShopCatalogMineView> guard = this;
        QTimer::singleShot(0, this, [guard] {
            if (guard) guard->bringFocus();
        });
    }
}

// Scrolls the focused submission into view. It gives up quietly if that was already done, if the
// body does not scroll, if no focus is set, or if the block is not among the loaded rows.
void ShopCatalogMineView::bringFocus() {
    if (m_c.focused() || !m_scroll || m_c.focus().isEmpty()) return;
    QWidget* row = m_scroll->widget()
                       ? m_scroll->widget()->findChild<QWidget*>(QStringLiteral("shopcat_mine_block_") + m_c.focus())
                       : nullptr;
    if (!row) return;
    // Marked after the block was found, so a try that misses it leaves the mark unset and a later
    // one can still succeed.
    m_c.markFocused();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Places the block's top about 30 % down the viewport, within the bar's range. With a viewport
    // 600 high and a block at y 1000 the target is 1000 - 180 = 820, or 700 if that is the
    // maximum; a block at y 100 gives -80, which becomes the minimum. The y is relative to the
    // scrolled content because the block is its direct child.
    const int target = std::clamp(row->y() - int(m_scroll->viewport()->height() * 0.3), bar->minimum(), bar->maximum());
    // The bar is the parent, so a rebuild that deletes the scroll area also ends the animation. No
    // start value is set, so it runs from the current position.
    auto* anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(250);
    anim->setEndValue(target);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace zk
