#include "gallery/gallery_section.h"
#include "gallery/sections/chrome_fakes_setup.h"
#include "widgets/ui/settings_page_widget.h"

#include <QLabel>
#include <QPushButton>

ZK_GALLERY_SECTION(settings_page_widget, "Settings page frame") {
    zk::gallery::chromeSession();
    auto* page = new SectionPage(QStringLiteral("Settings page frame"));
    zk::SettingsPageArgs args;
    args.title = QStringLiteral("Trading password");
    args.subtitle = QStringLiteral("Asked before every payment and withdrawal");
    args.children = {new QLabel(QStringLiteral("New password  ••••••")), new QLabel(QStringLiteral("Repeat  ••••••"))};
    args.footer = QStringLiteral("Six digits; not your login password.");
    auto* save = new QPushButton(QStringLiteral("Save"));
    save->setProperty("variant", QStringLiteral("filled"));
    args.actions = {save};
    args.warning = QStringLiteral("Staff never ask for this password.");
    auto* body = new zk::SettingsPageWidget(args);
    body->setFixedSize(380, 560);
    page->add(QStringLiteral("Header (avatar, name, serial number, anti-phishing code), title, card, footer, action, warning"),
              body);
    return page;
}
