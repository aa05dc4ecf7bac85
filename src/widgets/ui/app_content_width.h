// Carries the maximum content width to the pages below it: its child is kept
// within that width and centred. Pages ask maybeOf for the width and follow
// widthChanged.
#pragma once

#include <QWidget>

#include <optional>

namespace zk {

class AppContentWidth : public QWidget {
    Q_OBJECT
public:
    // maxWidth may be infinite (no limit).
    explicit AppContentWidth(double maxWidth, QWidget* child = nullptr, QWidget* parent = nullptr);

    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width);
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    // The width of the nearest AppContentWidth around w, none when there is none.
    static std::optional<double> maybeOf(const QWidget* w);

Q_SIGNALS:
    void widthChanged(double width);

private:
    void apply();
    double m_maxWidth;
    QWidget* m_child = nullptr;
};

}  // namespace zk
