// Parts of the home pages that other areas build: the home header above the
// dashboard, the favourites card, the recent panel the dashboard's pull opens
// and the news feed's sections; and the parts the home pages lend to others:
// the read-only search box and the pay shortcut card. Search draws a
// service's icon through the services area's part. An unset part is left out
// (the dashboard then shows its own plain header, search a generic glyph).
#pragma once

#include "models/apps/service_entry.h"

#include <functional>

class QWidget;

namespace zk {

class NewsFeedSource;

struct HomePageParts {
    using Build = std::function<QWidget*(QWidget* parent)>;
    using BuildFeed = std::function<QWidget*(QWidget* parent, NewsFeedSource& feed)>;

    Build header;      // the home header
    Build favourites;  // the favourites card; may take no room
    // Opens the recent panel over context's window; closed runs once it is gone.
    std::function<void(QWidget* context, std::function<void()> closed)> recentPanel;
    BuildFeed feedSections;  // the sections of the news feed under the tab strip
    BuildFeed pendingPill;   // the fresh-items pill over the feed
    // A service's plain icon of size points; without it a generic glyph.
    std::function<QWidget*(const ServiceEntry& entry, int size, QWidget* parent)> serviceIcon;
    // A service tile (card, icon, name) that runs onTap; may answer null, search then draws its own.
    std::function<QWidget*(const ServiceEntry& entry, std::function<void()> onTap, QWidget* parent)> serviceTile;

    Build searchBox;        // read-only; a tap opens "/search"
    Build payShortcutCard;  // may take no room
};

}  // namespace zk
