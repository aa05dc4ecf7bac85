/*
 * Shows the user's service list as swappable pages of tiles with a row of dots below. Changes to
 * the list, the categories, the apps or the feature switches, and a resize that alters the column
 * count, all lead to one deferred rebuild that replaces the pages. The rebuild works out columns
 * first, then paging, then height, and ends by drawing the dots. The current page index survives a
 * rebuild as long as the number of pages stays the same.
 */
#include "features/home/services/ui/home_fav_menu.h"

#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "features/home/services/services_catalog.h"
#include "features/home/services/services_rules.h"
#include "features/home/services/ui/service_tiles.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace home_fav_menu_detail {

// One page dot: a 20-point tap area around a 6-point circle.
class Dot : public TapTarget {
public:
    Dot(bool current, QWidget* parent) : TapTarget(parent), m_current(current) {
        setFixedSize(20, 20);
        // Keeps the dots out of the keyboard focus order.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = presentThemeColor().primary();
        if (!m_current) c.setAlphaF(0.35);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(width() / 2.0, height() / 2.0), 3, 3);
    }

private:
    bool m_current;
};

}  // namespace home_fav_menu_detail

// The catalogue is held by reference and also captured by the tiles' open action, so it must
// outlive the menu.
HomeFavMenu::HomeFavMenu(const ServicesCatalog& apps, std::function<void(const ServiceEntry&)> onLongPress,
                         QWidget* parent, NoticeBadges* notices)
    : QWidget(parent), m_apps(apps), m_onLongPress(std::move(onLongPress)), m_notices(notices) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 4, 16, 8);
    outer->setSpacing(0);
    m_card = new AppFormCard({}, QMargins(0, 4, 0, 4));
    m_card->setObjectName(QStringLiteral("home_fav_menu"));
    outer->addWidget(m_card);
    auto* pagesBox = new QWidget;
    auto* pagesLayout = new QVBoxLayout(pagesBox);
    pagesLayout->setContentsMargins(12, 8, 12, 8);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("home_fav_pages"));
    pagesLayout->addWidget(m_pages);
    m_card->addChild(pagesBox);
    m_dots = new QWidget;
    m_dots->setObjectName(QStringLiteral("home_fav_dots"));
    m_dotRow = new QHBoxLayout(m_dots);
    m_dotRow->setContentsMargins(0, 0, 0, 2);
    m_dotRow->setSpacing(0);
    m_card->addChild(m_dots);

    // Every source goes through schedule, while the first build below runs directly so that the
    // menu has its content once constructed.
    auto again = [this] { schedule(); };
    apps.mine().changes(this, [again](const auto&) { again(); });
    apps.sorts().changes(this, [again](const auto&) { again(); });
    apps.apps().changes(this, [again](const auto&) { again(); });
    FeatureGate::watch(this, again);
    rebuild();
}

// The zero timer fires when control is back in the event loop, so several changes in a row cause
// one rebuild. The flag is cleared before rebuild runs, so a change made during it is scheduled
// again and not lost.
void HomeFavMenu::schedule() {
    if (m_pending) return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        rebuild();
    });
}

// The 56 points are the outer margins, 16 on each side, plus those of the pages box, 12 on each
// side. The rebuild is deferred so that child widgets are not replaced in the middle of a resize.
void HomeFavMenu::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Paddings of the card and the page view: 56 points.
    if (services_rules::favColsFor(KitTextScale::of(this), width() - 56) != m_cols) schedule();
}

void HomeFavMenu::rebuild() {
    const QList<ServiceEntry> entries = m_apps.mineEntries();
    // An empty list takes no room; never shown as a window of its own.
    if (entries.isEmpty())
        hide();
    else if (parentWidget() && isHidden())
        show();
    // Without a width yet, 400 is assumed. At text scale 1 that gives 410 / 74 = 5.5, which is
    // capped at 4 columns.
    const int avail = width() > 0 ? width() - 56 : 400;
    m_cols = services_rules::favColsFor(KitTextScale::of(this), avail);
    const services_rules::FavPaging paging = services_rules::favPaging(int(entries.size()), m_cols);
    // removeWidget neither deletes a page nor changes its parent, so each page is detached and
    // deleted separately. Taking index 0 each time works because the rest move up.
    while (m_pages->count()) {
        QWidget* w = m_pages->widget(0);
        m_pages->removeWidget(w);
        w->setParent(nullptr);
        w->deleteLater();
    }
    const ServicePendingCounts* pending = m_apps.pending();
    const ServicesCatalog* apps = &m_apps;
    const int h = services_rules::tileHeight(KitTextScale::of(this));
    for (int i = 0; i < paging.pages; ++i) {
        // With 10 entries and 8 a page, the first slice has 8 and the second the remaining 2, as
        // mid stops at the end of the list.
        const QList<ServiceEntry> slice = entries.mid(i * paging.perPage, paging.perPage);
        // Stays empty when no handler was given, so the grid receives no long press action at all.
        ServiceGrid::Action longPress;
        if (m_onLongPress) {
            // Mini-app tiles have no long press.
            longPress = [lp = m_onLongPress](const ServiceEntry& e) {
                if (!e.isApp()) lp(e);
            };
        }
        auto* grid = new ServiceGrid(
            QString(), [apps](const ServiceEntry& e) { apps->open(e); },
            longPress, pending);
        grid->setTilePrefix(QStringLiteral("home_fav_"));
        grid->setColumns(m_cols);
        grid->setNotices(m_notices);
        grid->setEntries(slice);
        m_pages->addWidget(grid);
    }
    // The height covers the rows plus a gap of 10 between them: two rows of 82 make 174, one row
    // makes 82. It holds for every page, so a shorter last page does not make the card jump.
    m_pages->setFixedHeight(paging.rows > 0 ? h * paging.rows + (paging.rows - 1) * 10 : 0);
    // Must come before renderDots, which reads the page count stored here. If m_page is now past
    // the end, the index is not applied below and the reset queued by onPages deals with it.
    onPages(paging.pages);
    if (m_page < m_pages->count()) m_pages->setCurrentIndex(m_page);
    renderDots();
}

// An unchanged count keeps the user's page. Otherwise the jump to the first page is deferred,
// because rebuild has yet to set the current index and draw the dots.
void HomeFavMenu::onPages(int count) {
    if (count == m_pageCount) return;
    m_pageCount = count;
    if (m_page == 0) return;
    // Back to the first page once the new pages stand.
    QPointer<HomeFavMenu> guard = this;
    QTimer::singleShot(0, this, [guard] {
        if (!guard || !guard->isVisible()) return;
        guard->m_page = 0;
        guard->m_pages->setCurrentIndex(0);
        guard->renderDots();
    });
}

void HomeFavMenu::goPage(int index) {
    if (index < 0 || index >= m_pages->count()) return;
    m_page = index;
    m_pages->setCurrentIndex(index);
    renderDots();
}

void HomeFavMenu::renderDots() {
    // A tap on a dot gets here through goPage, so the old dots must outlive this call: one of them
    // may still be running its tap handler.
    clearLayoutLater(m_dotRow);
    m_dots->setVisible(m_pageCount > 1);
    if (m_pageCount <= 1) return;
    // Until the deferred reset runs, m_page can lie past the last page; with m_page 2 and 2 pages,
    // dot 1 is lit.
    const int shown = std::min(m_page, m_pageCount - 1);
    m_dotRow->addStretch(1);
    for (int i = 0; i < m_pageCount; ++i) {
        auto* dot = new home_fav_menu_detail::Dot(i == shown, m_dots);
        dot->setObjectName(QStringLiteral("home_fav_dot_") + QString::number(i));
        dot->setOnTap([this, i] { goPage(i); });
        m_dotRow->addWidget(dot);
    }
    m_dotRow->addStretch(1);
    // The spoken page number counts from 1: the first of three pages gives n 1 and m 3.
    m_dots->setAccessibleName(zk::tr(QStringLiteral("home_fav_page"),
                                     {{QStringLiteral("n"), QString::number(shown + 1)},
                                      {QStringLiteral("m"), QString::number(m_pageCount)}}));
}

}  // namespace zk
