// Keeps page content within the content width the user chose, centred in wide
// windows. AppPageFrame lays one child out at the top centre, as wide as the
// space but at most maxWidthOf; scroll and sliver keep the side insets of a
// scrolling body that fills the whole width. All of them follow the nearest
// AppContentWidth, and only they are told when it changes.
#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

namespace zk {

class AppPageFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDefaultMaxWidth = 960;

    explicit AppPageFrame(QWidget* child, QMargins padding = {}, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The limit the frame applies now.
    double maxWidth() const { return m_maxWidth; }

    // The width of the nearest AppContentWidth around w, or 960 without one.
    static double maxWidthOf(const QWidget* w);
    // The horizontal inset that centres content of the maximum width in
    // available, plus inner.
    static double sideInset(const QWidget* w, double available, double inner);
    static double sideInsetFor(double maxWidth, double available, double inner);

    struct ScrollOptions {
        double inner = 0;
        // Adds the window's safe-area top and bottom; a desktop window has none.
        bool safeVertical = false;
    };
    // Hands the insets of a full-width scrolling body to apply whenever its
    // width or the content width changes: left and right the side inset, top
    // and bottom the safe area (when asked). The watcher lives with body.
    static void scroll(QWidget* body, std::function<void(QMargins)> apply, ScrollOptions options);
    static void scroll(QWidget* body, std::function<void(QMargins)> apply) { scroll(body, std::move(apply), {}); }
    // The same for a list inside a larger scroll: side insets with 16 inside, none above and below.
    static void sliver(QWidget* list, std::function<void(QMargins)> apply, double inner = 16);

    // A tab bar under an app bar lined up with the page content under it; its
    // height stays the tab bar's own.
    static QWidget* appBarBottom(QWidget* tabBar, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void follow();
    void apply(double maxWidth);
    int boxWidth(int available) const;

    QWidget* m_child;
    QWidget* m_box;
    double m_maxWidth = kDefaultMaxWidth;
    QMetaObject::Connection m_watch;
};

}  // namespace zk
