#include "app/ui/unavailable_page.h"
#include "widgets/ui/text_scale.h"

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
        f.setPointSizeF(KitTextScale::points(18));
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
    if (shell == routePath(RouteId::im)) return shells ? shells->im.pageChrome() : std::make_unique<ShellChrome>();
    return nullptr;
}

}  // namespace unavailable_page_detail

QWidget* UnavailablePage::build(const RoutePage& page, QWidget* parent, const ShellSlots* shells) {
    // The page's own route is the one whose page this is. Its title is read in
    // the present language each time the page is built.
    const RouteEntry* route = page.route();
    const QString key = route ? route->titleKey : QString();
    const QString given = route && route->title ? *route->title : QString();
    const QString title = key.isEmpty() ? given : zk::tr(key);
    // Inside a shell whose bar names its pages, that bar shows the title and
    // leads back. Anywhere else (a top-level route, a shell without such a bar,
    // a shell not in this build standing in for its page) the page brings a
    // bar of its own.
    std::unique_ptr<ShellChrome> chrome = unavailable_page_detail::shellChromeOf(page, shells);
    auto* view = new UnavailablePage(title, !chrome, parent);
    if (chrome) new ChromeOnShow(view, std::move(chrome), [key, given] { return key.isEmpty() ? given : zk::tr(key); });
    return view;
}

}  // namespace zk
