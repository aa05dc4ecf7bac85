#include "gallery/gallery_section.h"
#include "services/shop/places/ui/shop_time_segments.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk::gallery::shop_time_segments_demo {

// The owner keeps the list and builds the editor again on every change.
class Day : public QWidget {
public:
    Day(QList<ShopSeg> segs, QList<ShopSeg> previous, bool enabled, int width = 360)
        : m_previous(std::move(previous)), m_enabled(enabled) {
        m_col = new QVBoxLayout(this);
        m_col->setContentsMargins(0, 0, 0, 0);
        setFixedWidth(width);
        rebuild(std::move(segs));
    }

private:
    void rebuild(QList<ShopSeg> segs) {
        if (m_editor) m_editor->deleteLater();
        m_editor = new ShopTimeSegments({.segments = std::move(segs),
                                         .onChanged = [this](QList<ShopSeg> next) { rebuild(std::move(next)); },
                                         .previousDay = m_previous,
                                         .enabled = m_enabled,
                                         .keyPrefix = QStringLiteral("demo_day")},
                                        this);
        m_col->addWidget(m_editor);
    }

    QList<ShopSeg> m_previous;
    bool m_enabled;
    QVBoxLayout* m_col;
    QPointer<ShopTimeSegments> m_editor;
};

}  // namespace zk::gallery::shop_time_segments_demo

ZK_GALLERY_SECTION(shop_time_segments, "Shop opening segments") {
    namespace demo = shop_time_segments_demo;
    auto* page = new SectionPage(QStringLiteral("Shop opening segments"));
    page->add(QStringLiteral("Tuesday after Monday 22:00 - 02:00: a clash with the night before, a clash inside the "
                             "day and an overnight segment"),
              new demo::Day({{60, 180}, {540, 750}, {720, 1080}, {1320, 1560}}, {{1320, 1560}}, true));
    page->add(QStringLiteral("Two segments, add and edit through the wheels"),
              new demo::Day({{540, 720}, {840, 1080}}, {}, true));
    page->add(QStringLiteral("Read-only"), new demo::Day({{540, 1080}}, {}, false));
    page->add(QStringLiteral("A narrow column: the times shrink onto one line"),
              new demo::Day({{540, 1080}, {1320, 1560}}, {}, true, 170));
    return page;
}
