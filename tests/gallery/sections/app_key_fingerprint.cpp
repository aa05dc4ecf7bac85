#include "gallery/gallery_section.h"
#include "widgets/ui/app_key_fingerprint.h"
#include "widgets/ui/icon_label.h"

ZK_GALLERY_SECTION(app_key_fingerprint, "Key fingerprint and icon label") {
    auto* page = new SectionPage(QStringLiteral("Key fingerprint and icon label"));
    const QString hex = QStringLiteral("9f2c41d07be3a85c6e1f0d2a4b7c9e3f55aa01bc23de45f6789abcdef0123456");
    page->add(QStringLiteral("A 64-character fingerprint: the first 32 in eight groups"), new zk::AppKeyFingerprint(hex));
    auto* narrow = new zk::AppKeyFingerprint(hex);
    narrow->setFixedWidth(160);
    page->add(QStringLiteral("The same in 160 points, flowing onto further lines"), narrow);
    page->add(QStringLiteral("Ten characters: 4, 4 and 2"), new zk::AppKeyFingerprint(QStringLiteral("0123456789")));
    auto* cut = new zk::IconLabel(zk::AppIcon::key, QStringLiteral("A label too long for its narrow place"));
    cut->setFixedWidth(140);
    page->addRow(QStringLiteral("Icon labels: as wide as the content; cut in 140 points"),
                 {new zk::IconLabel(zk::AppIcon::globe, QStringLiteral("Region")), cut});
    return page;
}
