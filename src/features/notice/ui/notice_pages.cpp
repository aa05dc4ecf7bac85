#include "features/notice/ui/notice_pages.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/notice/notice_controllers.h"
#include "themes/themes.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice_row.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_translate_bar.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace notice_pages_detail {

QWidget* divider(QWidget* parent) {
    auto* host = new QWidget(parent);
    auto* h = new QHBoxLayout(host);
    h->setContentsMargins(16, 0, 0, 0);
    auto* line = new QWidget(host);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, presentThemeColor().divider());
    line->setPalette(p);
    h->addWidget(line);
    return host;
}

// A scroll area holding a column; the column's layout is handed back.
QScrollArea* scrollColumn(QWidget* parent, QVBoxLayout** column, int top, int bottom) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, top, 0, bottom);
    col->setSpacing(0);
    scroll->setWidget(host);
    *column = col;
    return scroll;
}

QWidget* emptyState(AppIcon icon, const QString& key, const QString& name, QWidget* parent) {
    auto* empty = new AppEmptyState(icon, zk::tr(key), parent);
    empty->setObjectName(name);
    return empty;
}

QLabel* mutedText(const QString& text, qreal points, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().muted());
    l->setPalette(pal);
    return l;
}

QWidget* indented(QWidget* child, int left, int top, QWidget* parent) {
    auto* host = new QWidget(parent);
    auto* h = new QHBoxLayout(host);
    h->setContentsMargins(left, top, 0, 0);
    h->addWidget(child);
    return host;
}

// The leading circle of an inbox row: a heart for likes, a megaphone otherwise,
// or the first actor's initial.
class InboxAvatar : public QWidget {
public:
    InboxAvatar(bool icon, bool heart, QString name, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_heart(heart), m_name(std::move(name)) {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor skin = presentThemeColor().primary();
        QColor bg = skin;
        bg.setAlphaF(m_icon ? 0.12 : 0.85);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawEllipse(rect());
        if (!m_icon) {
            p.setPen(Qt::white);
            QFont f = font();
            f.setPointSizeF(KitTextScale::points(15));
            f.setWeight(QFont::DemiBold);
            p.setFont(f);
            p.drawText(rect(), Qt::AlignCenter, m_name.isEmpty() ? QStringLiteral("?") : m_name.left(1).toUpper());
            return;
        }
        if (m_heart) {
            QPainterPath heart;
            const QRectF r(10, 11, 20, 18);
            heart.moveTo(r.center().x(), r.bottom());
            heart.cubicTo(r.left() - 2, r.top() + r.height() * 0.55, r.left() + 2, r.top() - 3, r.center().x(),
                          r.top() + r.height() * 0.25);
            heart.cubicTo(r.right() - 2, r.top() - 3, r.right() + 2, r.top() + r.height() * 0.55, r.center().x(),
                          r.bottom());
            p.setBrush(skin);
            p.drawPath(heart);
            return;
        }
        p.drawPixmap(10, 10, AppIcons::pixmap(AppIcon::campaign, skin, 20, devicePixelRatioF()));
    }

private:
    bool m_icon, m_heart;
    QString m_name;
};

QString headlineText(const InboxItem& item) {
    const InboxHeadline h = inboxHeadline(item);
    QMap<QString, QString> params;
    if (h.usesWho)
        params.insert(QStringLiteral("who"), h.who.isEmpty() ? zk::tr(QStringLiteral("inbox_someone")) : h.who);
    if (!h.n.isEmpty()) params.insert(QStringLiteral("n"), h.n);
    return zk::tr(h.key, params);
}

void replaceContent(QVBoxLayout* box, QWidget*& content, QWidget* next) {
    if (content) {
        box->removeWidget(content);
        content->hide();
        content->deleteLater();
    }
    content = next;
    box->addWidget(next, 1);
}

}  // namespace notice_pages_detail

AppBadge* announceLevelBadge(qint64 level, QWidget* parent) {
    auto* b = new AppBadge(zk::tr(announceLevelKey(level)), announceLevelTone(level), std::nullopt, parent);
    b->setObjectName(QStringLiteral("announce_level"));
    return b;
}

// --- system notices ---

NoticeSystemList::NoticeSystemList(NoticeController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_box(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("notice_system"));
    m_box->setContentsMargins(0, 0, 0, 0);
    m_c.items().changes(this, [this](const QList<NoticeItem>&) { rebuild(); });
    m_c.mark().changes(this, [this](const NoticeMark&) { rebuild(); });
    m_c.expanded().changes(this, [this](const std::optional<qint64>&) { rebuild(); });
    rebuild();
}

void NoticeSystemList::rebuild() {
    namespace d = notice_pages_detail;
    const QList<NoticeItem> list = m_c.ordered();
    if (list.isEmpty()) {
        d::replaceContent(m_box, m_content,
                          d::emptyState(AppIcon::notifications, QStringLiteral("notice_empty"),
                                        QStringLiteral("notice_empty"), this));
        return;
    }
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = d::scrollColumn(this, &col, 8, 8);
    scroll->setObjectName(QStringLiteral("notice_system_list"));
    QWidget* host = col->parentWidget();
    NoticeController* c = &m_c;
    new PullRefresh(scroll, [c] { return c->reload(); });
    const NoticeMark mark = m_c.mark().get();
    const std::optional<qint64> open = m_c.expanded().get();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const NoticeItem& n = list[i];
        if (i > 0) col->addWidget(d::divider(host));
        const bool read = mark.isRead(n.id);
        const bool expanded = open == n.id;
        const bool translatable = expanded && m_c.canTranslate(n);
        TranslateHandle* handle = translatable ? m_c.translateOf(n) : nullptr;
        if (handle && !handle->property("zk_followed").toBool()) {
            handle->setProperty("zk_followed", true);
            handle->showing().changes(this, [this](bool) { rebuild(); });
            handle->translations().changes(this, [this](const auto&) { rebuild(); });
        }
        const QString title = handle ? handle->t(QStringLiteral("title"), n.title) : n.title;
        const QString content = handle ? handle->t(QStringLiteral("content"), n.content) : n.content;
        AppNoticeRowArgs args;
        args.title = title;
        args.unread = !read;
        args.time = n.at;
        args.fullTitle = expanded;
        args.dotKey = QStringLiteral("notice_dot_") + QString::number(n.id);
        if (handle) {
            auto* bar = new AppTranslateBar(handle, QMargins(16, 8, 0, 0), host);
            bar->setObjectName(QStringLiteral("notice_translate"));
            args.extras << bar;
        }
        if (expanded && !content.isEmpty()) {
            QLabel* body = d::mutedText(content, 14, host);
            body->setObjectName(QStringLiteral("notice_content"));
            args.extras << d::indented(body, 16, 8, host);
        }
        if (expanded && n.exp > 0) {
            QLabel* exp = d::mutedText(
                zk::tr(QStringLiteral("notice_expires"), {{QStringLiteral("time"), localShortTimeText(n.exp * 1000)}}),
                11, host);
            exp->setObjectName(QStringLiteral("notice_expiry"));
            args.extras << d::indented(exp, 16, 6, host);
        }
        const qint64 id = n.id;
        args.onTap = [c, id] { c->tapToggle(id); };
        auto* row = new AppNoticeRow(std::move(args), host);
        row->setObjectName(QStringLiteral("notice_row_") + QString::number(n.id));
        col->addWidget(row);
    }
    col->addStretch(1);
    d::replaceContent(m_box, m_content, scroll);
}

// --- the inbox ---

InboxList::InboxList(const NoticePagesDeps& deps, std::function<void(int)> onUnread, QWidget* parent)
    : QWidget(parent),
      m_deps(deps),
      m_state(new InboxListState(deps.inbox, std::move(onUnread), this)),
      m_box(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("inbox_list"));
    m_box->setContentsMargins(0, 0, 0, 0);
    connect(m_state, &InboxListState::changed, this, [this] { rebuild(); });
    rebuild();
}

InboxList::~InboxList() {
    m_state->close();
}

void InboxList::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_started) return;
    m_started = true;
    m_state->start();
}

void InboxList::nearEnd() {
    if (!m_scroll || !m_scroll->isVisible()) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    m_state->scrolled(bar->maximum() - bar->value());
}

void InboxList::rebuild() {
    namespace d = notice_pages_detail;
    InboxListState* s = m_state;
    m_scroll = nullptr;
    if (s->loading()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_deps.time;
        auto* w = new AppLogoBusy(std::move(busy), this);
        w->setObjectName(QStringLiteral("inbox_loading"));
        d::replaceContent(m_box, m_content, w);
        return;
    }
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = d::scrollColumn(this, &col, 0, 8);
    scroll->setObjectName(QStringLiteral("inbox_scroll"));
    QWidget* host = col->parentWidget();
    new PullRefresh(scroll, [s] { return s->load(); });
    if (s->items().isEmpty()) {
        col->addSpacing(24);
        col->addWidget(
            d::emptyState(AppIcon::notifications, QStringLiteral("inbox_empty"), QStringLiteral("inbox_empty"), host));
        col->addStretch(1);
        d::replaceContent(m_box, m_content, scroll);
        return;
    }
    auto* readAll = new QToolButton(host);
    readAll->setObjectName(QStringLiteral("inbox_read_all"));
    readAll->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    readAll->setAutoRaise(true);
    readAll->setIcon(AppIcons::icon(AppIcon::checkCircle, presentThemeColor().primary(), 16));
    readAll->setText(zk::tr(QStringLiteral("inbox_read_all")));
    QFont f = readAll->font();
    f.setPointSizeF(KitTextScale::points(12));
    readAll->setFont(f);
    readAll->setEnabled(s->anyUnread());
    connect(readAll, &QToolButton::clicked, this, [s] { s->readAll(); });
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 4, 8, 0);
    top->addStretch(1);
    top->addWidget(readAll);
    col->addLayout(top);
    QPointer<InboxList> self = this;
    for (qsizetype i = 0; i < s->items().size(); ++i) {
        const InboxItem item = s->items()[i];
        if (i > 0) col->addWidget(d::divider(host));
        AppNoticeRowArgs args;
        args.title = d::headlineText(item);
        args.unread = item.unread;
        args.dotKey = QStringLiteral("inbox_dot_") + item.msgid;
        args.time = item.timeSec();
        args.summary = item.preview;
        const bool icon = inboxLeadsWithIcon(item);
        QString name;
        if (!item.actorinfo.isEmpty()) {
            name = item.actorinfo.first().name.isEmpty() ? item.actorinfo.first().sn : item.actorinfo.first().name;
        }
        args.leading = new d::InboxAvatar(icon, item.kind == 2, name, host);
        args.onTap = [self, item] {
            if (!self) return;
            self->m_state->markOpened(item.msgid);
            if (self->m_deps.openTarget && !item.targetid.isEmpty())
                self->m_deps.openTarget(self, int(item.targettype), item.targetid);
        };
        auto* row = new AppNoticeRow(std::move(args));
        row->setObjectName(QStringLiteral("inbox_row_") + item.msgid);
        AppSwipeDeleteArgs swipe;
        const QString id = item.msgid;
        swipe.onDelete = [s, id] { s->tapDelete(id); };
        swipe.child = row;
        swipe.longPress = true;
        swipe.time = m_deps.time;
        auto* cell = new AppSwipeDelete(std::move(swipe), host);
        cell->setObjectName(QStringLiteral("inbox-") + item.msgid);
        col->addWidget(cell);
    }
    if (s->loadingMore()) {
        auto* more = new AppInlineSpinner(m_deps.time, host);
        more->setObjectName(QStringLiteral("inbox_more"));
        col->addSpacing(12);
        col->addWidget(more, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
    const int keep = m_content && m_content->inherits("QScrollArea")
                         ? static_cast<QScrollArea*>(m_content)->verticalScrollBar()->value()
                         : 0;
    d::replaceContent(m_box, m_content, scroll);
    m_scroll = scroll;
    scroll->verticalScrollBar()->setValue(keep);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { nearEnd(); });
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this, keep](int, int max) {
        if (m_scroll && keep > 0 && keep <= max) m_scroll->verticalScrollBar()->setValue(keep);
        nearEnd();
    });
}

// --- the centre ---

NoticeView::NoticeView(NoticeController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("notice_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_pages = new QStackedWidget(this);
    m_tabs = new AppTabStrip(
        {zk::tr(QStringLiteral("notice_tab_mine")), zk::tr(QStringLiteral("notice_tab_inbox")),
         zk::tr(QStringLiteral("notice_tab_system"))},
        0,
        [this](int i) {
            m_tabs->setIndex(i);
            m_pages->setCurrentIndex(i);
        },
        true, {}, m_c.deps().time, this);
    m_tabs->setObjectName(QStringLiteral("notice_tabs"));
    col->addWidget(m_tabs);
    col->addWidget(m_pages, 1);
    QPointer<NoticeView> self = this;
    QWidget* mine = nullptr;
    if (m_c.deps().minePage) {
        mine = m_c.deps().minePage(m_pages, [self](int count) {
            if (!self) return;
            self->m_mine = count;
            self->recount();
        });
    }
    if (!mine) {
        mine = notice_pages_detail::emptyState(AppIcon::notifications, QStringLiteral("notice_empty"),
                                               QStringLiteral("notice_mine_empty"), m_pages);
    }
    m_pages->addWidget(mine);
    NoticeController* c = &m_c;
    m_inbox = new InboxList(
        m_c.deps(), [c](int n) { c->setInboxUnread(n); }, m_pages);
    m_pages->addWidget(m_inbox);
    m_pages->addWidget(new NoticeSystemList(m_c, m_pages));
    const QStringList keys{QStringLiteral("notice_tab_mine_count"), QStringLiteral("notice_tab_inbox_count"),
                           QStringLiteral("notice_tab_system_count")};
    for (int i = 0; i < 3; ++i) m_tabs->countBadge(i)->setObjectName(keys[i]);
    m_c.inboxUnread().changes(this, [this](int) { recount(); });
    m_c.unread().changes(this, [this](int) { recount(); });
    recount();
    m_c.claimChrome();
}

void NoticeView::recount() {
    m_tabs->setCount(0, m_mine);
    m_tabs->setCount(1, m_c.inboxUnread().get());
    m_tabs->setCount(2, m_c.unread().get());
}

// --- announcements ---

AnnounceView::AnnounceView(AnnounceController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_box(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("announce_view"));
    m_box->setContentsMargins(0, 0, 0, 0);
    m_c.items().changes(this, [this](const QList<NoticeItem>&) { rebuild(); });
    m_c.mark().changes(this, [this](const NoticeMark&) { rebuild(); });
    rebuild();
}

void AnnounceView::rebuild() {
    namespace d = notice_pages_detail;
    const QList<NoticeItem> list = m_c.ordered();
    if (list.isEmpty()) {
        d::replaceContent(
            m_box, m_content,
            d::emptyState(AppIcon::campaign, QStringLiteral("announce_empty"), QStringLiteral("announce_empty"), this));
        return;
    }
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = d::scrollColumn(this, &col, 8, 8);
    scroll->setObjectName(QStringLiteral("announce_list"));
    QWidget* host = col->parentWidget();
    AnnounceController* c = &m_c;
    new PullRefresh(scroll, [c] { return c->reload(); });
    const NoticeMark mark = m_c.mark().get();
    const ThemeColor& tc = presentThemeColor();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const NoticeItem n = list[i];
        if (i > 0) col->addWidget(d::divider(host));
        const bool read = mark.isRead(n.id);
        AppNoticeRowArgs args;
        args.title = n.title;
        args.unread = !read;
        args.time = n.at;
        args.summary = n.content;
        args.dotKey = QStringLiteral("announce_dot_") + QString::number(n.id);
        args.badge = announceLevelBadge(n.level);
        args.trailingIcon = AppIcons::icon(AppIcon::chevronRight, tc.muted(), 16);
        if (!read && n.level == 2) args.accent = badgeColors(tc, announceLevelTone(n.level)).foreground;
        args.onTap = [c, n] { c->open(n); };
        auto* row = new AppNoticeRow(std::move(args), host);
        row->setObjectName(QStringLiteral("announce_row_") + QString::number(n.id));
        col->addWidget(row);
    }
    col->addStretch(1);
    d::replaceContent(m_box, m_content, scroll);
}

AnnounceDetailView::AnnounceDetailView(NoticePagesDeps deps, std::any args, QWidget* parent)
    : QWidget(parent), m_c(new AnnounceDetailController(std::move(deps), std::move(args), this)) {
    namespace d = notice_pages_detail;
    setObjectName(QStringLiteral("announce_detail_view"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    const std::optional<NoticeItem> cur = m_c->announcement();
    if (!cur) {
        box->addWidget(d::emptyState(AppIcon::campaign, QStringLiteral("announce_empty"),
                                     QStringLiteral("announce_detail_empty"), this));
        m_c->onInit();
        return;
    }
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = d::scrollColumn(this, &col, 20, 40);
    scroll->setObjectName(QStringLiteral("announce_detail"));
    col->setContentsMargins(16, 20, 16, 40);
    QWidget* host = col->parentWidget();
    auto* badgeRow = new QHBoxLayout;
    badgeRow->addWidget(announceLevelBadge(cur->level, host));
    badgeRow->addStretch(1);
    col->addLayout(badgeRow);
    col->addSpacing(8);
    TranslateHandle* handle = m_c->translate();
    auto* title = new QLabel(host);
    title->setObjectName(QStringLiteral("announce_detail_title"));
    title->setWordWrap(true);
    QFont tf = title->font();
    tf.setPointSizeF(KitTextScale::points(20));
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    col->addWidget(title);
    col->addSpacing(6);
    QLabel* when = d::mutedText(localShortTimeText(cur->at * 1000), 12, host);
    when->setObjectName(QStringLiteral("announce_detail_time"));
    col->addWidget(when);
    if (m_c->canTranslate(*cur)) {
        col->addSpacing(12);
        auto* bar = new AppTranslateBar(handle, {}, host);
        bar->setObjectName(QStringLiteral("announce_translate"));
        col->addWidget(bar);
    }
    col->addSpacing(18);
    auto* content = new QLabel(host);
    content->setObjectName(QStringLiteral("announce_detail_content"));
    content->setWordWrap(true);
    content->setTextFormat(Qt::PlainText);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont cf = content->font();
    cf.setPointSizeF(KitTextScale::points(14));
    content->setFont(cf);
    col->addWidget(content);
    col->addStretch(1);
    box->addWidget(scroll);
    const NoticeItem n = *cur;
    const auto texts = [title, content, handle, n] {
        title->setText(handle->t(QStringLiteral("title"), n.title));
        content->setText(handle->t(QStringLiteral("content"), n.content));
    };
    handle->showing().changes(this, [texts](bool) { texts(); });
    handle->translations().changes(this, [texts](const auto&) { texts(); });
    texts();
    m_c->onInit();
}

AnnounceDetailView::~AnnounceDetailView() {
    m_c->onClose();
}

}  // namespace zk
