/*
 * Supplies the centred column and the scaled label the contact pages are built from, and empties
 * their layouts before a rebuild.
 */
#include "features/chat/contacts/ui/contact_view_parts.h"

#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QWidget>

namespace zk::contact_view_parts {

QWidget* centred(QWidget* column) {
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    column->setMaximumWidth(int(AppPageFrame::kDefaultMaxWidth));
    // The column alone has a stretch factor, so it grows to its maximum width first; the two
    // spacers then share what is left.
    h->addStretch(0);
    h->addWidget(column, 1);
    h->addStretch(0);
    return holder;
}

QLabel* text(const QString& value, double points, const QColor& color, QFont::Weight weight) {
    auto* l = new QLabel(value);
    // QLabel would otherwise detect rich text, and a name such as "<b>a</b>" would show as a bold
    // a.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(weight);
    l->setFont(f);
    // The default colour is invalid and keeps the palette's own text colour.
    if (color.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    }
    return l;
}

void clear(QLayout* layout) {
    clearLayoutLater(layout);
}

}  // namespace zk::contact_view_parts
