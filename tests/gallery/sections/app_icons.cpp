#include "gallery/gallery_section.h"
#include "widgets/ui/app_icons.h"

#include <QGridLayout>
#include <QLabel>

ZK_GALLERY_SECTION(app_icons, "Line glyphs") {
    auto* page = new SectionPage(QStringLiteral("Line glyphs"));
    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setSpacing(12);
    int i = 0;
    for (int k = 0; k < zk::kAppIconCount; ++k) {
        auto* glyph = new QLabel;
        glyph->setPixmap(zk::AppIcons::pixmap(zk::AppIcon(k), QColor(0x1565C0), 28));
        g->addWidget(glyph, i / 12, i % 12);
        ++i;
    }
    page->add(QStringLiteral("Every glyph at 28 points"), grid);
    return page;
}
