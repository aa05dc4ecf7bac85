// A widget's own style sheet with its text sizes ("font-size: Npx") taken
// times the user's text size, as the app's sheet is: text sized there grows
// with "Large" like the text around it.
#pragma once

#include <QString>

namespace zk {

QString scaledCss(const QString& css);

}  // namespace zk
