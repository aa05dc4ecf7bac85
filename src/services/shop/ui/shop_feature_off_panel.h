// The body every storefront page shows in place of its own once the server
// says the marketplace is switched off ("feature.off"): the block icon in the
// faint colour, "feature_off_title" and "feature_off_desc", in a form body
// padded 16, 16, 16, 32.
#pragma once

#include <QString>

class QWidget;

namespace zk {

// key: the panel's object name, chosen by the page ("shop_browse_off").
QWidget* shopFeatureOffPanel(const QString& key, QWidget* parent = nullptr);

}  // namespace zk
