/*
 * Builds two widgets on top of a NewsFeedController: a column with sub-tabs, fresh notice, cards,
 * state line and retry button, and a separate pill for pending cards. The controller's observable
 * values call back into these widgets, which then show its current state, while clicks go back as
 * calls such as selectSub, refreshCurrent and applyPending. The column opens the feed as the last
 * step of its construction, once its listeners are in place, and leaves it when destroyed. Both
 * widgets hold the controller through a QPointer, which Qt clears when the controller dies.
 */
#include "features/content/news/ui/news_feed_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/content/news/news_feed_controller.h"
#include "features/content/news/ui/news_card_list.h"
#include "themes/themes.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace news_feed_view_detail {

// Plain text format keeps markup characters in the text literal. The muted flag only sets a
// dynamic property; no colour is chosen here.
QLabel* label(const QString& text, qreal points, bool muted, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    if (muted) l->setProperty("textRole", QStringLiteral("muted"));
    return l;
}

// The parts are created once and then shown or hidden as the feed changes; only the sub-tab strip
// is thrown away and rebuilt.
class FeedSections : public QWidget {
public:
    FeedSections(QWidget* parent, NewsFeedController& feed) : QWidget(parent), m_feed(&feed) {
        setObjectName(QStringLiteral("news_feed"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        m_subs = new QWidget(this);
        m_subs->setLayout(new QHBoxLayout);
        m_subs->layout()->setContentsMargins(0, 0, 0, 0);
        col->addWidget(m_subs);
        m_fresh = label(QString(), 12, false, this);
        m_fresh->setObjectName(QStringLiteral("news_fresh"));
        m_fresh->setAlignment(Qt::AlignCenter);
        col->addWidget(m_fresh, 0, Qt::AlignHCenter);
        m_cards = new NewsCardList(feed, this);
        col->addWidget(m_cards);
        m_state = label(QString(), 13, true, this);
        m_state->setObjectName(QStringLiteral("news_feed_state"));
        m_state->setAlignment(Qt::AlignCenter);
        m_state->setContentsMargins(16, 24, 16, 24);
        col->addWidget(m_state);
        m_retry = new QPushButton(zk::tr(QStringLiteral("retry")), this);
        m_retry->setObjectName(QStringLiteral("news_feed_retry"));
        connect(m_retry, &QPushButton::clicked, this, [this] { m_feed->refreshCurrent(); });
        col->addWidget(m_retry, 0, Qt::AlignHCenter);

        feed.subs().subscribe(this, [this](const QStringList&) { buildSubs(); });
        // The strip takes its selected index at construction, so a new index rebuilds it just as
        // new labels do.
        feed.subIndex().changes(this, [this](int) { buildSubs(); });
        // Cards go in first, then the state line, because an empty or filled list decides which
        // state applies.
        feed.items().subscribe(this, [this](const QList<NewsCard>&) {
            m_cards->setCards(m_feed->items().get());
            updateState();
        });
        feed.freshCount().subscribe(this, [this](int n) {
            m_fresh->setText(zk::trCount(QStringLiteral("news_fresh"), n));
            m_fresh->setVisible(n > 0);
        });
        // An opened article's title turns muted.
        if (const Rx<int>* rev = feed.readRev()) rev->changes(this, [this](int) { m_cards->update(); });
        // The four flags share one handler because the state line depends on their combination,
        // not on one of them.
        for (const Rx<bool>* flag : {&feed.loading(), &feed.loadingMore(), &feed.failed(), &feed.noMore()}) {
            flag->changes(this, [this](bool) { updateState(); });
        }
        // Sets the first state without waiting for a flag to change.
        updateState();
        // Comes last so that whatever the feed publishes while opening reaches the listeners
        // above.
        feed.open();
    }
    // If the controller was destroyed first, the pointer is null and there is nothing to leave.
    ~FeedSections() override {
        if (m_feed) m_feed->leave();
    }

private:
    void buildSubs() {
        // A click on the strip can lead back here through selectSub and subIndex, so the old strip
        // may still be running its callback; deleteLater postpones its end. Hiding it at once
        // takes it out of the layout until then.
        for (QWidget* old : m_subs->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            old->hide();
            old->deleteLater();
        }
        const QStringList labels = m_feed->subs().get();
        // Without labels the container is hidden too, so it takes no height in the column.
        m_subs->setVisible(!labels.isEmpty());
        if (labels.isEmpty()) return;
        QPointer<NewsFeedController> feed = m_feed;
        auto* strip = new AppTabStrip(labels, m_feed->subIndex().get(), [feed](int i) {
            if (feed) feed->selectSub(i);
        });
        strip->setObjectName(QStringLiteral("news-subs-") + m_feed->top().key());
        // Adding to the layout makes the strip a direct child of m_subs, which is how the next
        // rebuild finds it.
        m_subs->layout()->addWidget(strip);
    }

    void updateState() {
        const bool empty = m_feed->items().get().isEmpty();
        const bool loading = m_feed->loading().get();
        // A failure counts only with no cards and no load running. With 20 cards and the failed
        // flag set this is false: the cards stay and no retry button appears.
        const bool failed = empty && !loading && m_feed->failed().get();
        // An empty list under load shows the skeleton alone; the text below stays empty, which
        // hides the state line.
        m_cards->setSkeleton(empty && loading);
        QString text;
        // The object name follows the state: loading and end texts keep this one, failure and the
        // empty feeds get their own.
        QString key = QStringLiteral("news_feed_state");
        if (failed) {
            text = zk::tr(QStringLiteral("news_load_failed"));
            key = QStringLiteral("news_feed_error");
        } else if (empty && !loading) {
            const bool following = m_feed->top().tab == QLatin1String("following");
            text = zk::tr(following ? QStringLiteral("news_following_empty") : QStringLiteral("news_empty_title"));
            key = following ? QStringLiteral("news_following_empty") : QStringLiteral("news_feed_empty");
        } else if (!empty && m_feed->loadingMore().get()) {
            // Loading more is tested before the end of the list, so it wins when both flags are
            // set.
            text = zk::tr(QStringLiteral("loading"));
        } else if (!empty && m_feed->noMore().get()) {
            text = zk::tr(QStringLiteral("news_no_more"));
        }
        m_state->setObjectName(key);
        m_state->setText(text);
        m_state->setVisible(!text.isEmpty());
        m_retry->setVisible(failed);
    }

    QPointer<NewsFeedController> m_feed;
    QWidget* m_subs = nullptr;
    QLabel* m_fresh = nullptr;
    NewsCardList* m_cards = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_retry = nullptr;
};

}  // namespace news_feed_view_detail

QWidget* makeNewsFeedSections(QWidget* parent, NewsFeedController& feed) {
    return new news_feed_view_detail::FeedSections(parent, feed);
}

// Returns the surrounding box, not the button; visibility is switched on the box, so the whole row
// vanishes when nothing is pending.
QWidget* makeNewsPendingPill(QWidget* parent, NewsFeedController& feed) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("news_pending_pill"));
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* pill = new QPushButton(box);
    pill->setObjectName(QStringLiteral("news_fresh_pending"));
    pill->setCursor(Qt::PointingHandCursor);
    // The colours are read once, here, and written into the style sheet as fixed values.
    const ThemeColor& theme = presentThemeColor();
    QColor tint = theme.primary();
    tint.setAlphaF(theme.isDark() ? 0.22 : 0.10);
    // QColor::name() drops the alpha, so the tint is blended into this surface beforehand. In the
    // light theme a tint with red 0 at alpha 0.10 over white gives 1 + (0 - 1) * 0.10, about 0.9.
    const QColor surface = theme.isDark() ? QColor(0x2c, 0x2c, 0x2c) : QColor(Qt::white);
    // The tint over the raised surface, as one colour.
    const QColor fill = QColor::fromRgbF(surface.redF() + (tint.redF() - surface.redF()) * tint.alphaF(),
                                         surface.greenF() + (tint.greenF() - surface.greenF()) * tint.alphaF(),
                                         surface.blueF() + (tint.blueF() - surface.blueF()) * tint.alphaF());
    pill->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:16px;"
                                       "padding:6px 16px;font-weight:600;}")
                            .arg(fill.name(), theme.primary().name(), theme.divider().name()));
    // Equal stretches on both sides keep the pill centred at its own width.
    row->addStretch(1);
    row->addWidget(pill);
    row->addStretch(1);
    QPointer<NewsFeedController> f = &feed;
    QObject::connect(pill, &QPushButton::clicked, box, [f] {
        if (f) f->applyPending();
    });
    // Captures by value because it is called long after this function has returned.
    const auto refresh = [box, pill, f] {
        if (!f) return;
        const int pending = f->pendingCount().get();
        pill->setText(zk::trCount(QStringLiteral("news_fresh_pending"), pending));
        box->setVisible(pending > 0);
    };
    feed.pendingCount().changes(box, [refresh](int) { refresh(); });
    // Applies the present count at once, so a pill built with 0 pending starts hidden.
    refresh();
    return box;
}

}  // namespace zk
