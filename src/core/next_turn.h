// Runs a function once on the next turn of the event loop however often it is
// asked for meanwhile: several changes of one turn draw once, and a redraw a
// control starts never deletes that control under its own call.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace zk {

class NextTurn {
public:
    // fn runs only while owner lives.
    NextTurn(QObject* owner, std::function<void()> fn) : m_owner(owner), m_fn(std::move(fn)) {}

    void request() {
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(
            m_owner,
            [this] {
                m_pending = false;
                m_fn();
            },
            Qt::QueuedConnection);
    }

private:
    QObject* m_owner;
    std::function<void()> m_fn;
    bool m_pending = false;
};

}  // namespace zk
