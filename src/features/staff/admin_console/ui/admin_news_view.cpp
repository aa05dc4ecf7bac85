/*
 * Builds the news moderation page and the preview of one queued article. Free functions assemble
 * the cards of the review list from a ReviewItem; a tap hands the entry to openPreview, while the
 * card's buttons, a swipe and the preview's bar all end in the controller's decide. Swipe and
 * preview also pass a callback that learns whether the entry is gone, to spring the row back or
 * close the preview. Handlers hold the controller as a raw pointer and the entry as a copy, so the
 * controller has to outlive the widgets, but the caller's item need not.
 */
#include "features/staff/admin_console/ui/admin_news_view.h"

#include "core/controller/action_item.h"
#include "core/controller/ui/view_scope.h"
#include "core/feature_gate/feature_gate.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/admin_console/admin_news_controller.h"
#include "features/staff/admin_console/ui/admin_news_swipe_row.h"
#include "features/staff/admin_console/ui/admin_words_view.h"
#include "layout/ui/appbar_widget.h"
#include "locales/lang_table.h"
#include "models/staff/admin/admin_news_rules.h"
#include "page_parts/staff/kit/ui/admin_card.h"
#include "page_parts/staff/kit/ui/admin_paged_list_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantMap>

#include <any>
#include <memory>

namespace zk {

namespace admin_news_view_detail {

// The muting lies in the alpha alone, 200 of 255 on a dark theme and 160 on a light one, so a
// format that drops alpha loses it.
QColor muted(const ThemeColor& tc) {
    QColor c = tc.primary();
    c.setAlpha(tc.isDark() ? 200 : 160);
    return c;
}

// Titles, names and sources go through here, and the plain format makes markup in them show as
// typed. The key becomes the object name; the label has no parent until a layout takes it.
QLabel* text(const QString& value, qreal points, QFont::Weight weight, const QString& key, const QColor& color) {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setText(value);
    l->setFont(KitTextScale::sized(l, points, weight));
    l->setObjectName(key);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// The author's line: the official badge's text, else the name (the sn without one).
QLabel* authorText(const NewsAuthor& author, const QString& key) {
    const QString name = author.official ? zk::tr(QStringLiteral("news_official"))
                                         : (author.name.isEmpty() ? author.sn : author.name);
    return text(name, 13, author.official ? QFont::DemiBold : QFont::Normal, key, muted(presentThemeColor()));
}

QString rgba(QColor c, qreal alpha) {
    c.setAlphaF(float(alpha));
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QLabel* scoreChip(qint64 score, const QString& key) {
    const ThemeColor tc = presentThemeColor();
    const QColor color = QColor::fromRgba(newsScoreRgb(newsScoreTone(score), tc.primary().rgba()));
    QLabel* chip = text(zk::tr(QStringLiteral("admin_score"), {{QStringLiteral("n"), QString::number(score)}}), 11,
                        QFont::DemiBold, key, color);
    chip->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:4px;padding:1px 6px;color:%2;}")
                            .arg(rgba(color, tc.isDark() ? 0.2 : 0.1), color.name()));
    return chip;
}

QString langText(const QString& lang) { return lang.isEmpty() ? QStringLiteral("?") : langNativeName(lang, true); }

QPushButton* langChip(AdminNewsController* c, const ReviewItem& item) {
    const ThemeColor tc = presentThemeColor();
    auto* chip = new QPushButton(plainButtonText(langText(c->langOf(item))));
    chip->setObjectName(QStringLiteral("admin-lang-") + AdminNewsController::keyOf(item));
    chip->setFont(KitTextScale::sized(chip, 11));
    // A translate mark, not a word of one language, says what the chip is.
    chip->setIcon(AppIcons::icon(AppIcon::translate, muted(tc), 12));
    chip->setIconSize(QSize(12, 12));
    chip->setCursor(Qt::PointingHandCursor);
    // HexArgb keeps the alpha of the muted colour; the plain name() would write it as the full
    // primary colour.
    chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:4px;padding:1px 6px;color:%2;}")
                            .arg(rgba(tc.primary(), 0.4), muted(tc).name(QColor::HexArgb)));
    // The pick may be answered after the card is gone, so the answer goes through a guarded
    // pointer.
    QPointer<QPushButton> guard = chip;
    QObject::connect(chip, &QPushButton::clicked, chip, [c, item, guard] {
        c->pickLang(item, [guard](const QString& lang) {
            if (guard) guard->setText(plainButtonText(langText(lang)));
        });
    });
    return chip;
}

// The first video's cover with a play mark, then up to three thumbnails.
QWidget* mediaRow(const NewsReviewMedia& media, const AdminNewsViewParts& parts, const QString& key) {
    auto* row = new QWidget;
    row->setObjectName(key + QStringLiteral("-media"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // Without an image maker the box stays empty but keeps its size. The maker has to return a
    // widget, as its size is set at once. Capturing parts by reference is enough because the
    // lambda is not kept past this call.
    const auto picture = [&parts](const QString& url, QSize box) {
        QWidget* w = parts.image ? parts.image(url, box) : new QWidget;
        w->setFixedSize(box);
        return w;
    };
    if (media.hasVideo) {
        QWidget* cover = picture(media.videoCover, QSize(96, 60));
        cover->setObjectName(key + QStringLiteral("-video"));
        auto* play = new QLabel(QStringLiteral("▶"), cover);
        play->setTextFormat(Qt::PlainText);
        play->setAlignment(Qt::AlignCenter);
        // Works because picture() has already fixed the cover's size: the mark fills 96 by 60 and
        // is centred in it.
        play->setGeometry(cover->rect());
        play->setFont(KitTextScale::sized(play, 20));
        QPalette pp = play->palette();
        QColor white(Qt::white);
        white.setAlphaF(0.7f);
        pp.setColor(QPalette::WindowText, white);
        play->setPalette(pp);
        line->addWidget(cover);
    }
    int i = 0;
    for (const QString& url : media.thumbs) {
        QWidget* thumb = picture(url, QSize(60, 60));
        thumb->setObjectName(key + QStringLiteral("-thumb-") + QString::number(i++));
        line->addWidget(thumb);
    }
    line->addStretch(1);
    return row;
}

// Stacks the head line, title, excerpt, media and decision bar. The optional parts bring their own
// spacing, so a card without excerpt or pictures shows no empty gap.
QWidget* cardBody(AdminNewsController* c, const ReviewItem& item, const AdminNewsViewParts& parts) {
    const ThemeColor tc = presentThemeColor();
    const NewsCard& card = item.detail.card;
    const QString key = QStringLiteral("review-") + card.newsid;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(authorText(card.author, key + QStringLiteral("-author")));
    head->addWidget(scoreChip(item.score, key + QStringLiteral("-score")));
    head->addWidget(langChip(c, item));
    // An article without a publishing time is shown as if published now.
    head->addWidget(text(relativeTime(card.publishedat ? card.publishedat : std::optional<QDateTime>(QDateTime::currentDateTime())),
                         12, QFont::Normal, key + QStringLiteral("-time"), muted(tc)));
    head->addStretch(1);
    col->addLayout(head);
    col->addSpacing(8);
    auto* title = new ClampedLabel(card.title, 2);
    title->setObjectName(key + QStringLiteral("-title"));
    title->setFont(KitTextScale::sized(title, 16, QFont::DemiBold));
    title->setLineHeight(1.4);
    col->addWidget(title);
    const QString excerpt = newsReviewExcerpt(item.detail.blocks);
    if (!excerpt.isEmpty()) {
        col->addSpacing(6);
        auto* ex = new ClampedLabel(excerpt, 3);
        ex->setObjectName(key + QStringLiteral("-excerpt"));
        ex->setFont(KitTextScale::sized(ex, 13));
        ex->setLineHeight(1.55);
        ex->setColor(muted(tc));
        col->addWidget(ex);
    }
    const NewsReviewMedia media = newsReviewMedia(item.detail.blocks, c->newsConfig());
    if (media.hasVideo || !media.thumbs.isEmpty()) {
        col->addSpacing(8);
        col->addWidget(mediaRow(media, parts, key));
    }
    ApproveRejectBarArgs bar;
    // The buttons decide without a callback, unlike the swipe; the copied item keeps the handlers
    // valid after the list's own entry is gone.
    bar.onApprove = [c, item] { c->decide(item, true); };
    bar.onReject = [c, item] { c->decide(item, false); };
    auto* decide = new ApproveRejectBar(std::move(bar));
    decide->approveButton()->setObjectName(key + QStringLiteral("-approve"));
    decide->rejectButton()->setObjectName(key + QStringLiteral("-reject"));
    col->addWidget(decide);
    return box;
}

// Makes one swipe row per entry. Rows may be built after this call has returned, so the maker
// holds copies of parts and preview and not the reference.
QWidget* reviewTab(AdminNewsController* c, const AdminNewsViewParts& parts) {
    AdminPagedListArgs args;
    args.emptyIcon = AppIcon::checkCircle;
    auto* list = new AdminPagedListView(std::move(args));
    list->setObjectName(QStringLiteral("admin_news_review"));
    auto preview = parts.openPreview;
    bindAdminPagedList<ReviewItem>(
        list, c->paged(),
        [c, preview, parts](const ReviewItem& item) -> QWidget* {
            auto* card = new AdminCard(cardBody(c, item, parts), [preview, item] {
                if (preview) preview(item);
            });
            card->setObjectName(QStringLiteral("review-") + item.detail.card.newsid + QStringLiteral("-card"));
            // The swipe passes its done on to decide, so the controller's answer brings the row
            // back or leaves it out. The row takes the plain review key; the card inside adds
            // -card to it.
            auto* row = new AdminNewsSwipeRow(card, [c, item](bool approve, std::function<void(bool)> done) {
                c->decide(item, approve, std::move(done));
            });
            row->setObjectName(QStringLiteral("review-") + item.detail.card.newsid);
            return row;
        },
        &AdminNewsController::keyOf);
    return list;
}

}  // namespace admin_news_view_detail

// parts is copied into the tab makers, since a tab is built on its first selection, when the
// constructor may long have returned. Order matters at the end: the strip is stored before
// select(0), so the first selection reaches it too.
AdminNewsView::AdminNewsView(AdminNewsController& controller, AdminNewsViewParts parts, QWidget* parent)
    : QWidget(parent) {
    namespace d = admin_news_view_detail;
    setObjectName(QStringLiteral("admin_news_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The content moderation page while its unit is on, and posting as the
    // platform's official author through the news editor.
    const auto actionsNow = [] {
        const QColor c = presentThemeColor().primary();
        QList<ActionItem> items;
        if (FeatureGate::isOn(QStringLiteral("unit:ugc")))
            items << ActionItem(AppIcons::icon(AppIcon::forum, c), [] { openRoute(RouteId::adminUgc); },
                                zk::tr(QStringLiteral("admin_ugc")));
        items << ActionItem(
            AppIcons::icon(AppIcon::campaign, c),
            [] { openRoute(RouteId::newsPublish, {}, std::any(QVariantMap{{QStringLiteral("official"), true}})); },
            zk::tr(QStringLiteral("admin_official_post")));
        return items;
    };
    auto actions = std::make_shared<Rx<QList<ActionItem>>>(actionsNow());
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.actions = actions.get();
    auto* appbar = new AppbarWidget(std::move(bar));
    // The empty handler exists for its capture: the app bar holds a raw pointer to the actions,
    // and the connection keeps them alive until the bar is destroyed.
    QObject::connect(appbar, &QObject::destroyed, [actions] {});
    // A gate change swaps the whole list, so the content moderation action comes and goes while
    // the page is open.
    FeatureGate::watch(appbar, [actions, actionsNow] { actions->set(actionsNow()); });
    col->addWidget(appbar);
    // The tabs in order; the reports tab only when a pane is given.
    struct NewsTab {
        QString label;
        std::function<QWidget*(QWidget*)> make;
    };
    auto tabs = std::make_shared<QList<NewsTab>>();
    AdminNewsController* c = &controller;
    tabs->append({zk::tr(QStringLiteral("admin_tab_review")), [c, parts](QWidget*) { return d::reviewTab(c, parts); }});
    // Leaving the pane out moves the words tab from index 2 to 1, so indexes go by this list and
    // not by fixed numbers.
    if (parts.reportsPane) tabs->append({zk::tr(QStringLiteral("admin_tab_reports")), parts.reportsPane});
    tabs->append({zk::tr(QStringLiteral("admin_tab_words")), [c](QWidget*) -> QWidget* { return new AdminWordsTab(c->words()); }});
    QStringList labels;
    for (const NewsTab& t : *tabs) labels << t.label;
    auto* stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("admin_news_tabs"));
    // One slot per tab, in the same order as tabs. Null means not made yet; a tab deleted
    // elsewhere reads as null again and is made anew when selected.
    auto made = std::make_shared<QList<QPointer<QWidget>>>();
    for (qsizetype i = 0; i < tabs->size(); ++i) made->append(nullptr);
    QPointer<QStackedWidget> stackGuard = stack;
    // select needs the strip and the strip needs select, so a shared holder is filled in once the
    // strip exists. Its QPointer owns nothing, which keeps the two from holding each other alive.
    auto strip = std::make_shared<QPointer<AppTabStrip>>();
    auto select = [tabs, made, stackGuard, strip](int index) {
        if (!stackGuard || index < 0 || index >= tabs->size()) return;
        if (!(*made)[index]) {
            QWidget* tab = (*tabs)[index].make(stackGuard);
            (*made)[index] = tab;
            stackGuard->addWidget(tab);
        }
        // Chosen by widget, since the stack is in order of first visit: open tab 0 and then tab 2,
        // and tab 2 sits at stack index 1.
        stackGuard->setCurrentWidget((*made)[index]);
        if (*strip) (*strip)->setIndex(index);
    };
    auto* tabStrip = new AppTabStrip(labels, 0, select);
    *strip = tabStrip;
    col->addWidget(tabStrip);
    col->addWidget(stack, 1);
    select(0);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
}

// Returns a page without a parent, for the caller to place. The article scrolls between the app
// bar and the decision bar, which sit outside the scroll area and stay in view.
QWidget* makeAdminNewsPreview(AdminNewsController& controller, const ReviewItem& item, const AdminNewsViewParts& parts,
                              std::function<void()> close) {
    namespace d = admin_news_view_detail;
    const ThemeColor tc = presentThemeColor();
    const NewsDetail& detail = item.detail;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("admin_news_preview"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto title = std::make_shared<Rx<QString>>(zk::tr(QStringLiteral("admin_preview")));
    AppbarArgs bar;
    bar.title = title.get();
    auto* appbar = new AppbarWidget(std::move(bar));
    // Keeps the title alive for the app bar in the same way as the page's actions.
    QObject::connect(appbar, &QObject::destroyed, [title] {});
    col->addWidget(appbar);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    QLabel* head = d::text(detail.card.title, 20, QFont::Bold, QStringLiteral("preview-title"), tc.primary());
    head->setWordWrap(true);
    head->setTextInteractionFlags(Qt::TextSelectableByMouse);
    head->setContentsMargins(16, 12, 16, 8);
    rows->addWidget(head);
    QLabel* author = d::authorText(detail.card.author, QStringLiteral("preview-author"));
    author->setContentsMargins(16, 0, 16, 8);
    rows->addWidget(author);
    // Without a block maker the preview shows no article text, just title, author and source.
    if (parts.blocks) {
        auto* blocks = new QWidget;
        blocks->setObjectName(QStringLiteral("preview-blocks"));
        auto* b = new QVBoxLayout(blocks);
        b->setContentsMargins(10, 0, 10, 0);  // the block viewer insets its texts by 6 itself
        b->setSpacing(8);
        for (QWidget* w : parts.blocks(blocks, detail.blocks)) b->addWidget(w);
        rows->addWidget(blocks);
    }
    const QString source = newsSourceText(detail);
    if (!source.isEmpty()) {
        const QString url = detail.sourceurl;
        // Only a web address is offered to the browser; anything else stays plain text.
        const bool opens = AdminNewsController::linkOpens(url);
        QLabel* line = d::text(zk::tr(QStringLiteral("news_source"), {{QStringLiteral("s"), source}}), 12, QFont::Normal,
                               QStringLiteral("preview-source"), opens ? tc.link() : d::muted(tc));
        line->setWordWrap(true);
        auto* wrap = new QWidget;
        auto* w = new QVBoxLayout(wrap);
        w->setContentsMargins(16, 12, 16, 24);
        // The label is the same in both cases; a link is also wrapped in a tap target, and its
        // colour follows the same test.
        if (opens) {
            auto* tap = new TapTarget;
            auto* t = new QVBoxLayout(tap);
            t->setContentsMargins(0, 0, 0, 0);
            t->addWidget(line);
            tap->setObjectName(QStringLiteral("preview-source-link"));
            tap->setCursor(Qt::PointingHandCursor);
            AdminNewsController* c = &controller;
            tap->setOnTap([c, url] { c->open(url); });
            w->addWidget(tap);
        } else {
            w->addWidget(line);
        }
        rows->addWidget(wrap);
    }
    rows->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    AdminNewsController* c = &controller;
    // Both buttons go through here. The preview closes only once the entry has left the queue;
    // while it is still there, the page stays open and can be decided again. close may be empty.
    const auto act = [c, item, close](bool approve) {
        c->decide(item, approve, [close](bool gone) {
            if (gone && close) close();
        });
    };
    ApproveRejectBarArgs decide;
    decide.onApprove = [act] { act(true); };
    decide.onReject = [act] { act(false); };
    auto* barWidget = new ApproveRejectBar(std::move(decide));
    barWidget->approveButton()->setObjectName(QStringLiteral("preview-approve"));
    barWidget->rejectButton()->setObjectName(QStringLiteral("preview-reject"));
    auto* foot = new QWidget;
    auto* f = new QVBoxLayout(foot);
    f->setContentsMargins(16, 4, 16, 8);
    f->addWidget(barWidget);
    col->addWidget(foot);
    return page;
}

}  // namespace zk
