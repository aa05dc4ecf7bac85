// An id line that copies its value on a click: the label and a space in the
// muted colour, the value semi-bold, a small copy icon. An empty value takes
// no space. copy() is also used on its own by pages that offer a copyable code.
//
// Object names: "copyable_id"; the value "copyable_id_value".
#pragma once

#include <QString>
#include <QWidget>

namespace zk {

class CopyableId : public QWidget {
    Q_OBJECT
public:
    CopyableId(const QString& value, const QString& label, int size = 13, QWidget* parent = nullptr);

    const QString& value() const { return m_value; }
    // Puts a non-empty text on the clipboard and toasts "copied"; an empty one does nothing.
    static void copy(const QString& text);
    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_value;
};

}  // namespace zk
