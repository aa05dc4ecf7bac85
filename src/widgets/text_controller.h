// The text of an input, held by whoever owns the input's state (a page
// controller, a field controller) so that logic reads and sets it without a
// widget. A view binds its line edit to it both ways.
#pragma once

#include "core/rx.h"

#include <QObject>
#include <QString>

namespace zk {

class TextController {
public:
    explicit TextController(QString text = {}) : m_text(std::move(text)) {}

    const Rx<QString>& text() const { return m_text; }
    QString value() const { return m_text.get(); }
    void setText(const QString& text) { m_text.set(text); }
    void clear() { m_text.set(QString()); }

private:
    Rx<QString> m_text;
};

// Where the keyboard focus should go next; the view holding the input gives it
// the focus when asked.
class FocusNode : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void requestFocus() { Q_EMIT focusRequested(); }
Q_SIGNALS:
    void focusRequested();
};

}  // namespace zk
