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

class HomeBarService;
class OverlayHost;

struct HomeBarAddEntry {
    qint64 id = 0;
    QString title;
    bool miniApp = false;
};

// context: the widget the sheet was asked from; nothing shows once it is gone.
QCoro::Task<> openHomeBarAddSheet(QPointer<QWidget> context, HomeBarAddEntry entry,
                                  HomeBarService* service = nullptr, OverlayHost* host = nullptr);

}  // namespace zk
