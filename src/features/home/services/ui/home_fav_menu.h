// The dashboard's card of the user's favourite services: the "mine" list as
// pages of service tiles, two rows a page, with page dots under more than one
// page. A tap opens the entry; a long press on a catalogue service offers the
// home bar add sheet. An empty list takes no room.
//
// Object names: "home_fav_menu" (the card), "home_fav_pages", tiles
// "home_fav_<id>", "home_fav_dots", dots "home_fav_dot_<index>".
#pragma once

#include "models/home/apps/service_entry.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QStackedWidget;

namespace zk {

class AppFormCard;
class NoticeBadges;
class ServicesCatalog;

class HomeFavMenu : public QWidget {
    Q_OBJECT
public:
    // onLongPress: the home bar add sheet for a catalogue service (none: no long press).
    // notices: the unread counts of the notice tiles (none: no counts).
    HomeFavMenu(const ServicesCatalog& apps, std::function<void(const ServiceEntry&)> onLongPress,
                QWidget* parent = nullptr, NoticeBadges* notices = nullptr);

    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int columns() const { return m_cols; }
    QStackedWidget* pages() const { return m_pages; }
    // Shows page index (the dots do this).
    void goPage(int index);
    // Rebuilds from the list now (normally on the next turn after a change).
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void schedule();
    void onPages(int count);
    void renderDots();

    const ServicesCatalog& m_apps;
    std::function<void(const ServiceEntry&)> m_onLongPress;
    NoticeBadges* m_notices = nullptr;
    AppFormCard* m_card;
    QStackedWidget* m_pages;
    QWidget* m_dots;
    QHBoxLayout* m_dotRow;
    int m_page = 0;
    int m_pageCount = 0;
    int m_cols = 4;
    bool m_pending = false;
};

}  // namespace zk
