#include "widgets/ui/plain_tool_tip.h"

#include <QTextDocument>
#include <QWidget>

namespace zk {

QString plainToolTip(const QString& text) {
    // Text Qt would take for plain stays as it is; the rest is escaped into a
    // paragraph, which then reads as the same characters.
    if (!Qt::mightBeRichText(text)) return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void setPlainToolTip(QWidget* w, const QString& text) {
    if (w) w->setToolTip(plainToolTip(text));
}

}  // namespace zk
