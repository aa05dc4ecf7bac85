/*
 * Builds the fixed parts of the author page once, an app bar over a row list with an empty header
 * container, and then refills that container and the rows in rebuild(). A change of the
 * controller's revision, of the read marks or of the list's width leads there. The page's state
 * lives in the controller, so widgets are thrown away and made anew from it, not updated in place.
 * Taps, scrolling, pull to refresh and the header's buttons go straight to the controller, and the
 * view follows when its revision changes.
 */
#include "features/content/news/ui/news_author_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/content/news/news_author_controller.h"
#include "features/content/news/news_open.h"
#include "features/content/news/ui/news_row_list.h"
#include "layout/ui/appbar_widget.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/visibility_gate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace news_author_view_detail {

// The avatar of the header: an official author's verified mark on a tinted
// circle, else the name's first letter on the avatar colour.
class Avatar : public QWidget {
public:
    // The fixed size is the circle's bounding square, so the radius also sets the space taken in a
    // layout: the header's 28 gives 56 by 56, with the mark or the letter at size 28.
    Avatar(NewsAuthor author, int radius, QWidget* parent)
        : QWidget(parent), m_author(std::move(author)), m_radius(radius) {
        setFixedSize(2 * radius, 2 * radius);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColor& theme = presentThemeColor();
        const QRect box = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(theme.avatarBg());
        p.drawEllipse(box);
        if (m_author.official) {
            const int icon = m_radius;
            // QRect::center() rounds towards the top left when the side is even, hence the extra
            // point. For a box of 56 the centre is 27; 27 - 14 + 1 = 14, which leaves 14 pixels on
            // both sides of an icon of 28.
            p.drawPixmap(box.center() - QPoint(icon / 2, icon / 2) + QPoint(1, 1),
                         AppIcons::pixmap(AppIcon::verifiedUserFilled, theme.primary(), icon, devicePixelRatioF()));
            return;
        }
        QFont f = font();
        f.setPixelSize(std::max(8, m_radius));
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(theme.onPrimary());
        // Without a name the sn stands in, as in the header's label; with neither, the circle
        // stays blank.
        const QString name = m_author.name.isEmpty() ? m_author.sn : m_author.name;
        p.drawText(box, Qt::AlignCenter, name.left(1).toUpper());
    }

private:
    NewsAuthor m_author;
    int m_radius;
};

// The order matters: a running load hides the failure of the one before it, and a failure hides
// the end mark. The text is empty while more pages may follow and nothing is under way.
QString footerText(const NewsAuthorController& c) {
    if (c.loadingMore().get()) return zk::tr(QStringLiteral("loading"));
    if (c.moreFailed().get()) return zk::tr(QStringLiteral("news_load_failed"));
    return c.noMore().get() ? zk::tr(QStringLiteral("news_no_more")) : QString();
}

}  // namespace news_author_view_detail

NewsAuthorView::NewsAuthorView(NewsAuthorController& controller, NewsViewDeps deps, QWidget* parent)
    : QWidget(parent), m_c(controller), m_deps(std::move(deps)) {
    namespace d = news_author_view_detail;
    setObjectName(QStringLiteral("news_author_view"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    column->addWidget(new AppbarWidget(std::move(bar), content));
    m_list = new NewsRowList(content);
    m_list->setObjectName(QStringLiteral("news_author_list"));
    m_header = new QWidget;
    m_headerBox = new QVBoxLayout(m_header);
    m_headerBox->setContentsMargins(0, 0, 0, 0);
    m_headerBox->setSpacing(0);
    m_list->setHeader(m_header);
    column->addWidget(m_list, 1);
    NewsAuthorController* c = &controller;
    m_list->setPictures({controller.config(), m_deps.thumbs});
    // The list's callbacks hold a QPointer, so a tap or a scroll that arrives after the controller
    // is destroyed does nothing.
    QPointer<NewsAuthorController> guard = c;
    m_list->onTap = [guard](const NewsRow& row) {
        if (row.kind == NewsRow::Kind::card && guard) guard->openArticle(row.card.newsid);
        // The footer reacts to a tap only as a retry, when rebuild() has flagged it as an error.
        if (row.kind == NewsRow::Kind::footer && row.footerError && guard) guard->loadMore();
    };
    m_list->onScrolled = [guard](int offset, int remaining) {
        if (!guard) return;
        guard->onScroll(offset);
        // The next page is asked for 400 before the end, ahead of the reader. This runs at each
        // scroll step inside that distance, so loadMore() is called many times over for one page.
        if (remaining < 400) guard->loadMore();
    };
    new PullRefresh(m_list, [c] { return c->reload(); });
    auto* gate = new VisibilityGate(content, {}, [guard] {
        if (guard) guard->onShown();
    });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, gate, this));
    controller.revision().changes(this, [this](int) { rebuild(); });
    // The header lays its columns and buttons out by the list's width.
    m_list->viewport()->installEventFilter(this);
    // Rows carry their read flag as a copy, so a changed mark shows only after the rows are made
    // again. The controller may have no such counter, hence the null test.
    if (const Rx<int>* read = controller.readRev()) read->changes(this, [this](int) { rebuild(); });
    if (const Rx<NewsConfig>* config = controller.configRx()) {
        // A new config only changes how pictures are fetched, so the rows stay as they are.
        config->changes(this, [this](const NewsConfig& cfg) { m_list->setPictures({cfg, m_deps.thumbs}); });
    }
    // This first build may run before the viewport has its final width; a resize to another width
    // then builds again through eventFilter().
    rebuild();
}

bool NewsAuthorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        const int width = m_list->viewport()->width();
        // A change of height alone needs no new layout. The width is stored before rebuild(), so a
        // resize to the same width during the rebuild does not start another one. The event is
        // still passed on below.
        if (width != m_laidOutWidth) {
            m_laidOutWidth = width;
            rebuild();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* NewsAuthorView::headerCard(QWidget* parent) {
    const NewsAuthor a = m_c.author().get();
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), parent);
    card->setObjectName(QStringLiteral("news_author_header"));
    auto* top = new QWidget(card);
    m_laidOutWidth = m_list->viewport()->width();
    // 32 is the 16 of padding that rebuild() puts on each side of the card. The 68 below is the
    // avatar's 56 plus the spacing of 12. A viewport of 360 gives 328 here and 260 for the names,
    // which must hold four times points(20), or the names go under the avatar; large text
    // therefore stacks sooner.
    const int available = std::max(0, m_laidOutWidth - 32);
    const bool side = available - 68 >= 4 * KitTextScale::points(20);
    QBoxLayout* topBox = side ? static_cast<QBoxLayout*>(new QHBoxLayout(top)) : new QVBoxLayout(top);
    topBox->setContentsMargins(0, 0, 0, 0);
    topBox->setSpacing(12);
    auto* avatar = new news_author_view_detail::Avatar(a, 28, top);
    topBox->addWidget(avatar, 0, side ? Qt::AlignVCenter : Qt::AlignLeft);
    auto* names = new QWidget(top);
    auto* namesBox = new QVBoxLayout(names);
    namesBox->setContentsMargins(0, 0, 0, 0);
    namesBox->setSpacing(4);
    // An official author is shown by the badge alone; the name is left out here, just as the
    // avatar leaves out the letter.
    if (a.official) {
        namesBox->addWidget(
            new AppBadge(zk::tr(QStringLiteral("news_official")), BadgeTone::primary, std::nullopt, names), 0,
            Qt::AlignLeft);
    } else {
        auto* row = new QWidget(names);
        auto* rowBox = new QHBoxLayout(row);
        rowBox->setContentsMargins(0, 0, 0, 0);
        rowBox->setSpacing(4);
        auto* name = new QLabel(a.name.isEmpty() ? a.sn : a.name, row);
        // QLabel guesses the format by default, and a name that contains tags would be drawn as
        // markup.
        name->setTextFormat(Qt::PlainText);
        name->setObjectName(QStringLiteral("news_author_name"));
        QFont f = KitTextScale::sized(name->font(), 20);
        f.setWeight(QFont::Bold);
        name->setFont(f);
        rowBox->addWidget(name);
        if (a.badge) {
            auto* badge = new QLabel(row);
            badge->setPixmap(
                AppIcons::pixmap(AppIcon::verifiedUserFilled, presentThemeColor().primary(), 20, devicePixelRatioF()));
            badge->setToolTip(zk::tr(QStringLiteral("news_badge")));
            badge->setAccessibleName(zk::tr(QStringLiteral("news_badge")));
            rowBox->addWidget(badge);
        }
        rowBox->addStretch(1);
        namesBox->addWidget(row);
    }
    // Before the first load, or for an author who was not found, there is no count to show, so the
    // line is left out rather than showing a zero.
    if (m_c.loaded().get() && !m_c.missing().get()) {
        auto* followers = new QLabel(
            zk::trCountOf(QStringLiteral("news_followers"), {{QStringLiteral("n"), compactCount(m_c.followers().get())}}),
            names);
        followers->setTextFormat(Qt::PlainText);
        followers->setObjectName(QStringLiteral("news_author_followers"));
        followers->setFont(KitTextScale::sized(followers->font(), 12));
        QPalette pal = followers->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().soft());
        followers->setPalette(pal);
        namesBox->addWidget(followers);
    }
    topBox->addWidget(names, 1);
    card->addChild(top);

    NewsAuthorController* c = &m_c;
    QPushButton* follow = nullptr;
    QPushButton* tip = nullptr;
    const ThemeColor& theme = presentThemeColor();
    if (m_c.canFollow()) {
        const bool on = m_c.following().get();
        follow = new QPushButton(
            AppIcons::icon(on ? AppIcon::check : AppIcon::plus, on ? theme.primary() : theme.onPrimary()),
            zk::tr(on ? QStringLiteral("news_followed") : QStringLiteral("news_follow")), card);
        follow->setObjectName(QStringLiteral("news_author_follow"));
        follow->setProperty("variant", on ? QStringLiteral("outlined") : QStringLiteral("filled"));
        connect(follow, &QPushButton::clicked, this, [c] { c->toggleFollow(); });
    }
    if (m_c.canTip()) {
        // Only one button is filled. Tip takes that role when follow is absent, and its icon
        // colour must change along with the variant to stay visible on the background.
        tip = new QPushButton(AppIcons::icon(AppIcon::payments, follow ? theme.primary() : theme.onPrimary()),
                              zk::tr(QStringLiteral("news_author_tip")), card);
        tip->setObjectName(QStringLiteral("news_author_tip"));
        tip->setProperty("variant", follow ? QStringLiteral("outlined") : QStringLiteral("filled"));
        connect(tip, &QPushButton::clicked, this, [c] { c->tip(); });
    }
    if (follow || tip) {
        auto* buttons = new QWidget(card);
        // The 32 is taken off for the card's own margins and 12 for the gap between the buttons.
        // With 328 available each button gets (328 - 32 - 12) / 2 = 142, so they stack once three
        // times points(14) exceeds 68. A single button has the full width and needs no test.
        const bool stack = follow && tip && (available - 32 - 12) / 2 < 74 + 3 * KitTextScale::points(14);
        QBoxLayout* b = stack ? static_cast<QBoxLayout*>(new QVBoxLayout(buttons)) : new QHBoxLayout(buttons);
        b->setContentsMargins(0, 16, 0, 0);
        b->setSpacing(12);
        if (follow) b->addWidget(follow, 1);
        if (tip) b->addWidget(tip, 1);
        card->addChild(buttons);
    }
    return card;
}

void NewsAuthorView::rebuild() {
    namespace d = news_author_view_detail;
    // A click on follow can lead here while that button is still handling the click, so the old
    // widgets must not be destroyed on the spot.
    clearLayoutLater(m_headerBox);
    auto* pad = new QWidget(m_header);
    auto* padBox = new QVBoxLayout(pad);
    padBox->setContentsMargins(16, 12, 16, 8);
    padBox->addWidget(headerCard(pad));
    m_headerBox->addWidget(pad);
    const QList<NewsCard>& items = m_c.items().get();
    NewsAuthorController* c = &m_c;
    // Loading, failure and emptiness take the place of articles only when there are none. A reload
    // that runs or fails over a filled list leaves the articles on screen.
    if (items.isEmpty()) {
        QWidget* state = nullptr;
        if (m_c.loading().get()) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.time = m_deps.time;
            state = new AppLogoBusy(std::move(busy), m_header);
            state->setObjectName(QStringLiteral("news_author_loading"));
        } else if (m_c.failed().get()) {
            AppErrorStateArgs args;
            args.message = zk::tr(QStringLiteral("news_load_failed"));
            args.onRetry = [c] { c->load(); };
            state = new AppErrorState(std::move(args), m_header);
            state->setObjectName(QStringLiteral("news_author_error"));
        } else {
            state = new AppEmptyState(AppIcon::article, zk::tr(QStringLiteral("news_author_empty")), m_header);
            state->setObjectName(QStringLiteral("news_author_empty"));
        }
        m_headerBox->addSpacing(24);
        m_headerBox->addWidget(state, 0, Qt::AlignHCenter);
        m_headerBox->addSpacing(24);
    }
    QList<NewsRow> rows;
    for (const NewsCard& card : items) {
        NewsRow r;
        r.kind = NewsRow::Kind::card;
        r.card = card;
        r.read = m_c.isRead(card.newsid);
        r.key = QStringLiteral("news_author_card_") + card.newsid;
        rows << r;
    }
    if (!items.isEmpty()) {
        NewsRow footer;
        footer.kind = NewsRow::Kind::footer;
        footer.footer = d::footerText(m_c);
        footer.footerBusy = m_c.loadingMore().get();
        // The failure flag may still be set while a retry runs. Leaving it out while busy keeps a
        // second tap from calling loadMore() again and gives the row its normal key.
        footer.footerError = m_c.moreFailed().get() && !footer.footerBusy;
        footer.key =
            footer.footerError ? QStringLiteral("news_author_page_error") : QStringLiteral("news_author_footer");
        rows << footer;
    }
    m_list->setRows(rows);
    m_header->adjustSize();
    m_list->viewport()->update();
}

}  // namespace zk
