/*
 * Draws the messages tab from ShopMsgTabState: an error panel when the load failed, the notice
 * categories, then the chats or a placeholder. The state holds the data and does the loading, and
 * its changed signal runs rebuild(), which replaces the whole content widget. Taps, swipes and
 * retries go to the state, except that a chat is opened through m_parts and leaves m_chatOpen set,
 * so that the next show event merges again. m_parts is kept as a pointer and may be null; when
 * given it must outlive the view.
 */
#include "features/shop/shell/ui/shop_msg_tab_view.h"

#include "core/snackbar_util.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <any>

namespace zk {

namespace shop_msg_tab_view_detail {

// faint changes the palette and strong the font weight of this label alone; the colour is read
// from the theme when the label is made, and rebuild() makes new labels each time.
QLabel* line(const QString& text, bool faint, bool strong, QWidget* parent) {
    auto* l = new ElidedLabel(text, parent);
    QFont f = l->font();
    if (strong) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    if (faint) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
        l->setPalette(pal);
    }
    return l;
}

AppBadge* countBadge(const QString& text, const QString& key, QWidget* parent) {
    auto* b = new AppBadge(text, BadgeTone::primary, std::nullopt, parent);
    b->setObjectName(key);
    return b;
}

}  // namespace shop_msg_tab_view_detail

ShopMsgTabView::ShopMsgTabView(std::shared_ptr<ShopMsgSource> source, const ShopShellParts* parts, QWidget* parent)
    : QWidget(parent), m_parts(parts) {
    setObjectName(QStringLiteral("shop_msg_tab"));
    ShopMsgTabDeps deps;
    deps.source = std::move(source);
    deps.toast = [](QString text, bool ok) { SnackbarUtil::say(text, ok ? MessageType::success : MessageType::info); };
    // Copied into deps here because the state is handed them once, below; without parts the opener
    // stays empty.
    if (m_parts) deps.openNotices = m_parts->openNotices;
    m_state = new ShopMsgTabState(std::move(deps), this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar reads the title through this pointer, so it is freed on the bar's destroyed signal
    // and not earlier.
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("shop_tab_msg")));
    AppbarArgs bar;
    bar.title = title;
    bar.homeRoute = routePath(RouteId::home);
    auto* appbar = new AppbarWidget(std::move(bar), this);
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    appbar->setObjectName(QStringLiteral("shop_msg_appbar"));
    if (QToolButton* back = appbar->backButton()) back->setObjectName(QStringLiteral("shop_msg_back"));
    col->addWidget(appbar);
    m_body = new AppFormBody({}, QMargins(16, 8, 16, 16), this);
    col->addWidget(m_body, 1);
    QPointer<ShopMsgTabState> state(m_state);
    ShopMsgTabState* loads = m_state;  // goes with this view, before the body
    new PullRefresh(m_body, [loads]() { return loads->load(); });
    connect(m_state, &ShopMsgTabState::changed, this, &ShopMsgTabView::rebuild);
    // The order matters: the signal is connected first, the present state is drawn, and then the
    // load starts, so a change it emits at once is not missed.
    rebuild();
    m_state->startLoad();
}

void ShopMsgTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is cleared before the merge, so one opened chat leads to one merge; a show for
    // another reason does nothing more.
    if (!m_chatOpen) return;
    // Back from a chat: the preview, time and unread count follow what was read and written there.
    m_chatOpen = false;
    m_state->remerge();
}

void ShopMsgTabView::rebuild() {
    // A retry tap sits inside the old content and can lead here through startLoad(), so the widget
    // is hidden and deleted later instead of at once under its own handler.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // A failure adds a panel on top and leaves the sections below in place, so rows the state
    // still holds stay usable.
    if (m_state->failed()) {
        AppErrorStateArgs fail;
        fail.message = zk::tr(QStringLiteral("sys_load_failed"));
        QPointer<ShopMsgTabState> state(m_state);
        fail.onRetry = [state] {
            if (state) state->startLoad();
        };
        fail.compact = true;
        auto* error = new AppErrorState(std::move(fail), content);
        error->setObjectName(QStringLiteral("shop_msg_fail"));
        col->addWidget(error);
    }
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_msg_notice")), true, true, content));
    QList<QWidget*> cats;
    // catRows sets which categories appear and in what order; a category with no digest still gets
    // its row.
    if (m_parts && m_parts->catRows)
        for (const ShopMsgCatLook& look : m_parts->catRows()) cats << noticeRow(look);
    col->addWidget(appDividedCard(cats, QStringLiteral("shop_msg_notices"), QMargins(), 56, content));
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_msg_chats")), true, false, content));
    if (m_state->chats().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::forum, zk::tr(QStringLiteral("shop_msg_chats_empty")), content);
        empty->setObjectName(QStringLiteral("shop_msg_chats_empty"));
        col->addWidget(empty);
    } else {
        QList<QWidget*> rows;
        for (const ShopChatEntry& e : m_state->chats()) rows << chatRow(e);
        col->addWidget(appDividedCard(rows, QStringLiteral("shop_msg_chats"), QMargins(), 68, content));
    }
    col->addStretch(1);
    m_body->addChild(content);
    m_content = content;
}

QWidget* ShopMsgTabView::noticeRow(const ShopMsgCatLook& look) {
    namespace d = shop_msg_tab_view_detail;
    const ShopMsgCat cat = look.cat;
    const QString name = shopMsgCatName(cat);
    const auto it = m_state->notices().constFind(cat);
    // Null when the category has no digest: no badge then, and the placeholder as second line. The
    // pointer leads into the state's data and is not kept past this call.
    const ShopNoticeDigest* digest = it == m_state->notices().constEnd() ? nullptr : &*it;
    auto* row = new TapTarget;
    row->setObjectName(QStringLiteral("shop_msg_") + name);
    row->setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 12, 12, 12);
    h->setSpacing(16);
    auto* icon = new QLabel(row);
    const int size = KitTextScale::pixels(24);
    icon->setPixmap(AppIcons::icon(look.icon, presentThemeColor().primary(), size).pixmap(size, size));
    h->addWidget(icon);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(d::line(look.label, false, false, row), 1);
    if (digest) {
        const QString badge = shopNoticeBadgeText(digest->unread, digest->more);
        if (!badge.isEmpty()) first->addWidget(d::countBadge(badge, QStringLiteral("shop_msg_") + name + QStringLiteral("_n"), row));
    }
    text->addLayout(first);
    // The placeholder also stands in for a digest with an empty text, which can still carry a
    // badge.
    const QString second = digest && !digest->text.isEmpty() ? digest->text : zk::tr(QStringLiteral("shop_msg_none"));
    text->addWidget(d::line(second, true, false, row));
    h->addLayout(text, 1);
    auto* chevron = new QLabel(row);
    const int small = KitTextScale::pixels(18);
    chevron->setPixmap(AppIcons::icon(AppIcon::chevronRight, presentThemeColor().onSurfaceFaint(), small).pixmap(small, small));
    h->addWidget(chevron);
    QPointer<ShopMsgTabView> self(this);
    row->setOnTap([self, cat] {
        if (self) self->m_state->openNotices(cat);
    });
    return row;
}

// Builds one chat's row and returns it wrapped for swiping, so the caller adds the wrapper and not
// the inner row. An entry that is gone() keeps its row, with a faint text in place of the name and
// no closed badge, and can still be tapped and removed.
QWidget* ShopMsgTabView::chatRow(const ShopChatEntry& entry) {
    namespace d = shop_msg_tab_view_detail;
    const QString id = entry.merchantid;
    const bool gone = entry.gone();
    auto* row = new TapTarget;
    row->setObjectName(QStringLiteral("shop_msg_chat_") + id);
    row->setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(12);
    if (m_parts && m_parts->storeLogo) {
        // The name is blanked in a copy, so just the logo is drawn without it; entry itself goes
        // unchanged to the tap below.
        ShopChatEntry shown = entry;
        if (gone) shown.name.clear();
        if (QWidget* logo = m_parts->storeLogo(shown, 40, row)) h->addWidget(logo);
    }
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    QLabel* name = gone ? d::line(zk::tr(QStringLiteral("shop_chat_unavailable")), true, false, row)
                        : d::line(entry.name, false, true, row);
    name->setObjectName(QStringLiteral("shop_msg_chat_name_") + id);
    first->addWidget(name, 1);
    if (entry.closed && !gone) {
        auto* closed = new AppBadge(zk::tr(QStringLiteral("shop_chat_closed")), BadgeTone::neutral, std::nullopt, row);
        closed->setObjectName(QStringLiteral("shop_msg_chat_closed_") + id);
        first->addWidget(closed);
    }
    if (entry.at) {
        // Never elided away: the name gives way instead.
        auto* time = new QLabel(chatListTime(*entry.at), row);
        time->setTextFormat(Qt::PlainText);
        QPalette pal = time->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
        time->setPalette(pal);
        time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        time->setObjectName(QStringLiteral("shop_msg_chat_time_") + id);
        first->addWidget(time);
    }
    text->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(d::line(entry.preview.isEmpty() ? zk::tr(QStringLiteral("shop_chat_no_msg")) : entry.preview, true,
                              false, row),
                      1);
    if (entry.unread > 0) second->addWidget(d::countBadge(shopChatCount(entry.unread), QStringLiteral("shop_msg_chat_n_") + id, row));
    text->addLayout(second);
    h->addLayout(text, 1);
    QPointer<ShopMsgTabView> self(this);
    // entry is captured by value, because the reference points into a list that a reload may
    // replace while the row is still there.
    row->setOnTap([self, entry] {
        if (self) self->openChat(entry);
    });
    AppSwipeDeleteArgs swipe;
    swipe.child = row;
    swipe.label = zk::tr(QStringLiteral("shop_chat_remove"));
    swipe.longPress = true;
    QPointer<ShopMsgTabState> state(m_state);
    // The id is all that removal needs, and the QPointer makes a late call do nothing once the
    // state is gone.
    swipe.onDelete = [state, id] {
        if (state) state->startRemove(id);
    };
    auto* wrap = new AppSwipeDelete(std::move(swipe));
    wrap->setObjectName(QStringLiteral("shop_msg_chat_row_") + id);
    return wrap;
}

void ShopMsgTabView::openChat(const ShopChatEntry& entry) {
    const ShopChatTap tap = shopChatTapOf(entry);
    if (tap == ShopChatTap::chat) {
        if (!m_parts || !m_parts->openChat) return;
        // Set before the opener runs, since that may hide this tab, and set just for a chat: with
        // no opener or another kind of tap the next show merges nothing.
        m_chatOpen = true;
        m_parts->openChat(entry.peer, entry.name);
    } else if (tap == ShopChatTap::store) {
        m_state->openStore(entry.merchantid);
    } else {
        m_state->tellTap(tap);
    }
}

}  // namespace zk
