// The account switching page's view: one card per saved account (swiped or
// long pressed to remove it, tapped to switch to it), or the empty state,
// then the add button. A long list shows its first rows with the page's
// first frame and the rest, then the button, join over the turns after it.
//
// Object names: "account_switch_view"; each card's swipe wrapper takes the
// account's sn, its row "account_row_<sn>"; "account_current_badge",
// "account_switch_empty", "account_add".
#pragma once

#include "widgets/part_builder.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPixmap;
class QVBoxLayout;

namespace zk {

class AccountSwitchController;
class AppRowColumn;
struct AccountBrief;

// Builds the round picture of an account (sn, display name, radius).
using AccountAvatarMaker = std::function<QWidget*(const QString& sn, const QString& name, int radius)>;

class AccountSwitchView : public QWidget {
    Q_OBJECT
public:
    // avatar: none leaves the pictures out.
    AccountSwitchView(AccountSwitchController& controller, AccountAvatarMaker avatar, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* card(const AccountBrief& account, const QPixmap& chevron);
    // The gap and the add button below the last row.
    QList<QWidget*> tail();
    // The rows, those that fill the first screen now and the rest over later
    // turns; the tail after the last.
    void addRows(AppRowColumn* rows, const QPixmap& chevron);

    AccountSwitchController& m_controller;
    AccountAvatarMaker m_avatar;
    QVBoxLayout* m_box;
    QWidget* m_body = nullptr;
    QPointer<AppRowColumn> m_rows;
    PartBuilder m_later{this};  // the rows joining later belong to this rebuild only
};

}  // namespace zk
