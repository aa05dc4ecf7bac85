// The body every storefront page shows in place of its own once the server
// says the marketplace is switched off ("feature.off"): the block icon in the
// faint colour, "feature_off_title" and "feature_off_desc", in a form body
// padded 16, 16, 16, 32.
#pragma once

#include "core/clock.h"

#include <QString>

#include <functional>

class QWidget;

namespace zk {

// key: the panel's object name, chosen by the page ("shop_browse_off").
QWidget* shopFeatureOffPanel(const QString& key, QWidget* parent = nullptr);

// A shop page with nothing of its own to show yet: the switched-off panel, a
// failed read ("sys_load_failed" with its retry) or the busy logo. Object names
// follow key: key + "_error", "_retry", "_loading".
struct ShopLoadStateArgs {
    bool featureOff = false;
    bool failed = false;
    QString key;
    std::function<void()> retry;
    TimeSource time;
};
QWidget* shopLoadStateBody(const ShopLoadStateArgs& args);

}  // namespace zk
