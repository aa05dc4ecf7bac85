// Small layout helpers the contact pages share.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace zk::contact_view_parts {

// A column at most the page frame's width, centred in the scroll area.
QWidget* centred(QWidget* column);
// A plain-text, wrapping label at a size that follows the text scale.
QLabel* text(const QString& value, double points, const QColor& color = {}, QFont::Weight weight = QFont::Normal);
// Empties a layout, its widgets deleted later.
void clear(QLayout* layout);

}  // namespace zk::contact_view_parts
