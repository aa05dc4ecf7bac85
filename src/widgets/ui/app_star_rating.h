// A rating as stars in half-star steps; with a change callback it becomes an
// input that picks whole stars by tap or drag. It keeps no rating of its own:
// the caller stores the chosen value and hands it back through setValue.
//
// Object names (input only): "star-1" … "star-<count>".
#pragma once

#include <QWidget>

#include <functional>

namespace zk {

struct AppStarRatingArgs {
    double value = 0;
    std::function<void(int)> onChanged;  // present: the row is an input
    int size = 16;
    int count = 5;
};

class AppStarRating : public QWidget {
    Q_OBJECT
public:
    enum class Star { empty, half, full };

    explicit AppStarRating(AppStarRatingArgs args, QWidget* parent = nullptr);

    // value × 2 rounded half away from zero, clamped to 0 … 2 × count.
    static int halves(int count, double value);
    // "ugc_stars_of" with n in half steps (3.5, 4) and max = count.
    static QString label(int count, double value);

    bool isInput() const { return static_cast<bool>(m_onChanged); }
    int count() const { return m_count; }
    // The whole stars an input shows.
    int current() const { return m_current; }
    Star star(int k) const;  // k in 1 … count
    void setValue(double value);
    // The cell width an input lays its stars out in, and the star size drawn.
    double cellWidth() const;
    double drawnStarSize() const;
    // The star a pointer at x picks, 1 … count.
    int pickAt(double x) const;
    // One star more or less, as assistive tools ask; false when at the limit.
    bool increase();
    bool decrease();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void place();
    void pick(double x);

    double m_value;
    std::function<void(int)> m_onChanged;
    int m_size;
    int m_count;
    int m_current = 0;
    int m_picked = 0;  // the last star picked in the present gesture
    bool m_pressed = false;
    QList<QWidget*> m_cells;
};

}  // namespace zk
