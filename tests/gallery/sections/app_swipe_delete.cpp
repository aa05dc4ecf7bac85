#include "gallery/gallery_section.h"
#include "widgets/ui/app_swipe_delete.h"

#include <QLabel>

ZK_GALLERY_SECTION(app_swipe_delete, "Swipe delete") {
    auto* page = new SectionPage(QStringLiteral("Swipe delete"));
    zk::AppSwipeDeleteArgs closed;
    closed.child = new QLabel(QStringLiteral("  Drag me left: Home address, Jalan Ampang 12"));
    closed.onDelete = [] {};
    auto* a = new zk::AppSwipeDelete(closed);
    a->setFixedSize(360, 56);
    zk::AppSwipeDeleteArgs rounded;
    rounded.child = new QLabel(QStringLiteral("  Authenticator: Zem Ko (open, radius 14)"));
    rounded.radius = 14;
    rounded.onDelete = [] {};
    auto* b = new zk::AppSwipeDelete(rounded);
    b->setFixedSize(360, 56);
    page->add(QStringLiteral("Closed"), a);
    b->open();
    page->add(QStringLiteral("Open: the pane takes 28 % of the row"), b);
    return page;
}
