#include "gallery/gallery_section.h"
#include "gallery/sections/chrome_fakes_setup.h"
#include "widgets/ui/drawer_widget.h"

#include <QPushButton>

ZK_GALLERY_SECTION(drawer_widget, "Side drawer") {
    zk::test::FakeKitSession& session = zk::gallery::chromeSession();
    auto* page = new SectionPage(QStringLiteral("Side drawer"));
    auto* toggle = new QPushButton(QStringLiteral("Sign in / out"));
    QObject::connect(toggle, &QPushButton::clicked, toggle, [&session] { session.signedIn.set(!session.signedIn.get()); });
    page->add(QStringLiteral("The faces follow the session: the user's (avatar, name, serial number) or the guest's"),
              toggle);
    auto* host = new QWidget;
    host->setFixedSize(360, 560);
    auto* drawer = new zk::DrawerWidget(host, [](QWidget*) {});
    drawer->open();
    page->add(QStringLiteral("Open over its shell (the QR code entry shows where an area provides it)"), host);
    return page;
}
