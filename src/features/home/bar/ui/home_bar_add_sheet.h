// The sheet that offers to add one catalogue service to the home bar of this
// window's device type (from a long press on a service, or the favourites
// menu). Mini-apps and services that cannot show now get no sheet.
//
// Object names: the row "home_bar_add_to_home".
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zk {

class HomeBarNav;
class OverlayHost;

struct HomeBarAddEntry {
    qint64 id = 0;
    QString title;
    bool miniApp = false;
};

// The sheet alone: true once its row was tapped (the row takes a tap only when enabled).
QCoro::Task<bool> showHomeBarAddSheet(QString title, QString subtitle, bool enabled, OverlayHost* host = nullptr);

// context: the widget the sheet was asked from; nothing shows once it is gone.
// nav must outlive the sheet (the app's lives as long as the app).
QCoro::Task<> openHomeBarAddSheet(QPointer<QWidget> context, HomeBarAddEntry entry, HomeBarNav& nav,
                                  OverlayHost* host = nullptr);

}  // namespace zk
