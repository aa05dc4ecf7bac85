// The bar at the top of the dashboard: the user's small avatar, which opens
// the home shell's side drawer, the read-only search box that opens home
// search, and the notice bell that opens the notices. The bell carries the
// unread system notices and waiting approvals ("99+" from 100) when the notice
// counts are there, and asks for fresh counts when it is first shown.
//
// Object names: "home_header", "home_header_avatar", "home_header_search",
// "home-notice", its count "home_notice_count".
#pragma once

#include <QWidget>

namespace zk {

class NoticeBadges;

class HomeHeader : public QWidget {
    Q_OBJECT
public:
    // badges: none leaves the bell plain.
    explicit HomeHeader(QWidget* parent = nullptr, NoticeBadges* badges = nullptr);

    // Opens the drawer of the home shell this header sits in; false outside one.
    bool openDrawer();

protected:
    void showEvent(QShowEvent* e) override;

private:
    NoticeBadges* m_badges = nullptr;
    bool m_shown = false;
};

}  // namespace zk
