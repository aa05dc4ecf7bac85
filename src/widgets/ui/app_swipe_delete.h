// A row that reveals a delete action when dragged towards its start: the
// action pane (28 % of the row's width, dark red) slides in from the end edge
// as the row moves. A second action, when given, sits before the delete and
// shares the pane with it (the pane then takes paneShare of the row). Pressing the action closes the pane and deletes; with
// longPress a long press on the row deletes directly. The pane closes when
// the list around it scrolls. A press that moves up or down before sideways is
// the list's (a pull to refresh), neither a swipe nor a long press; a swipe
// under way takes the drag from the list (PullRefresh::kTakesDrag).
//
// Object names: "app_swipe_delete", the action "swipe-delete", the second
// action its own name ("swipe-second" when none).
#pragma once

#include "core/clock.h"
#include "widgets/ui/app_icons.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;

namespace zk {

class OneShotTimer;

struct AppSwipeAction {
    QString label;
    AppIcon icon = AppIcon::check;
    QColor background;
    QColor foreground = Qt::white;
    std::function<void()> onTap;
    QString objectName;
};

struct AppSwipeDeleteArgs {
    std::function<void()> onDelete;
    QWidget* child = nullptr;  // taken over
    QString label;             // the translated "delete" when empty
    qreal radius = 0;
    bool longPress = false;
    TimeSource time;
    std::optional<AppSwipeAction> second;  // before the delete; none: the delete alone
    double paneShare = 0;                  // 0: 28 % alone, 46 % with a second action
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
    QAbstractButton* secondAction() const { return m_second; }
    // Replaces the second action's look and tap (a pin that became an unpin).
    void setSecond(AppSwipeAction action);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void setOffset(int offset);
    void setDragging(bool on);
    void place();
    void watchScrolling(bool on);

    std::function<void()> m_onDelete;
    QWidget* m_child;
    QAbstractButton* m_action;
    QAbstractButton* m_second = nullptr;
    double m_share;
    TimeSource m_time;
    bool m_longPress;
    int m_offset = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressAt;
    int m_pressOffset = 0;
    std::unique_ptr<OneShotTimer> m_longTimer;
    QList<QMetaObject::Connection> m_scrolls;  // to the enclosing lists' scroll bars, while open
};

}  // namespace zk
