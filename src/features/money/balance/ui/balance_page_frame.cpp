/*
 * Puts the shell around a page: a bar over a scroll area, inside a scope, filling the view. Both
 * public functions go through barOverScroll() and fill(), and differ in the scope they use and in
 * what they hand back. The form frame returns a layout inside a ready content widget, while the
 * list frame returns the scroll with no content, which the caller has to set.
 */
#include "features/money/balance/ui/balance_page_frame.h"

#include "core/controller/ui/form_scope.h"
#include "core/controller/ui/view_scope.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/pull_refresh.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace balance_page_frame_detail {

// The page column: the bar on top, the scroll under it taking the rest.
QWidget* barOverScroll(const Rx<QString>* title, std::function<void()> back, QScrollArea* scroll) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(back);
    col->addWidget(new AppbarWidget(std::move(bar)));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    col->addWidget(scroll, 1);
    return page;
}

// A widget takes one layout only, so the view must come without one, and a frame function may be
// called once per view.
void fill(QWidget* view, QWidget* scope) {
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scope);
}

}  // namespace balance_page_frame_detail

QVBoxLayout* balanceFormFrame(QWidget* view, BaseController* controller, const Rx<QString>* title,
                              std::function<void()> back) {
    using namespace balance_page_frame_detail;
    auto* scroll = new QScrollArea;
    QWidget* page = barOverScroll(title, std::move(back), scroll);
    auto* inner = new QWidget;
    auto* body = new QVBoxLayout(inner);
    body->setContentsMargins(16, 12, 16, 24);
    body->setSpacing(12);
    // QScrollArea wants the layout in place before setWidget(). Fields added to it afterwards
    // still count, because the area was made resizable.
    scroll->setWidget(inner);
    fill(view, new FormScope(controller, page, view));
    return body;
}

QScrollArea* balanceListFrame(QWidget* view, BaseController* controller, const Rx<QString>* title,
                              std::function<void()> back, std::function<QCoro::Task<>()> refresh,
                              const QString& scrollName) {
    using namespace balance_page_frame_detail;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(scrollName);
    QWidget* page = barOverScroll(title, std::move(back), scroll);
    // With the bar always there, the content keeps its width when a refill makes the page longer
    // or shorter than the view.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    new PullRefresh(scroll, std::move(refresh));
    fill(view, new ViewScope(controller, page, view));
    return scroll;
}

}  // namespace zk
