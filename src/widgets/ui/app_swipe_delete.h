// A row that reveals one delete action when dragged towards its start: the
// action pane (28 % of the row's width, dark red) slides in from the end edge
// as the row moves. Pressing the action closes the pane and deletes; with
// longPress a long press on the row deletes directly. The pane closes when
// the list around it scrolls.
//
// Object names: "app_swipe_delete", the action "swipe-delete".
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;

namespace zk {

class OneShotTimer;

struct AppSwipeDeleteArgs {
    std::function<void()> onDelete;
    QWidget* child = nullptr;  // taken over
    QString label;             // the translated "delete" when empty
    qreal radius = 0;
    bool longPress = false;
    TimeSource time;
};

class AppSwipeDelete : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPaneShare = 0.28;
    static constexpr int kDragStart = 8;
    static constexpr qint64 kLongPressMs = 500;

    explicit AppSwipeDelete(AppSwipeDeleteArgs args, QWidget* parent = nullptr);
    ~AppSwipeDelete() override;

    int paneWidth() const;
    // How far the row is moved, 0 (closed) to paneWidth() (open).
    int offset() const { return m_offset; }
    bool isOpen() const { return m_offset > 0; }
    void open();
    void close();
    QAbstractButton* action() const { return m_action; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void setOffset(int offset);
    void place();
    void watchScrolling();

    std::function<void()> m_onDelete;
    QWidget* m_child;
    QAbstractButton* m_action;
    TimeSource m_time;
    bool m_longPress;
    int m_offset = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressAt;
    int m_pressOffset = 0;
    std::unique_ptr<OneShotTimer> m_longTimer;
    bool m_watching = false;
};

}  // namespace zk
