#include "layout/ui/guide_layout_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "layout/guide_layout_controller.h"
#include "layout/ui/page_view_host.h"
#include "layout/ui/shell_outlet.h"
#include "routing/navigation.h"
#include "themes/themes.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/drawer_widget.h"
#include "widgets/ui/logo_widget.h"
#include "widgets/ui/title_widget.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace guide_layout_view_detail {
QPushButton* link(const QString& key, RouteId route, QWidget* parent) {
    auto* b = new QPushButton(zk::tr(key), parent);
    b->setObjectName(QStringLiteral("guide_link_") + key);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    QFont f = b->font();
    f.setUnderline(true);
    b->setFont(f);
    b->setProperty("variant", QStringLiteral("link"));
    b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    QObject::connect(b, &QPushButton::clicked, b, [route] {
        try {
            openRoute(route);
        } catch (const std::exception& e) {
            qWarning() << "guide link:" << e.what();
        }
    });
    return b;
}
}  // namespace guide_layout_view_detail

GuideLayoutView::GuideLayoutView(GuideLayoutController& controller, const DrawerWidget::MyQrCode& myQrCode,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("guide_layout"));
    namespace d = guide_layout_view_detail;
    auto* frame = new QWidget;
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.onDrawer = [this] { m_drawer->open(); };
    col->addWidget(new AppbarWidget(std::move(bar), frame));

    auto* scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("guide_body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* body = new QWidget;
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(16, 16, 16, 0);
    bodyCol->setSpacing(0);
    bodyCol->addWidget(new LogoWidget(80, 80), 0, Qt::AlignHCenter);
    m_heading = new TitleWidget(QString(), body);
    m_heading->setObjectName(QStringLiteral("guide_title"));
    bodyCol->addWidget(m_heading);
    bodyCol->addSpacing(20);
    m_outlet = new ShellOutlet(routePath(RouteId::guide), [] { return routePath(RouteId::guideLogin); }, false, body);
    m_outlet->followRouteTitle(controller.title());
    bodyCol->addWidget(m_outlet, 1);
    bodyCol->addSpacing(20);
    auto* links = new QHBoxLayout;
    links->addStretch(1);
    links->addWidget(d::link(QStringLiteral("login"), RouteId::guideLogin, body));
    links->addWidget(d::link(QStringLiteral("register"), RouteId::guideRegistrar, body));
    links->addWidget(d::link(QStringLiteral("reset_password"), RouteId::guideResetPassword, body));
    links->addStretch(1);
    bodyCol->addLayout(links);
    bodyCol->addSpacing(30);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    controller.title().subscribe(m_heading, [this](const QString& t) { m_heading->setText(t); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, frame, this));
    m_drawer = new DrawerWidget(this, myQrCode);
    PageViewHost::rebuildWhenGone(this, &controller);
}

void GuideLayoutView::mousePressEvent(QMouseEvent* e) {
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
    QWidget::mousePressEvent(e);
}

}  // namespace zk
