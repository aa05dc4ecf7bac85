/*
 * Builds the article page as one column of app bar, body and action bar, along with the sheets for
 * further actions and for the owner's user-content switches. The controller's observable values
 * drive it: a change to the article, its failure flag or its translation replaces the whole body
 * through rebuild(), while a change to a count updates the labels in place. body() chooses between
 * error, loading and article and records the labels that refreshCounts() fills afterwards, so each
 * rebuild ends with a refresh. The controller is held by reference and must outlive the view.
 */
#include "features/content/news/detail/ui/news_detail_view.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/content/news/detail/news_detail_controller.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_translate_bar.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zk {

namespace news_detail_view_detail {

QString t(const char* key, const QMap<QString, QString>& params = {}) {
    return zk::trCountOf(QString::fromLatin1(key), params);
}

// Plain text is forced because titles, names and notes are data: QLabel's default auto-detection
// would render a string containing HTML tags as rich text. A null role leaves the textRole
// property unset. Wrapping is switched off for one-line texts such as the counts and the author
// row.
QLabel* text(const QString& s, int size, const char* role = nullptr, bool wrap = true) {
    auto* l = new QLabel(s);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    l->setFont(KitTextScale::sized(l->font(), size));
    if (role) l->setProperty("textRole", QString::fromLatin1(role));
    return l;
}

// A notice padded as the page pads them: 16 at the sides, 8 above, 4 below.
QWidget* padded(QWidget* w) {
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(16, 8, 16, 4);
    l->addWidget(w);
    return box;
}

// State 1 gives the pending text and state 3 the rejection with its reason; any other value falls
// through to the hidden text. A published article (state 2) would therefore be called hidden, so
// body() calls this only for the author's own article when the state is not 2.
QWidget* statusBanner(const NewsDetail& d) {
    const QString key = QStringLiteral("news_status_notice");
    if (d.card.state == 1) return padded(appNotice(key, t("news_state_pending")).make());
    if (d.card.state == 3) {
        return padded(
            appNotice(key, t("news_state_rejected", {{QStringLiteral("reason"), d.rejectreason}}), NoticeTone::danger)
                .make());
    }
    return padded(appNotice(key, t("news_state_hidden"), NoticeTone::warn).make());
}

// The bordered box sits in a second widget because its own margins lie inside the border; the
// holder adds the space outside it, with the same 16, 8, 16, 4 as padded(). An empty note would
// still draw the frame, so the caller checks for that first.
QWidget* officialNote(const QString& note) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("news_official_note"));
    // A plain QWidget paints a style sheet's border only with this attribute set. The selector
    // names the object so that the labels inside don't get a border of their own.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#news_official_note { border: 1px solid palette(highlight); border-radius: 10px; }"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(12, 10, 12, 10);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::themed(AppIcon::campaign).pixmap(16, 16));
    head->addWidget(icon);
    QLabel* title = text(t("news_official_note"), 13, "primary");
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    head->addWidget(title, 1);
    col->addLayout(head);
    col->addWidget(text(note, 14));
    auto* holder = new QWidget;
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(16, 8, 16, 4);
    l->addWidget(box);
    return holder;
}

// The caller makes the label and keeps its pointer, so refreshCounts() can change the number later
// without building the row again. A null color means the icon follows the theme.
QWidget* stat(AppIcon icon, const QColor* color, QLabel* label) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* i = new QLabel;
    i->setPixmap((color ? AppIcons::icon(icon, *color, 15) : AppIcons::themed(icon)).pixmap(15, 15));
    row->addWidget(i);
    row->addWidget(label);
    return w;
}

// The last return serves the author's own delete entry and also any entry without a line of its
// own, so a new entry needs its label added above it.
QString moreLabel(const QString& entry) {
    if (entry == news_more::report) return t("report");
    if (entry == news_more::ugc) return t("news_ugc_settings");
    if (entry == news_more::stats) return t("ugc_stats_title");
    if (entry == news_more::blocks) return t("ugc_blocks_title");
    if (entry == news_more::note) return t("admin_official_note");
    if (entry == news_more::hide) return t("admin_hide");
    if (entry == news_more::remove) return t("admin_delete");
    if (entry == news_more::edit) return t("news_edit");
    return t("delete");
}

// A flat count button: the icon and, from 0 on, its compact count.
QToolButton* countButton(const QString& key, AppIcon icon, const QString& label) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setIcon(AppIcons::themed(icon));
    b->setIconSize(QSize(22, 22));
    b->setMinimumSize(44, 44);
    b->setAccessibleName(label);
    return b;
}

}  // namespace news_detail_view_detail

namespace d = news_detail_view_detail;

// The order matters: the bar's widgets must exist before the first rebuild(), because that ends in
// refreshCounts(), which uses m_bar, m_like, m_commentBox and m_commentCount without null checks.
NewsDetailView::NewsDetailView(NewsDetailController& controller, NewsDetailViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("news_detail_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    NewsDetailController* c = &controller;
    auto* share = AppbarWidget::iconButton(AppIcons::themed(AppIcon::share), d::t("share"), nullptr);
    share->setObjectName(QStringLiteral("news_share"));
    connect(share, &QToolButton::clicked, this, [c] { c->share(); });
    auto* more = AppbarWidget::iconButton(AppIcons::themed(AppIcon::more), d::t("more"), nullptr);
    more->setObjectName(QStringLiteral("news_more"));
    connect(more, &QToolButton::clicked, this, [this] { openMore(); });
    auto* trailing = new QWidget;
    auto* tr = new QHBoxLayout(trailing);
    tr->setContentsMargins(0, 0, 0, 0);
    tr->setSpacing(0);
    tr->addWidget(share);
    tr->addWidget(more);
    AppbarArgs bar;
    // The app bar gets the title as a bare pointer, so the value has to live as long as the bar
    // does; the destroyed handler below frees it then.
    auto* title = new Rx<QString>(d::t("news"));
    bar.title = title;
    bar.backAction = m_parts.back;
    bar.trailing = trailing;
    auto* appbar = new AppbarWidget(std::move(bar), this);
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    m_column->addWidget(appbar);

    // The action bar: a divider on top, the comment box, like and comment count.
    m_bar = new QWidget;
    m_bar->setObjectName(QStringLiteral("news_action_bar"));
    auto* barCol = new QVBoxLayout(m_bar);
    barCol->setContentsMargins(0, 0, 0, 0);
    barCol->setSpacing(0);
    barCol->addWidget(new AppDivider);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 6, 12, 6);
    auto* box = new QPushButton(d::t("ugc_comment_placeholder"));
    box->setObjectName(QStringLiteral("news_comment_box"));
    box->setAccessibleName(d::t("ugc_comment_placeholder"));
    box->setMinimumHeight(36);
    box->setProperty("variant", QStringLiteral("field"));
    box->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; border-radius: 18px; }"));
    m_commentBox = box;
    row->addWidget(box, 1);
    row->addStretch(0);  // keeps the counts on the right while the box is hidden
    m_like = d::countButton(QStringLiteral("news_like"), AppIcon::checkCircle, d::t("news_like"));
    connect(m_like, &QToolButton::clicked, this, [c] { c->launch(c->toggleLike()); });
    row->addWidget(m_like);
    // An empty place of fixed position in the row. refreshRant() puts the rant button in and takes
    // it out, so the button always lands between like and comment count.
    m_rantSlot = new QWidget;
    m_rantSlot->setObjectName(QStringLiteral("news_rant_slot"));
    auto* rantRow = new QHBoxLayout(m_rantSlot);
    rantRow->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_rantSlot);
    m_commentCount = d::countButton(QStringLiteral("news_comment_count"), AppIcon::chatBubble, QString());
    row->addWidget(m_commentCount);
    barCol->addLayout(row);
    // Without the callback nothing is connected, and refreshCounts() keeps both the box and the
    // count button hidden.
    if (m_parts.openComments) {
        const auto open = m_parts.openComments;
        connect(box, &QPushButton::clicked, this, [open] { open(); });
        connect(m_commentCount, &QToolButton::clicked, this, [open] { open(); });
    }

    // These four change what the body consists of or the language it is written in, so each one
    // builds it anew.
    controller.detail().changes(this, [this](const auto&) { rebuild(); });
    controller.failed().changes(this, [this](bool) { rebuild(); });
    controller.translate().showing().changes(this, [this](bool) { rebuild(); });
    controller.translate().translations().changes(this, [this](const auto&) { rebuild(); });
    // Counts change more cheaply: only texts, icons and visibility are set, and the body with its
    // scroll position stays as it is.
    controller.likes().changes(this, [this](qint64) { refreshCounts(); });
    controller.liked().changes(this, [this](bool) { refreshCounts(); });
    controller.rants().changes(this, [this](qint64) { refreshCounts(); });
    controller.comments().changes(this, [this](qint64) { refreshCounts(); });
    // The area decides through its form states whether commenting and ranting are open, so both
    // the comment controls and the rant slot depend on it.
    controller.area().changes(this, [this](const auto&) {
        refreshCounts();
        refreshRant();
    });
    // Only the comment area is loaded again. The pointer is null while the page shows loading or
    // an error, and also once the area widget has been deleted.
    controller.areaRev().changes(this, [this](int) {
        if (m_commentArea && m_parts.refreshArea) m_parts.refreshArea(m_commentArea);
    });
    rebuild();
    m_column->addWidget(m_bar);
}

NewsDetailView::~NewsDetailView() = default;

// Swaps the middle of the column for a newly built body. The action bar and app bar are kept.
void NewsDetailView::rebuild() {
    // Must be read before body(), which clears m_scroll and then points it at the new scroll area.
    int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    QWidget* fresh = body();
    if (m_body) {
        replaceInLayout(m_column, m_body, fresh);
    } else {
        // On the first pass there is nothing to replace. Index 1 is directly below the app bar,
        // and the constructor appends the action bar after this, which gives the final order.
        m_column->insertWidget(1, fresh, 1);
    }
    // The stretch belongs to the layout's item for this widget, so it is set on both paths. It
    // gives the body all the height the two bars leave over.
    m_column->setStretchFactor(fresh, 1);
    m_body = fresh;
    if (m_scroll && scrolled > 0) m_scroll->verticalScrollBar()->setValue(scrolled);
    // The statistics labels come out of body() with empty texts and get their numbers here.
    refreshCounts();
}

// Empties the slot first and fills it again only if ranting is open, so repeated area changes
// never leave two buttons side by side.
void NewsDetailView::refreshRant() {
    QLayout* slot = m_rantSlot->layout();
    clearLayoutLater(slot);
    const auto& area = m_c.area().get();
    // Three conditions in this order: the page was given a way to make the button, the area has
    // arrived, and its rant form is open. The area is dereferenced only after it was tested.
    const bool open = m_parts.rantButton && area && area->form(QStringLiteral("rant")).state == UgcAreaState::open;
    m_rantSlot->setVisible(open);
    if (!open) return;
    NewsDetailController* c = &m_c;
    slot->addWidget(m_parts.rantButton(m_rantSlot, *area,
                                       [c](const UgcFormArea& rant, int previous) { c->onRant(rant, previous); }));
}

// Brings the action bar and the statistics row in line with the controller. It is called for
// single count changes as well as after each rebuild, so it must work with no article on the page.
void NewsDetailView::refreshCounts() {
    const bool live = m_c.published();
    // An article that isn't published has no action bar at all, whatever the area says.
    m_bar->setVisible(live);
    // The three statistics labels exist only while an article is shown; body() leaves them null
    // for the loading and error states.
    if (m_heat) m_heat->setText(d::t("news_heat", {{QStringLiteral("n"), compactCount(m_c.shownHeat())}}));
    if (m_likes) m_likes->setText(compactCount(m_c.likes().get()));
    if (m_rants) m_rants->setText(compactCount(m_c.rants().get()));
    const bool liked = m_c.liked().get();
    m_like->setText(compactCount(m_c.likes().get()));
    // The icon shape is the same in both states, so the color tells them apart: the theme's for
    // liked, the placeholder gray for not liked. The accessible name changes too and says what the
    // next press does.
    m_like->setIcon(liked ? AppIcons::themed(AppIcon::checkCircle)
                          : AppIcons::icon(AppIcon::checkCircle, palette().color(QPalette::PlaceholderText), 22));
    m_like->setAccessibleName(liked ? d::t("news_unlike") : d::t("news_like"));
    m_like->setChecked(liked);
    const auto& area = m_c.area().get();
    // Box and count share one condition. With comments closed or the area not loaded yet, both
    // disappear and the stretch in the row keeps the like button on the right.
    const bool commentsOpen =
        m_parts.openComments && area && area->form(QStringLiteral("comment")).state == UgcAreaState::open;
    m_commentBox->setVisible(commentsOpen);
    m_commentCount->setVisible(commentsOpen);
    m_commentCount->setText(compactCount(m_c.comments().get()));
    // The visible text is the compact form, while the accessible name carries the exact number.
    m_commentCount->setAccessibleName(
        d::t("news_comments_n", {{QStringLiteral("n"), QString::number(m_c.comments().get())}}));
}

// Returns a new widget for the current state and hands it to rebuild(), which puts it into the
// column. As a side effect it sets m_scroll, m_commentArea and the three statistics labels.
QWidget* NewsDetailView::body() {
    NewsDetailController* c = &m_c;
    // Cleared before any return below: these pointers belong to the body about to be replaced, and
    // the loading and error branches set no new ones.
    m_heat = m_likes = m_rants = nullptr;
    m_scroll = nullptr;
    m_commentArea = nullptr;
    const auto& detail = m_c.detail().get();
    if (!detail) {
        // Failure counts only while there is no article. If a later load fails, the article
        // already on the page stays.
        if (m_c.failed().get()) {
            AppErrorStateArgs a;
            a.message = d::t("news_not_found");
            a.onRetry = [c] { c->launch(c->load()); };
            a.retryKey = QStringLiteral("news_detail_retry");
            auto* e = new AppErrorState(std::move(a));
            e->setObjectName(QStringLiteral("news_detail_error"));
            return e;
        }
        AppLogoBusyArgs b;
        b.caption = d::t("loading");
        b.captionKey = QStringLiteral("news_detail_loading_caption");
        b.time = m_parts.time;
        auto* busy = new AppLogoBusy(std::move(b));
        busy->setObjectName(QStringLiteral("news_detail_loading"));
        return busy;
    }
    const NewsDetail& a = *detail;
    TranslateHandle& tr = m_c.translate();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("news_detail_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);
    // A clock passed in by the parts takes precedence over the system time, so the age of the
    // article can be fixed from outside.
    const QDateTime now = m_parts.time.clock ? m_parts.time.clock->now() : QDateTime::currentDateTime();
    if (a.mine && a.card.state != 2) col->addWidget(d::statusBanner(a));
    // Only full years count: with a result of 0 there is no notice, with 2 the text is built for
    // the count 2.
    if (const int years = yearsAgo(a.card.publishedat, now); years > 0) {
        col->addWidget(d::padded(appNotice(QStringLiteral("news_old_notice"),
                                           zk::trCount(QStringLiteral("news_old"), years), NoticeTone::warn)
                                     .icon(AppIcon::history)
                                     .make()));
    }
    if (!a.officialnote.isEmpty()) col->addWidget(d::officialNote(a.officialnote));

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(16, 12, 16, 0);
    inner->setSpacing(12);
    // Each translatable text has a key, here "title"; the handle gets the original along with it.
    QLabel* title = d::text(tr.t(QStringLiteral("title"), a.card.title), 20);
    title->setObjectName(QStringLiteral("news_detail_title"));
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    inner->addWidget(title);

    // Author, time and views.
    auto* author = new QPushButton;
    author->setObjectName(QStringLiteral("news_detail_author"));
    author->setFlat(true);
    auto* ar = new QHBoxLayout(author);
    ar->setContentsMargins(0, 0, 0, 0);
    // The avatar is a letter, not an image: the first character of the name in upper case, so
    // "mia" shows "M". An official author gets a check mark, and an empty name leaves the circle
    // blank.
    auto* avatar = new QLabel(a.card.author.official ? QStringLiteral("✓") : a.card.author.name.left(1).toUpper());
    avatar->setTextFormat(Qt::PlainText);
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("QLabel { border-radius: 18px; background: rgba(128, 128, 128, 70); }"));
    ar->addWidget(avatar);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QString who = a.card.author.name;
    if (a.card.author.official) who += QStringLiteral(" · ") + d::t("news_official");
    names->addWidget(d::text(who, 14, nullptr, false));
    // Collected as a list so that the separator appears only between existing parts. With no time
    // and 0 views the line is empty, with one part it has no dot.
    QStringList meta;
    const QString when = relativeTime(a.card.publishedat);
    if (!when.isEmpty()) meta << when;
    if (a.views > 0) meta << d::t("news_views", {{QStringLiteral("n"), compactCount(a.views)}});
    names->addWidget(d::text(meta.join(QStringLiteral(" · ")), 12, "muted", false));
    ar->addLayout(names, 1);
    author->setMinimumHeight(44);
    // A copy, because the reference into the controller's article may no longer hold when the
    // click comes.
    const NewsAuthor who2 = a.card.author;
    // The row leads somewhere only for an official author or one with an sn, and only if the
    // callback is set. Otherwise it also leaves the keyboard's tab order.
    const bool opens = (who2.official || !who2.sn.isEmpty()) && m_parts.openAuthor;
    author->setFocusPolicy(opens ? Qt::StrongFocus : Qt::NoFocus);
    if (opens) {
        const auto open = m_parts.openAuthor;
        // The button itself is the context, so the connection ends with this body and doesn't pile
        // up over rebuilds.
        connect(author, &QPushButton::clicked, author, [open, who2] { open(who2); });
    }
    inner->addWidget(author);
    if (m_c.offersTranslation()) inner->addWidget(new AppTranslateBar(&tr));

    // Works on a copy, so the controller keeps the original texts and can switch back. The keys
    // follow the block's position: the third block uses "b2" for its text and "b2.alt" for its
    // alternative text, so they must match the keys the translation was requested with.
    QList<NewsBlock> blocks = a.blocks;
    for (int i = 0; i < blocks.size(); ++i) {
        const QString key = QStringLiteral("b") + QString::number(i);
        blocks[i].text = tr.t(key, blocks[i].text);
        blocks[i].alt = tr.t(key + QStringLiteral(".alt"), blocks[i].alt);
    }
    if (m_parts.blocks) {
        // The last argument is true only for a published article.
        for (QWidget* w : m_parts.blocks(content, blocks, m_c.config(), a.card.state == 2)) inner->addWidget(w);
    }

    // Either a source name or a URL is enough for the line. Whether it becomes a link or just
    // selectable text is decided by sourceOpens().
    if (!a.card.source.isEmpty() || !a.sourceurl.isEmpty()) {
        const QString name = NewsDetailController::sourceName(a);
        const QString label = d::t("news_source", {{QStringLiteral("s"), name}});
        if (NewsDetailController::sourceOpens(a)) {
            auto* link = new QPushButton(plainButtonText(label));  // the source's name is the server's
            link->setObjectName(QStringLiteral("news_source"));
            link->setFlat(true);
            link->setIcon(AppIcons::themed(AppIcon::arrowForward));
            // A button puts its icon at the leading edge; the reversed direction moves the arrow
            // behind the text.
            link->setLayoutDirection(Qt::RightToLeft);
            link->setProperty("textRole", QStringLiteral("primary"));
            link->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: palette(highlight); }"));
            connect(link, &QPushButton::clicked, link, [c] { c->openSource(); });
            auto* holder = new QHBoxLayout;
            holder->addWidget(link);
            // The stretch takes the rest of the row, so the link isn't widened across the page.
            holder->addStretch(1);
            inner->addLayout(holder);
        } else {
            QLabel* plain = d::text(label, 13, "muted");
            plain->setObjectName(QStringLiteral("news_source"));
            plain->setTextInteractionFlags(Qt::TextSelectableByMouse);
            inner->addWidget(plain);
        }
    }

    auto* stats = new QWidget;
    stats->setObjectName(QStringLiteral("news_stats"));
    auto* sr = new QHBoxLayout(stats);
    sr->setContentsMargins(0, 0, 0, 0);
    sr->setSpacing(14);
    const QColor fire(0xFF, 0x78, 0x00);
    m_heat = d::text(QString(), 12, "muted", false);
    m_heat->setObjectName(QStringLiteral("news_stat_heat"));
    m_likes = d::text(QString(), 12, "muted", false);
    m_likes->setObjectName(QStringLiteral("news_stat_likes"));
    m_rants = d::text(QString(), 12, "muted", false);
    m_rants->setObjectName(QStringLiteral("news_stat_rants"));
    sr->addWidget(d::stat(AppIcon::insights, &fire, m_heat));
    sr->addWidget(d::stat(AppIcon::checkCircle, nullptr, m_likes));
    sr->addWidget(d::stat(AppIcon::removeCircle, nullptr, m_rants));
    sr->addStretch(1);
    inner->addWidget(stats);
    col->addLayout(inner);

    // Notes and comments belong to published articles only; a pending, rejected or hidden one ends
    // with its statistics.
    if (a.card.state == 2) {
        // The areas line up with the article's text.
        auto* areas = new QVBoxLayout;
        areas->setContentsMargins(16, 16, 16, 0);
        areas->setSpacing(16);
        col->addLayout(areas);
        for (const char* kind : {"note", "comment"}) {
            const QString k = QString::fromLatin1(kind);
            // The factory may be unset or return null. An empty widget then stands in, so the
            // object names "news-note" and "news-comment" exist either way.
            QWidget* area = m_parts.ugcArea ? m_parts.ugcArea(1, m_c.newsid(), k, content) : nullptr;
            if (!area) area = new QWidget(content);  // the area's place, empty
            area->setObjectName(QStringLiteral("news-") + k);
            areas->addWidget(area);
            if (k == QLatin1String("comment")) m_commentArea = area;
        }
    }
    // The scroll area stretches its content to the viewport, and this takes up the spare height so
    // that a short article stays at the top.
    col->addStretch(1);
    scroll->setWidget(content);
    QScrollBar* bar = scroll->verticalScrollBar();
    // Passes position and maximum together, which lets the controller judge how far the article
    // has been read.
    const auto report = [c, bar] { c->onScrolled(bar->value(), bar->maximum()); };
    connect(bar, &QScrollBar::valueChanged, this, report);
    m_scroll = scroll;
    return scroll;
}

void NewsDetailView::openMore() {
    m_c.more();
}

// Makes one row per entry in the order given. The sheet's result is the entry's QString inside a
// std::any, so the receiver must cast to exactly that type.
AppFormSheet* makeNewsMoreSheet(const QStringList& entries) {
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppFormSheetArgs a;
    a.title = d::t("more");
    a.children = {list};
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("news_more_sheet"));
    for (const QString& entry : entries) {
        // The divider hangs on the note entry, so it appears only if that one is in the list and
        // must come first among the staff's rows.
        if (entry == news_more::note) col->addWidget(new AppDivider);
        auto* b = new QPushButton(d::moreLabel(entry));
        b->setObjectName(QStringLiteral("news_more_") + entry);
        b->setFlat(true);
        b->setMinimumHeight(48);
        QString style = QStringLiteral("QPushButton { text-align: left; padding: 0 16px; }");
        if (entry == news_more::hide) style += QStringLiteral("QPushButton { color: #FF7800; }");
        // Both ways of deleting, the staff's and the author's own, look the same in red; hiding
        // has its own orange above.
        if (entry == news_more::remove || entry == news_more::mine) {
            b->setProperty("textRole", QStringLiteral("danger"));
            style += QStringLiteral("QPushButton { color: #E53935; }");
        }
        b->setStyleSheet(style);
        QObject::connect(b, &QPushButton::clicked, sheet, [sheet, entry] { sheet->finish(std::any(entry)); });
        col->addWidget(b);
    }
    return sheet;
}

// The fixed list sets the order, not the switches' own. Without an owner view the result is empty,
// as for a visitor who doesn't own the article.
QStringList newsUgcSettingsKinds(const UgcAreaData& area) {
    QStringList out;
    if (!area.owner) return out;
    for (const char* kind : {"comment", "rant", "review", "qa"})
        if (area.owner->switches.contains(QLatin1String(kind))) out << QLatin1String(kind);
    return out;
}

// The tile callback makes the rows, so this function knows nothing of how a switch is stored or
// sent.
AppFormSheet* makeNewsUgcSettingsSheet(const UgcAreaData& area,
                                       const std::function<QWidget*(const QString& kind, bool value)>& tile) {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("news_ugc_switches"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    // area.owner is dereferenced inside the loop without a check; that holds because
    // newsUgcSettingsKinds() returns nothing when there is no owner. A missing tile callback gives
    // a sheet without rows, and a null row is left out.
    for (const QString& kind : newsUgcSettingsKinds(area)) {
        if (!tile) break;
        if (QWidget* row = tile(kind, area.owner->switches.value(kind, true))) col->addWidget(row);
    }
    AppFormSheetArgs a;
    a.title = d::t("news_ugc_settings");
    a.children = {list};
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("news_ugc_settings_sheet"));
    if (auto* close = sheet->titleRow()->closeButton()) close->setObjectName(QStringLiteral("app_sheet_close"));
    return sheet;
}

}  // namespace zk
