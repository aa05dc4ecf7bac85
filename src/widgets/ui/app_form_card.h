// The kit's form card: children stacked in a column inside an inner padding,
// on a rounded card of the page surface.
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

private:
    QVBoxLayout* m_column;
};

}  // namespace zk
