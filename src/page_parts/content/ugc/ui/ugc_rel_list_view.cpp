/*
 * Shows the users of one relation kind as a scrolling page that follows a UgcRelController. The
 * controller holds the state; a change to it runs rebuild(), which throws the old rows away and
 * lays out one of three views: busy, failed, or the notice with its list. User actions go the
 * other way, as calls on the controller for loading, scrolling, retrying and removing, and the
 * page edits no list of its own. open() wires the two together and ties the controller's life to
 * the page.
 */
#include "page_parts/content/ugc/ui/ugc_rel_list_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/content/ugc/ugc_rel_controller.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/avatar_widget.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace ugc_rel_list_view_detail {

// A round initial, for hosts that give no avatar of their own.
class InitialAvatar : public QWidget {
public:
    // The widget is a square of twice the radius, so a radius of 16 gives a circle 32 pixels wide.
    // An empty name leaves the circle without a letter.
    InitialAvatar(const QString& name, int radius) : m_letter(name.left(1).toUpper()), m_radius(radius) {
        setFixedSize(2 * radius, 2 * radius);
    }

protected:
    // The theme is read at paint time, so a repaint after a theme change picks up the new colours.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColor& theme = presentThemeColor();
        p.setPen(Qt::NoPen);
        p.setBrush(theme.avatarBg());
        p.drawEllipse(rect());
        p.setPen(theme.soft());
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
    int m_radius;
};

}  // namespace ugc_rel_list_view_detail

UgcRelListView::UgcRelListView(UgcRelController& controller, UgcRelViewParts parts, std::function<void()> back,
                       QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(controller.muted() ? QStringLiteral("ugc_mutes_page") : QStringLiteral("ugc_blocks_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_title = zk::tr(controller.muted() ? QStringLiteral("ugc_mutes_title") : QStringLiteral("ugc_blocks_title"));
    // The bar is handed the address of this value, so it has to be a member and not a local of the
    // constructor.
    m_titleRx.set(m_title);
    AppbarArgs bar;
    bar.title = &m_titleRx;
    bar.backAction = std::move(back);
    col->addWidget(new AppbarWidget(std::move(bar), this));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("ugc_rel_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    m_rows = new QVBoxLayout(host);
    m_rows->setSpacing(0);
    // The frame's margins are added to the page's own: a frame of 20 left and right turns 16, 12,
    // 16, 24 into 36, 12, 36, 24.
    AppPageFrame::scroll(host, [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 12, 16, 24) + frame); });
    m_scroll->setWidget(host);
    col->addWidget(m_scroll, 1);
    UgcRelController* c = &controller;
    new PullRefresh(m_scroll, [c] { return c->load(); });
    QScrollBar* bar2 = m_scroll->verticalScrollBar();
    // Passes on how many pixels remain below the view: with a maximum of 900 and a value of 700
    // the controller hears 200, and at the bottom it hears 0.
    const auto near = [c, bar2] { c->scrolled(bar2->maximum() - bar2->value()); };
    connect(bar2, &QScrollBar::valueChanged, this, near);
    // A list too short to scroll sends no valueChanged, so the range is watched as well. It also
    // reports anew when added rows push the bottom further away.
    connect(bar2, &QScrollBar::rangeChanged, this, near);
    controller.state().changes(this, [this](const UgcRelState&) { rebuild(); });
    rebuild();
}

// Builds one user's row and wraps it for removal. A user who is gone gets the placeholder picture
// and text, and the host's avatar and name hooks are not called for them.
QWidget* UgcRelListView::row(const UgcRelItem& item) {
    namespace d = ugc_rel_list_view_detail;
    const UgcAuthor author = item.author();
    AppRecordRowArgs a;
    if (item.gone) {
        a.leading = new AppUnavailableAvatar(16);
    } else if (m_parts.avatar) {
        a.leading = m_parts.avatar(author, 16);
    } else {
        // An author without a name is shown by the first character of sn, so the circle still has
        // something to display.
        a.leading = new d::InitialAvatar(author.name.isEmpty() ? author.sn : author.name, 16);
    }
    a.titleText = item.gone ? zk::tr(QStringLiteral("ugc_gone_user"))
                            : (m_parts.authorName ? m_parts.authorName(author) : author.name);
    if (!item.gone && !item.sn.isEmpty())
        a.subtitleText = zk::tr(QStringLiteral("ugc_account_n"), {{QStringLiteral("n"), item.sn}});
    a.chevron = false;
    auto* r = new AppRecordRow(std::move(a));
    UgcRelController* c = &m_c;
    AppSwipeDeleteArgs sw;
    sw.child = r;
    sw.label = zk::tr(QStringLiteral("ugc_rel_remove"));
    sw.longPress = true;
    sw.time = m_parts.time;
    // The item is captured by value because the list it came from can change while the row is
    // still on screen.
    sw.onDelete = [c, item] { c->removeUser(item); };
    auto* out = new AppSwipeDelete(std::move(sw));
    out->setObjectName(QStringLiteral("ugc_rel-") + item.id());
    return out;
}

// Runs on each state change and starts from an empty layout. The checks are ordered: loading hides
// a failure, and both hide the list, so their branches return early.
void UgcRelListView::rebuild() {
    const UgcRelState& s = m_c.state().get();
    // The retry controls live in this layout and their clicks can lead back here, so the old
    // widgets must not be destroyed on the spot.
    clearLayoutLater(m_rows);
    UgcRelController* c = &m_c;
    if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_parts.time;
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("ugc_rel_loading"));
        m_rows->addStretch(1);
        m_rows->addWidget(logo, 0, Qt::AlignHCenter);
        m_rows->addStretch(1);
        return;
    }
    if (s.failed) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("msg_load_failed"));
        args.onRetry = [c] { c->refresh(); };
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("ugc_rel_failed"));
        m_rows->addWidget(error);
        m_rows->addStretch(1);
        return;
    }
    const bool mute = m_c.muted();
    QString text = zk::tr(mute ? QStringLiteral("ugc_mutes_desc") : QStringLiteral("ugc_blocks_desc"));
    // The swipe hint is added just when there is a row to swipe.
    if (!s.items.isEmpty()) text += QLatin1Char('\n') + zk::tr(QStringLiteral("ugc_rel_swipe_hint"));
    AppNoticeArgs hint;
    hint.icon = AppIcon::info;
    hint.message = text;
    auto* notice = new AppNotice(std::move(hint));
    notice->setObjectName(QStringLiteral("ugc_rel_notice"));
    m_rows->addWidget(notice);
    m_rows->addSpacing(12);
    if (s.items.isEmpty()) {
        auto* empty = new AppEmptyState(mute ? AppIcon::eyeOff : AppIcon::block,
                                        zk::tr(mute ? QStringLiteral("ugc_mutes_empty") : QStringLiteral("ugc_blocks_empty")));
        empty->setObjectName(QStringLiteral("ugc_rel_empty"));
        m_rows->addWidget(empty);
        m_rows->addStretch(1);
        return;
    }
    QList<QWidget*> rows;
    for (qsizetype i = 0; i < s.items.size(); ++i) {
        // Dividers go between rows, not around them: three users give five widgets, row, divider,
        // row, divider, row.
        if (i > 0) rows << new AppDivider;
        rows << row(s.items[i]);
    }
    auto* card = new AppFormCard(rows, QMargins(16, 4, 16, 4));
    card->setObjectName(QStringLiteral("ugc_rel_card"));
    m_rows->addWidget(card);
    // The footer belongs to the next page of results. The rows above stay in place while it loads
    // or after it fails, and a running load takes precedence over an earlier failure.
    if (s.loadingMore) {
        m_rows->addSpacing(8);
        auto* spin = new AppInlineSpinner(m_parts.time);
        spin->setObjectName(QStringLiteral("ugc_rel_more_busy"));
        m_rows->addWidget(spin, 0, Qt::AlignHCenter);
    } else if (s.moreFailed) {
        m_rows->addSpacing(8);
        auto* retry = new QPushButton(zk::tr(QStringLiteral("ugc_more_failed")));
        retry->setObjectName(QStringLiteral("ugc_rel_more_retry"));
        retry->setFlat(true);
        connect(retry, &QPushButton::clicked, this, [c] { c->retryMore(); });
        m_rows->addWidget(retry, 0, Qt::AlignHCenter);
    }
    m_rows->addStretch(1);
}

QCoro::Task<std::any> UgcRelListView::open(UgcRelKind kind, UgcRelDeps deps, UgcRelViewParts parts) {
    RootNavigator* nav = rootNavigator();
    // With no navigator there is nowhere to push, so the caller gets a finished task holding an
    // empty value, and neither controller nor page is created.
    if (!nav) return readyTask(std::any());
    auto* controller = new UgcRelController(kind, std::move(deps));
    auto* page = new UgcRelListView(*controller, std::move(parts), [nav] { nav->pop(); });
    // The page takes a reference to the controller, so the controller is made first and then
    // adopted. From here on it is deleted along with the page.
    controller->setParent(page);
    // Started after the page has subscribed, so the first state changes already reach rebuild().
    controller->start();
    const QString name = kind == UgcRelKind::mute ? QStringLiteral("ugc_mutes") : QStringLiteral("ugc_blocks");
    return nav->pushPlain(name, {}, page, {});
}

}  // namespace zk
