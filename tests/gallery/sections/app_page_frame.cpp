#include "gallery/gallery_section.h"
#include "widgets/ui/app_content_width.h"
#include "widgets/ui/app_page_frame.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

ZK_GALLERY_SECTION(app_page_frame, "Page frame and content width") {
    auto* page = new SectionPage(QStringLiteral("Page frame and content width"));
    for (double width : {720.0, 480.0}) {
        auto* content = new QLabel(QStringLiteral("Content kept within %1 and centred").arg(width));
        content->setAlignment(Qt::AlignCenter);
        content->setMinimumHeight(48);
        content->setStyleSheet(QStringLiteral("background: #DCE8F7; color: #1565C0;"));
        auto* inner = new QWidget;
        auto* col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new zk::AppPageFrame(content, QMargins(16, 8, 16, 8)));
        auto* scope = new zk::AppContentWidth(width, inner);
        // As the app's content-width scope does: the marker only carries the width.
        inner->setMaximumWidth(QWIDGETSIZE_MAX);
        scope->layout()->setAlignment(inner, Qt::Alignment());
        scope->setFixedSize(800, 80);
        // The page's edge, to see the centring.
        auto* edge = new QFrame;
        edge->setFrameShape(QFrame::Box);
        auto* edgeBox = new QVBoxLayout(edge);
        edgeBox->setContentsMargins(1, 1, 1, 1);
        edgeBox->addWidget(scope);
        page->add(QStringLiteral("An 800-wide page at a content width of %1").arg(width), edge);
    }
    return page;
}
