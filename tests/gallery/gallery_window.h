// The gallery window: the list of sections on the left, the chosen one on the right.
#pragma once

#include "gallery/gallery_section.h"

#include <QWidget>

class QListWidget;
class QScrollArea;

namespace zk::gallery {

class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryWindow(GalleryEnv env, QWidget* parent = nullptr);
    // Shows the section of that name; false when there is none.
    bool showSection(const QString& name);

private:
    GalleryEnv m_env;
    std::vector<Section> m_sections;
    QListWidget* m_list;
    QScrollArea* m_page;
};

// The kit's language pack (en_US) as the current translator, so sections show texts, not keys.
void installLanguage();
// Fakes of what the kit's neighbours install in the app (the secure clipboard prints what it would copy).
void installFakes();
// Shows the gallery in the skin of that name ("light", "dark", ...), applied as the app applies
// it; its choice is kept in a temporary folder, never in the user's settings. False for an
// unknown name.
bool installSkin(const QString& name);

}  // namespace zk::gallery
