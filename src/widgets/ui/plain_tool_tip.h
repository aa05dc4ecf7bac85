// Tooltips of text that comes from outside (names, titles, messages from the
// server): Qt shows a tooltip as rich text whenever it looks like markup, so
// such text goes through here and is always shown as it is, like a label's
// plain text. Translated texts of our own packs may be set directly.
#pragma once

#include <QString>

class QWidget;

namespace zk {

// text as a tooltip that shows it literally ("<b>x</b>" stays those characters).
QString plainToolTip(const QString& text);
// w's tooltip, text shown literally.
void setPlainToolTip(QWidget* w, const QString& text);

}  // namespace zk
