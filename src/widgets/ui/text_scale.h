// The user's text scale as the kit sees it. The application font carries it
// (the theme applier sizes it); text given a size of its own takes it through
// points/pixels; the text-size scope around the pages publishes the factor.
#pragma once

#include <QFont>

class QWidget;

namespace zk {

class KitTextScale {
public:
    // The scale around w, for sizes decided by layout (columns, heights): the
    // factor of the text-size scope around w, else present() times w's font
    // against the application's.
    static double of(const QWidget* w);
    // The user's text size (KitPorts::textScale): text given a size of its own
    // in points or pixels is drawn at that size times this factor, so a view
    // built under "Largest" shows its fixed-size text larger too.
    static double present();
    static double points(double points) { return points * present(); }
    static int pixels(int pixels);
    // f at points, scaled.
    static QFont sized(QFont f, double points);
    // w's font at points, scaled, in weight (painted rows' texts).
    static QFont sized(const QWidget* w, double points, QFont::Weight weight = QFont::Normal);
};

}  // namespace zk
