/*
 * Builds the shared widgets of the broadcast pages. shopBcastFrame lays out the bar, the strip and
 * the scrolling list inside a view and hands back the layouts the view then fills. The text, card,
 * row and button helpers return widgets without a parent, so the caller must put them into a
 * layout or otherwise own them. Bold lines and record rows are made from shopBcastLine, which
 * keeps text format, wrapping and height limits in one place.
 */
#include "features/staff/shop_bcast/ui/shop_bcast_parts.h"

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "layout/ui/appbar_widget.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/kept_height_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

// Installs a layout on view, so view must not have one yet. The page is already inside view
// through the ViewScope when the frame is returned; callers add to top and body and need not place
// page themselves.
ShopBcastFrame shopBcastFrame(BaseController* controller, QWidget* view, const QString& listKey,
                              std::function<QCoro::Task<>()> refresh, QWidget* trailing, std::function<void()> back) {
    ShopBcastFrame f;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    // Without a back action the bar pops the root navigator, looked up at press time, so a missing
    // navigator makes the press do nothing.
    bar.backAction = back ? std::move(back) : [] {
        if (RootNavigator* nav = rootNavigator()) nav->pop({});
    };
    bar.trailing = trailing;
    col->addWidget(new AppbarWidget(std::move(bar), page));
    f.top = new QVBoxLayout;
    f.top->setContentsMargins(0, 0, 0, 0);
    f.top->setSpacing(0);
    col->addLayout(f.top);
    f.list = new QScrollArea(page);
    f.list->setObjectName(listKey);
    f.list->setWidgetResizable(true);
    f.list->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    f.body = new QVBoxLayout(content);
    f.body->setContentsMargins(16, 8, 16, 24);
    f.body->setSpacing(12);
    f.list->setWidget(content);
    col->addWidget(f.list, 1);
    // An empty refresh leaves pull-to-refresh out altogether, as the store picker's page does.
    if (refresh) new PullRefresh(f.list, [refresh] { return refresh(); });
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, view));
    f.page = page;
    return f;
}

QLabel* shopBcastLine(const QString& text, const char* role, double points, int lines, const QString& key) {
    // A list row's wrapped lines are asked their heights many times while it is laid out once.
    auto* l = new KeptHeightLabel(text);
    // QLabel would otherwise guess the format, and a text holding tags would be rendered instead
    // of shown as written.
    l->setTextFormat(Qt::PlainText);
    // Only a count of exactly 1 turns wrapping off: 0 wraps without a height limit, 2 or more
    // wraps up to the limit set below.
    l->setWordWrap(lines != 1);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    if (!key.isEmpty()) l->setObjectName(key);
    // Must come after setFont, as the limit is taken from that font's metrics. With a line spacing
    // of 18 and 3 lines it is 18 * 3 + 2 = 56 pixels.
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    return l;
}

QLabel* shopBcastBold(const QString& text, double points, int lines, const QString& key) {
    QLabel* l = shopBcastLine(text, "", points, lines, key);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

QWidget* shopBcastCard(const QString& key, QWidget* content) {
    auto* card = new AppFormCard({content}, QMargins(16, 14, 16, 14));
    card->setObjectName(key);
    return card;
}

// The key names the tap target, not the card inside it. The strong focus policy lets the keyboard
// reach the card by Tab as well as by click.
QWidget* shopBcastTapCard(const QString& key, QWidget* content, std::function<void()> onTap) {
    auto* tap = new TapTarget;
    tap->setObjectName(key);
    tap->setCursor(Qt::PointingHandCursor);
    tap->setFocusPolicy(Qt::StrongFocus);
    auto* box = new QVBoxLayout(tap);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new AppFormCard({content}, QMargins(16, 14, 16, 14)));
    tap->setOnTap(std::move(onTap));
    return tap;
}

QWidget* shopBcastRecordRow(const QString& label, const QString& value, const QString& key) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(12);
    h->addWidget(shopBcastLine(label, "", 13, 2), 1, Qt::AlignTop);
    QLabel* v = shopBcastLine(value, "", 13, 3, key);
    v->setAlignment(Qt::AlignRight);
    h->addWidget(v, 1, Qt::AlignTop | Qt::AlignRight);
    return row;
}

QPushButton* shopBcastButton(const QString& key, const QString& label, const char* kind, bool enabled,
                             std::function<void()> onClick) {
    auto* b = new QPushButton(label);
    b->setObjectName(key);
    b->setProperty("variant", QString::fromLatin1(kind));
    b->setMinimumHeight(44);
    b->setEnabled(enabled);
    // The button is the connection's context too, so the callback and what it captured go with the
    // button.
    QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] {
        if (onClick) onClick();
    });
    return b;
}

QWidget* shopBcastColumn(int spacing) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    return w;
}

QCoro::Task<> pushShopBcastPage(const QString& name, QWidget* page) {
    RootNavigator* nav = rootNavigator();
    if (!nav || !page) {
        // Ownership of page came with the call, so with no navigator to take it the page is
        // deleted here; deleting null is harmless. The finished task keeps an awaiting caller from
        // hanging.
        delete page;
        return readyTask();
    }
    return mapTask(nav->pushPlain(name, {}, page, {}), [](std::any) {});
}

}  // namespace zk
