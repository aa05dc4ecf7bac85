// The side drawer of the home and guide shells: a panel with a rounded right
// edge over a dimmed scrim, covering the shell it is made in. Its entries (the
// user's or the guest's) come from the shell that makes it; without a builder
// the panel is empty. It opens only by call, not by dragging.
#pragma once

#include <QWidget>

#include <functional>

namespace zk {

class DrawerWidget : public QWidget {
    Q_OBJECT
public:
    using ContentBuilder = std::function<QWidget*(QWidget* parent)>;

    // Covers host (its parent) while open; content builds the panel's entries.
    explicit DrawerWidget(QWidget* host, const ContentBuilder& content = {});

    bool isOpen() const { return m_open; }
    void open();
    void close();
    QWidget* panel() const { return m_panel; }

    // Opens the drawer of the nearest shell around from; false when none.
    static bool openNearest(const QWidget* from);
    // The first open drawer shown inside root, or null.
    static DrawerWidget* openDrawerIn(const QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* m_panel;
    bool m_open = false;
};

}  // namespace zk
