/*
 * Makes the building blocks the shop console pages share: the page frame, text lines, cards, value
 * rows and buttons. Apart from the frame, the functions return a widget without a parent, which
 * the caller hands on by adding it to a layout. The frame instead installs itself in the view it
 * is given and returns the layouts to fill. Colours and button looks are not set here but asked
 * for through the "textRole" and "variant" properties.
 */
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"

#include "core/controller/base_controller.h"
#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "layout/ui/appbar_widget.h"
#include "routing/root_navigator.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

// With a font height of 16 and no frame, as shopOpsPageFrame sets it, this gives 192 x 128,
// whatever the content is.
QSize ShopOpsList::sizeHint() const {
    // As QScrollArea's without a widget.
    const int f = 2 * frameWidth();
    const int h = fontMetrics().height();
    return QSize(f + 12 * h, f + 8 * h);
}

// Fills view with a scope that holds the bar, the top layout and the list, from top to bottom. The
// view must not have a layout yet, since Qt does not replace an existing one.
ShopOpsPageFrame shopOpsPageFrame(BaseController* controller, QWidget* view, const QString& listKey,
                                  std::function<QCoro::Task<>()> refresh, QWidget* trailing, QScrollArea* list) {
    ShopOpsPageFrame f;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    bar.backAction = [] {
        if (RootNavigator* nav = rootNavigator()) nav->pop({});
    };
    bar.trailing = trailing;
    col->addWidget(new AppbarWidget(std::move(bar), page));
    f.top = new QVBoxLayout;
    f.top->setContentsMargins(0, 0, 0, 0);
    f.top->setSpacing(0);
    col->addLayout(f.top);
    // A list passed in is taken over: it becomes a child of the page and gets its name, frame and
    // content here.
    f.list = list ? list : new QScrollArea;
    f.list->setParent(page);
    f.list->setObjectName(listKey);
    // The content follows the width of the viewport, so wrapping lines break there instead of
    // making the page scroll sideways.
    f.list->setWidgetResizable(true);
    f.list->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    f.body = new QVBoxLayout(content);
    f.body->setContentsMargins(16, 8, 16, 24);
    f.body->setSpacing(12);
    f.list->setWidget(content);
    col->addWidget(f.list, 1);
    // Calling an empty std::function would throw, so a page without refresh gets a finished task.
    new PullRefresh(f.list, [refresh] { return refresh ? refresh() : readyTask(); });
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, view));
    f.page = page;
    return f;
}

// lines chooses the layout: 0 wraps without a limit, 1 stays on one line, and more wraps up to a
// fixed height. With a line spacing of 17, two lines give 17 * 2 + 2 = 36 pixels, and text beyond
// that is cut off.
QLabel* shopOpsLine(const QString& text, const char* role, double points, int lines, const QString& key) {
    auto* l = new QLabel(text);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as it is.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines != 1);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    if (!key.isEmpty()) l->setObjectName(key);
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    return l;
}

QLabel* shopOpsMono(const QString& text, double points, int lines, const QString& key) {
    QLabel* l = shopOpsLine(text, "", points, lines, key);
    l->setFont(KitTextScale::sized(monoStyle(points, QFont::DemiBold), points));
    // The limit set by shopOpsLine was measured with the former font, so it is measured again with
    // the monospace one.
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    return l;
}

QLabel* shopOpsBold(const QString& text, double points, int lines, const QString& key) {
    QLabel* l = shopOpsLine(text, "", points, lines, key);
    // Starts from the label's own font, so the scaled size is kept and just the weight changes.
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

QWidget* shopOpsCard(const QString& key, QWidget* content) {
    auto* card = new AppFormCard({content}, QMargins(16, 14, 16, 14));
    card->setObjectName(key);
    return card;
}

QWidget* shopOpsTapCard(const QString& key, QWidget* content, std::function<void()> onTap) {
    auto* tap = new TapTarget;
    tap->setObjectName(key);
    tap->setCursor(Qt::PointingHandCursor);
    // Lets the card take the focus by Tab as well as by a click.
    tap->setFocusPolicy(Qt::StrongFocus);
    auto* box = new QVBoxLayout(tap);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new AppFormCard({content}, QMargins(16, 14, 16, 14)));
    tap->setOnTap(std::move(onTap));
    return tap;
}

QWidget* shopOpsQrBadge(qint64 state, qint64 result, const QString& key) {
    auto* badge = new AppBadge(adminShopQrBadgeText(state, result), adminShopQrStateTone(state));
    if (!key.isEmpty()) badge->setObjectName(key);
    return badge;
}

QWidget* shopOpsValueRow(const QString& label, QWidget* value) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(12);
    h->addWidget(shopOpsLine(label, "faint", 13, 2), 0, Qt::AlignTop);
    h->addStretch(1);
    h->addWidget(value, 0, Qt::AlignTop | Qt::AlignRight);
    return row;
}

QWidget* shopOpsValueRow(const QString& label, const QString& value, const QString& key) {
    QLabel* v = shopOpsLine(value, "", 13, 3, key);
    // Aligns the text inside the label too, so that the lines of a wrapped value end at the right
    // edge.
    v->setAlignment(Qt::AlignRight);
    return shopOpsValueRow(label, v);
}

QPushButton* shopOpsButton(const QString& key, const QString& label, bool filled, bool busy, bool enabled,
                           std::function<void()> onClick) {
    auto* b = new QPushButton(busy ? QString() : label);
    b->setObjectName(key);
    b->setProperty("variant", filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
    b->setMinimumHeight(44);
    // busy wins over enabled: a button with both set shows the spinner and cannot be clicked a
    // second time.
    b->setEnabled(enabled && !busy);
    if (busy) {
        auto* h = new QHBoxLayout(b);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    }
    // The callback lives as long as the button, so a raw pointer it captures must stay valid until
    // the button is gone.
    QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] {
        if (onClick) onClick();
    });
    return b;
}

}  // namespace zk
