/*
 * Shows a visibility gate inside the second of two tabs, so that switching tabs hides and shows
 * it. Each callback raises one half of a shared counter pair and rewrites the gated label.
 */
#include "gallery/gallery_section.h"
#include "widgets/ui/visibility_gate.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>

#include <memory>

ZK_GALLERY_SECTION(visibility_gate, "Visibility gate") {
    auto* page = new SectionPage(QStringLiteral("Visibility gate"));
    auto* tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("Switch to the second tab and back")), QStringLiteral("First"));
    // The gated tab counts how often it was hidden and shown again.
    auto counts = std::make_shared<std::pair<int, int>>(0, 0);
    // The callbacks share ownership of this slot but not of the label: QPointer turns null when
    // the label is deleted, and say then skips the write.
    auto label = std::make_shared<QPointer<QLabel>>();
    auto* text = new QLabel(QStringLiteral("Hidden 0 times, shown again 0 times"));
    *label = text;
    const auto say = [counts, label] {
        if (*label) {
            (*label)->setText(QStringLiteral("Hidden %1 times, shown again %2 times").arg(counts->first).arg(counts->second));
        }
    };
    tabs->addTab(new zk::VisibilityGate(
                     text, [counts, say] { ++counts->first, say(); }, [counts, say] { ++counts->second, say(); }),
                 QStringLiteral("Gated"));
    tabs->setMinimumHeight(80);
    page->add(QStringLiteral("A gate in the second tab"), tabs);
    return page;
}
