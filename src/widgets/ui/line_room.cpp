/*
 * An event filter that is a child of the watched widget runs a callback on each font, style,
 * polish or show event. keepLineRoom uses it to take the holder's minimum height from the line's
 * font again.
 */
#include "widgets/ui/line_room.h"

#include <QEvent>
#include <QWidget>

namespace zk {

namespace line_room_detail {

class OnFontChange : public QObject {
public:
    OnFontChange(std::function<void()> fn, QObject* parent) : QObject(parent), m_fn(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::Polish:
            case QEvent::Show:
                m_fn();
                break;
            default:
                break;
        }
        // False passes the event on, so w still handles it itself.
        return false;
    }

private:
    std::function<void()> m_fn;
};

}  // namespace line_room_detail

void onFontChange(QWidget* w, std::function<void()> fn) {
    w->installEventFilter(new line_room_detail::OnFontChange(std::move(fn), w));
}

void keepLineRoom(QWidget* holder, QWidget* line) {
    // Polished first: a hidden line gets its style's font only then.
    const auto keep = [holder, line] {
        line->ensurePolished();
        holder->setMinimumHeight(line->fontMetrics().lineSpacing());
    };
    onFontChange(line, keep);
    // Run once now, so the holder has its height before any event comes.
    keep();
}

}  // namespace zk
