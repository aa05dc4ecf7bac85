// The scrolling body of a form page: its children in a column with insets,
// centred and kept within the content width.
#pragma once

#include <QList>
#include <QMargins>
#include <QScrollArea>

#include <functional>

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

// A form page drawn again from its state: rebuild() replaces the page's form (an
// AppFormBody inside page), and the text field that had the keyboard, its cursor
// and the scroll place are put back on the new one (found by object name).
void redrawFormKeepingPlace(QWidget* page, const std::function<void()>& rebuild);

}  // namespace zk
