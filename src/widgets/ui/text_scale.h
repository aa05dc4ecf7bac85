// The user's text scale as the kit sees it: the widget's inherited font
// against the application's (the text-size scope scales the font of the page).
#pragma once

class QWidget;

namespace zk {

class KitTextScale {
public:
    static double of(const QWidget* w);
};

}  // namespace zk
