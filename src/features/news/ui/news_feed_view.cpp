#include "features/news/ui/news_feed_view.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/news/news_feed_controller.h"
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

QWidget* cardRow(const NewsCard& card, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("news_card_") + card.newsid);
    auto* col = new QVBoxLayout(row);
    col->setContentsMargins(16, 10, 16, 10);
    col->setSpacing(4);
    QLabel* title = label(card.title, 15, false, row);
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    col->addWidget(title);
    QStringList meta;
    if (!card.author.name.isEmpty()) meta << card.author.name;
    meta << zk::tr(QStringLiteral("news_likes_n"), {{QStringLiteral("n"), compactCount(card.likes)}});
    meta << zk::tr(QStringLiteral("news_comments_n"), {{QStringLiteral("n"), compactCount(card.comments)}});
    const QString when = relativeTime(card.publishedat);
    if (!when.isEmpty()) meta << when;
    col->addWidget(label(meta.join(QStringLiteral("  ·  ")), 12, true, row));
    return row;
}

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
        m_cards = new QWidget(this);
        m_cardsCol = new QVBoxLayout(m_cards);
        m_cardsCol->setContentsMargins(0, 0, 0, 0);
        m_cardsCol->setSpacing(0);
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
        feed.subIndex().changes(this, [this](int) { buildSubs(); });
        feed.items().subscribe(this, [this](const QList<NewsCard>&) { buildCards(); });
        for (const Rx<bool>* flag : {&feed.loading(), &feed.loadingMore(), &feed.failed(), &feed.noMore()}) {
            flag->changes(this, [this](bool) { updateState(); });
        }
        updateState();
        feed.open();
    }
    ~FeedSections() override {
        if (m_feed) m_feed->leave();
    }

private:
    void buildSubs() {
        for (QWidget* old : m_subs->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            old->hide();
            old->deleteLater();
        }
        const QStringList labels = m_feed->subs().get();
        m_subs->setVisible(!labels.isEmpty());
        if (labels.isEmpty()) return;
        QPointer<NewsFeedController> feed = m_feed;
        auto* strip = new AppTabStrip(labels, m_feed->subIndex().get(), [feed](int i) {
            if (feed) feed->selectSub(i);
        });
        strip->setObjectName(QStringLiteral("news-subs"));
        m_subs->layout()->addWidget(strip);
    }

    void buildCards() {
        const QList<NewsCard>& cards = m_feed->items().get();
        // Appended pages keep the rows already built.
        int keep = 0;
        while (keep < m_shown.size() && keep < cards.size() && m_shown[keep] == cards[keep]) ++keep;
        while (m_cardsCol->count() > keep) {
            QLayoutItem* item = m_cardsCol->takeAt(m_cardsCol->count() - 1);
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        m_shown = m_shown.mid(0, keep);
        for (int i = keep; i < cards.size(); ++i) {
            m_cardsCol->addWidget(cardRow(cards[i], m_cards));
            m_shown << cards[i];
        }
        updateState();
    }

    void updateState() {
        const bool empty = m_feed->items().get().isEmpty();
        QString text;
        if (empty && m_feed->loading().get()) text = zk::tr(QStringLiteral("loading"));
        else if (empty && m_feed->failed().get()) text = zk::tr(QStringLiteral("msg_load_failed"));
        else if (m_feed->loadingMore().get()) text = zk::tr(QStringLiteral("loading"));
        else if (empty) text = zk::tr(QStringLiteral("news_empty"));
        else if (m_feed->noMore().get()) text = zk::tr(QStringLiteral("news_no_more"));
        m_state->setText(text);
        m_state->setVisible(!text.isEmpty());
        m_retry->setVisible(empty && m_feed->failed().get() && !m_feed->loading().get());
    }

    QPointer<NewsFeedController> m_feed;
    QWidget* m_subs = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardsCol = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_retry = nullptr;
    QList<NewsCard> m_shown;
};

}  // namespace news_feed_view_detail

QWidget* makeNewsFeedSections(QWidget* parent, NewsFeedController& feed) {
    return new news_feed_view_detail::FeedSections(parent, feed);
}

QWidget* makeNewsPendingPill(QWidget* parent, NewsFeedController& feed) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("news_pending_pill"));
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* pill = new QPushButton(box);
    pill->setObjectName(QStringLiteral("news_pending_button"));
    pill->setCursor(Qt::PointingHandCursor);
    const ThemeColor& theme = presentThemeColor();
    pill->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:14px;"
                                       "padding:5px 14px;}")
                            .arg(theme.primary().name(), theme.onPrimary().name()));
    row->addStretch(1);
    row->addWidget(pill);
    row->addStretch(1);
    QPointer<NewsFeedController> f = &feed;
    QObject::connect(pill, &QPushButton::clicked, box, [f] {
        if (f) f->applyPending();
    });
    const auto refresh = [box, pill, f] {
        if (!f) return;
        const int pending = f->pendingCount().get();
        const int fresh = f->freshCount().get();
        if (pending > 0) {
            pill->setText(zk::tr(QStringLiteral("news_pending_n"), {{QStringLiteral("n"), QString::number(pending)}}));
        } else if (fresh > 0) {
            pill->setText(zk::tr(QStringLiteral("news_fresh_n"), {{QStringLiteral("n"), QString::number(fresh)}}));
        }
        pill->setEnabled(pending > 0);
        box->setVisible(pending > 0 || fresh > 0);
    };
    feed.pendingCount().changes(box, [refresh](int) { refresh(); });
    feed.freshCount().changes(box, [refresh](int) { refresh(); });
    refresh();
    return box;
}

}  // namespace zk
