// A public mini-app's card with its rating: icon, name, category, rank and
// score, the remark, the star input, the clicks and the user's own score.
// Shown by the web page's more sheet while the open app came from a public
// list.
//
// Object names: the stars "apps_stars", the last line "apps_last_line", the
// statistics "apps_rank", "apps_score", "apps_clicks".
#pragma once

#include "features/home/apps/apps_actions.h"

#include <QWidget>

class QLabel;

namespace zk {

class AppDetailState;
class AppStarRating;

class AppInfoPanel : public QWidget {
    Q_OBJECT
public:
    AppInfoPanel(PublicApp app, AppsActions actions, QWidget* parent = nullptr);
    ~AppInfoPanel() override;

    AppDetailState& state() const { return *m_state; }

private:
    void sync();

    AppDetailState* m_state;
    AppStarRating* m_stars = nullptr;
    QLabel* m_score = nullptr;
    QLabel* m_last = nullptr;
};

}  // namespace zk
