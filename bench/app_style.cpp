// The benches that draw views draw them in the application's style as the app
// composes it: every scroll bar in bands.
#include "widgets/ui/banded_scroll_bar.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

void useAppStyle() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) zk::paintAllScrollBarsInBands();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(useAppStyle)
