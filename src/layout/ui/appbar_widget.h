// The standard top bar (56 high): back button and leading items on the left,
// the title centred on the whole bar, action items and an overflow menu on the
// right. It follows the observable values it is given. Leading items show their
// tooltips; action items do not.
#pragma once

#include "core/controller/action_item.h"
#include "core/rx.h"
#include "layout/menu_item.h"
#include "layout/title_avatar.h"
#include "routing/app_pages.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QMenu;
class QToolButton;

namespace zk {

class ElidedLabel;

struct AppbarArgs {
    const Rx<QString>* title = nullptr;
    const Rx<QList<ActionItem>>* actions = nullptr;
    const Rx<QList<ActionItem>>* leadings = nullptr;
    const Rx<QList<MenuItem>>* menus = nullptr;
    // Runs on back; when empty the bar goes back with safeBack towards homeRoute.
    std::function<void()> backAction;
    QString homeRoute = routePath(RouteId::home);
    // When set, a drawer button takes the back button's place.
    std::function<void()> onDrawer;
    const Rx<std::optional<TitleAvatar>>* titleAvatar = nullptr;
    std::function<QWidget*(const TitleAvatar&, QWidget* parent)> avatarBuilder;
    // Beside the avatar, replaces the plain title (given its text); null: the plain title.
    std::function<QWidget*(const TitleAvatar&, const QString& title, QWidget* parent)> titleBuilder;
    // A widget of the page's before the action items (a text button the icon items cannot be); the bar takes it.
    QWidget* trailing = nullptr;
};

class AppbarWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppbarWidget(AppbarArgs args, QWidget* parent = nullptr);

    QString titleText() const;
    QToolButton* backButton() const { return m_back; }
    QMenu* menu() const { return m_menu; }

    // A flat 40 by 40 icon button with a tooltip, as every bar uses.
    static QToolButton* iconButton(const QIcon& icon, const QString& tooltip, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setItems(QHBoxLayout* box, const QList<ActionItem>& items, const QString& prefix, bool tooltips);
    void setMenus(const QList<MenuItem>& items);
    void setAvatar(const std::optional<TitleAvatar>& avatar);
    void rebuildTitleSlot();
    // The two sides take the same width, so the title sits in the bar's middle.
    void balanceSides();

    AppbarArgs m_args;
    QToolButton* m_back = nullptr;
    QHBoxLayout* m_leadingBox;
    QHBoxLayout* m_actionBox;
    QHBoxLayout* m_avatarBox;
    QHBoxLayout* m_centreBox = nullptr;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QWidget* m_titleSlot = nullptr;  // what titleBuilder made, else null
    std::optional<TitleAvatar> m_avatar;
    ElidedLabel* m_title;
    QToolButton* m_menuButton;
    QMenu* m_menu;
};

}  // namespace zk
