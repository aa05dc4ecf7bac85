#include "app/ui/unavailable_page.h"

#include "routing/app_pages.h"
#include "routing/routes.h"
#include "core/router/route.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "layout/main_layout_controller.h"
#include "layout/page_chrome.h"
#include "layout/ui/chrome_on_show.h"
#include "layout/ui/appbar_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

UnavailablePage::UnavailablePage(const QString& title, bool withBar, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("page_unavailable_view"));
    m_title.set(title);
    const ThemeColor& tc = presentThemeColor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    if (withBar) {
        AppbarArgs bar;
        bar.title = &m_title;
        bar.homeRoute = Routes::home;
        col->addWidget(new AppbarWidget(std::move(bar), this));
    }
    col->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("page_unavailable_icon"));
    icon->setPixmap(AppIcons::pixmap(AppIcon::block, tc.soft(), 64));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, this);
        heading->setObjectName(QStringLiteral("page_unavailable_title"));
        heading->setTextFormat(Qt::PlainText);
        heading->setAlignment(Qt::AlignCenter);
        heading->setWordWrap(true);
        QFont f = heading->font();
        f.setPointSizeF(18);
        f.setBold(true);
        heading->setFont(f);
        col->addWidget(heading);
    }
    auto* text = new QLabel(zk::tr(QStringLiteral("page_unavailable")), this);
    text->setObjectName(QStringLiteral("page_unavailable"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, tc.onSurfaceFaint());
    text->setPalette(pal);
    col->addWidget(text);
    col->addStretch(2);
}

namespace unavailable_page_detail {

// The bar of the shell a page sits in, for the shells whose bar shows the
// page's title; none for the others.
std::unique_ptr<ShellChrome> shellChromeOf(const RoutePage& page, const ShellSlots* shells) {
    if (page.branch.size() <= 2 || !page.branch[1]) return nullptr;
    const QString& shell = page.branch[1]->name;
    if (shell == routePath(RouteId::main)) return shells ? shells->main.pageChrome() : std::make_unique<ShellChrome>();
    if (shell == routePath(RouteId::pay)) return shells ? shells->pay.pageChrome() : std::make_unique<ShellChrome>();
    return nullptr;
}

}  // namespace unavailable_page_detail

QWidget* UnavailablePage::build(const RoutePage& page, QWidget* parent, const ShellSlots* shells) {
    // The page's own route is the one whose page this is; top-level routes
    // (directly below the root) have no shell bar around them.
    const RouteEntry* route = page.route();
    const QString title = route && route->title ? *route->title : QString();
    auto* view = new UnavailablePage(title, page.branch.size() <= 2, parent);
    // Its title goes into the shell's bar, as the built pages of those shells put theirs.
    if (auto chrome = unavailable_page_detail::shellChromeOf(page, shells))
        new ChromeOnShow(view, std::move(chrome), [title] { return title; });
    return view;
}

}  // namespace zk
