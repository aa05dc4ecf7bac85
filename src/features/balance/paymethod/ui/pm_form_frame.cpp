#include "features/balance/paymethod/ui/pm_form_frame.h"

#include "core/controller/ui/form_scope.h"
#include "layout/ui/appbar_widget.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

QVBoxLayout* pmFormFrame(QWidget* view, BaseController* controller, const Rx<QString>* title,
                         std::function<void()> back) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(back);
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* body = new QVBoxLayout(inner);
    body->setContentsMargins(16, 12, 16, 24);
    body->setSpacing(12);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new FormScope(controller, page, view));
    return body;
}

}  // namespace zk
