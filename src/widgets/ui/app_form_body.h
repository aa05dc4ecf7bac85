// The scrolling body of a form page: its children in a column with insets,
// centred and kept within the content width.
#pragma once

#include <QList>
#include <QMargins>
#include <QScrollArea>

class QVBoxLayout;

namespace zk {

class AppFormBody : public QScrollArea {
    Q_OBJECT
public:
    explicit AppFormBody(const QList<QWidget*>& children = {}, QMargins insets = QMargins(16, 16, 16, 16),
                         QWidget* parent = nullptr);
    void addChild(QWidget* child);

private:
    QVBoxLayout* m_column;
};

}  // namespace zk
