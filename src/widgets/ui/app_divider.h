// Dividers: a plain line in the theme's divider colour (list rows, cards), and
// the centred divider with an optional caption of the sign-in and splash pages.
// Both fill their line: a line stroked with a pen reaches the raster engine as
// one span per pixel, and past about a hundred spans it splits the blend over
// Qt's shared thread pool, which the drawing thread then waits for.
#pragma once

#include <QColor>
#include <QWidget>

namespace zk {

// A one-pixel line centred in a box of the given height, indented at its ends.
class AppDivider : public QWidget {
    Q_OBJECT
public:
    explicit AppDivider(int height = 1, int indent = 0, int endIndent = 0, QWidget* parent = nullptr);

    // A fixed colour in place of the theme's divider colour.
    void setColor(const QColor& color) { m_color = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_indent;
    int m_endIndent;
    QColor m_color;
};

// A row 350 points wide, centred: a line, the caption (one line, at most 0.6 of
// the window width and never above 245 points), a line. With a caption the
// lines keep 15 points from it and from their outer ends.
class DividerWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowWidth = 350;
    static constexpr int kCaptionMax = 245;

    explicit DividerWidget(const QString& text = {}, int height = 1, QWidget* parent = nullptr);

    // The caption's width limit for a window of the given width.
    static int captionMaxWidth(int windowWidth);
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect captionRect() const;

    QString m_text;
};

}  // namespace zk
