// Parts of the home pages that other areas build: the home header above the
// dashboard, the favourites card, the recent panel the dashboard's pull opens
// and the news feed's sections; and the parts the home pages lend to others:
// the read-only search box and the pay shortcut card. Search draws a
// service's icon through the services area's part. A typed bag of extension
// points (AppExtensions keeps it; the home area's window phase fills it and
// hands it to the pages); an unset part is left out (the dashboard then shows
// its own plain header, search a generic glyph).
#pragma once

#include "core/extension_point.h"
#include "models/home/apps/service_entry.h"

#include <functional>

class QWidget;

namespace zk {

class NewsFeedSource;
class NewsPublishGate;
class NoticeBadges;

struct HomePageParts : ExtensionBag {
    using Build = QWidget*(QWidget* parent);
    using BuildFeed = QWidget*(QWidget* parent, NewsFeedSource& feed);

    HomePageParts() : ExtensionBag(QStringLiteral("homePages")) {}

    Ext<Build> header{this, "header"};          // the home header
    Ext<Build> favourites{this, "favourites"};  // the favourites card; may take no room
    // Opens the recent panel over context's window; closed runs once it is gone.
    Ext<void(QWidget* context, std::function<void()> closed)> recentPanel{this, "recentPanel"};
    Ext<BuildFeed> feedSections{this, "feedSections"};  // the sections of the news feed under the tab strip
    Ext<BuildFeed> pendingPill{this, "pendingPill"};    // the fresh-items pill over the feed
    // A service's plain icon of size points; without it a generic glyph.
    Ext<QWidget*(const ServiceEntry& entry, int size, QWidget* parent)> serviceIcon{this, "serviceIcon"};
    // A service tile (card, icon, name) that runs onTap; may answer null, search then draws its own.
    Ext<QWidget*(const ServiceEntry& entry, std::function<void()> onTap, QWidget* parent)> serviceTile{this,
                                                                                                       "serviceTile"};

    Ext<Build> searchBox{this, "searchBox"};              // read-only; a tap opens "/search"
    Ext<Build> payShortcutCard{this, "payShortcutCard"};  // may take no room
    Ext<Build> payCommonCard{this, "payCommonCard"};      // the pay home's actions under the shortcuts

    // The news area's objects (layout/home_page_ports.h), once it runs: the
    // feed (only one already built counts), the notice badges, the publish check.
    ExtRef<NewsFeedSource> newsFeed{this, "newsFeed"};
    ExtRef<NoticeBadges> noticeBadges{this, "noticeBadges"};
    ExtRef<NewsPublishGate> newsPublish{this, "newsPublish"};
};

}  // namespace zk
