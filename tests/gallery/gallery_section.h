// The sections of the kit gallery: one per component, each in its own file
// under sections/, registered with ZK_GALLERY_SECTION so that adding a section
// touches no shared list.
#pragma once

#include "core/clock.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace zk::gallery {

// What a section may use: the clock and timers its components run on (real
// ones in the window, manual ones in the screenshot test).
struct GalleryEnv {
    TimeSource time;
};

using SectionBuilder = std::function<QWidget*(GalleryEnv& env)>;

struct Section {
    QString name;   // file-name-safe id, also the picture's name
    QString title;  // shown in the gallery
    SectionBuilder build;
};

// Every registered section, ordered by name.
std::vector<Section> sections();

// Registers a section when the program starts.
struct SectionRegistrar {
    SectionRegistrar(const char* name, const char* title, SectionBuilder build);
};

// A column with a caption per demo and the demos under it, for sections to fill.
class SectionPage : public QWidget {
    Q_OBJECT
public:
    explicit SectionPage(const QString& title, QWidget* parent = nullptr);
    // Adds a caption line and the demo under it.
    void add(const QString& caption, QWidget* demo);
    // Adds several demos side by side under one caption.
    void addRow(const QString& caption, const QList<QWidget*>& demos);
};

}  // namespace zk::gallery

// A section's registration: ZK_GALLERY_SECTION(slide_confirm, "Slide to confirm") { ...return page; }
#define ZK_GALLERY_SECTION(id, title)                                                                   \
    namespace zk::gallery::section_##id {                                                               \
    QWidget* build(GalleryEnv& env);                                                                    \
    const SectionRegistrar registrar(#id, title, &build);                                               \
    }                                                                                                   \
    QWidget* zk::gallery::section_##id::build([[maybe_unused]] zk::gallery::GalleryEnv& env)
