// The pay area's top bar (56 high): back button, the item buttons, the title
// and, on the right, the signed-in user's name (read when the bar is built)
// and avatar. The avatar follows the kit's one AvatarController, so an account
// switch refreshes it with every other avatar.
//
// Object names: "pay_appbar_back", "pay_appbar_item_<i>", "pay_appbar_title",
// "pay_appbar_name", "pay_appbar_avatar".
#pragma once

#include "core/controller/action_item.h"
#include "core/rx.h"

#include <QList>
#include <QWidget>


class QHBoxLayout;
class QToolButton;

namespace zk {

class ElidedLabel;

class PayAppbarWidget : public QWidget {
    Q_OBJECT
public:
    // previousRoute: what the back reopens unless backHome (none: always home).
    PayAppbarWidget(const Rx<bool>* backHome, const Rx<QList<ActionItem>>* items, const Rx<QString>* title,
                    const Rx<QString>* previousRoute, QWidget* parent = nullptr);

    QString titleText() const;
    QToolButton* backButton() const { return m_back; }

    // Back: home with safeBack when backHome, else the previous route (home as
    // well when there is none).
    void goBack();

private:
    void setItems(const QList<ActionItem>& items);

    bool m_backHome = true;
    const Rx<QString>* m_previousRoute = nullptr;
    QToolButton* m_back;
    QHBoxLayout* m_itemBox;
    ElidedLabel* m_title;
};

}  // namespace zk
