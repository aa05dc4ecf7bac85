// Button texts that come from outside (names of stores, templates, tags,
// options): a button reads "&" as the mark of its Alt shortcut, so "Tea&Coffee"
// would show as "TeaCoffee" and Alt+C would press it. Such text goes through
// here and shows as it is, with no shortcut. Our own translated texts may be
// set directly.
#pragma once

#include <QString>

namespace zk {

// text for a button's or check box's text that shows it literally ("A&B" stays those characters).
QString plainButtonText(const QString& text);

}  // namespace zk
