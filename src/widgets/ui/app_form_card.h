// The kit's form card: children stacked in a stretched column inside an inner
// padding, on a rounded card (radius 14) of the page surface with a soft shadow.
#pragma once

#include <QFrame>
#include <QList>
#include <QMargins>

class QVBoxLayout;

namespace zk {

class AppFormCard : public QFrame {
    Q_OBJECT
public:
    explicit AppFormCard(const QList<QWidget*>& children = {}, QMargins padding = QMargins(16, 16, 16, 16),
                         QWidget* parent = nullptr);
    void addChild(QWidget* child);
    QVBoxLayout* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
};

// What the card's shadow takes around its box: the room a column of cards
// leaves them (AppRowColumn::addTo).
QMargins appFormCardShadowRoom();

// Rows on a form card named key, a divider of width 1 (indented by
// dividerIndent on both sides) between each two.
AppFormCard* appDividedCard(const QList<QWidget*>& rows, const QString& key, QMargins padding, int dividerIndent = 0,
                            QWidget* parent = nullptr);

// A muted section heading of at most two lines; padded: 20 points above it
// (4 for the first section of a column) and 8 below.
class AppFormSection : public QWidget {
    Q_OBJECT
public:
    explicit AppFormSection(const QString& title, bool padded = true, bool first = false, QWidget* parent = nullptr);
};

}  // namespace zk
