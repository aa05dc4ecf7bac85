// The frame of a staff page: its bar, an optional part above the scroll, then
// the scrolling column the page fills (its layout is returned), all under the
// controller's view scope.
#pragma once

#include <QMargins>
#include <QString>

#include <functional>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace zk {

class BaseController;

struct StaffPageFrameArgs {
    QWidget* self = nullptr;
    BaseController* controller = nullptr;
    QString scrollKey;                  // the scroll area's object name
    std::function<void()> backAction;   // the bar's back; empty: the router's
    QWidget* barTrailing = nullptr;
    QWidget* top = nullptr;             // between the bar and the scroll
    QMargins margins{16, 16, 16, 32};   // of the scrolling column
    int spacing = 8;
    QScrollArea** scrollOut = nullptr;  // set to the scroll area when given
};

QVBoxLayout* staffPageFrame(const StaffPageFrameArgs& args);

}  // namespace zk
