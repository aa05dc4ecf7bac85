// A day chart of the statistics page: the trend of the rating (a line
// through the days that have one) or the daily counts (bars from a baseline),
// painted with QPainter over three grid lines. A tap or a sideways drag picks
// a day; the read-out above names it and its figure, the first and last day
// stand below. The accessible name sums the range.
//
// Object names: the chart's key, its "-read" read-out and "-plot".
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace zk {

// The plot alone: values per day (none where a day has none).
class UgcChartPlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 160;

    UgcChartPlot(std::vector<std::optional<double>> values, bool score, QWidget* parent = nullptr);
    void setSelected(int index);
    int selected() const { return m_selected; }
    QSize sizeHint() const override { return {320, kHeight}; }

Q_SIGNALS:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pickAt(double x);

    std::vector<std::optional<double>> m_values;
    bool m_score;
    int m_selected = -1;
};

struct UgcChartDay {
    qint64 dayMs = 0;
    std::optional<double> value;
};

class UgcDayChart : public QWidget {
    Q_OBJECT
public:
    UgcDayChart(const QString& key, QList<UgcChartDay> days, bool score, QWidget* parent = nullptr);

    UgcChartPlot* plot() const { return m_plot; }
    QLabel* readOut() const { return m_read; }
    // The shown day: the picked one, else the last.
    int shown() const;
    void select(int index);

private:
    void sync();

    QList<UgcChartDay> m_days;
    bool m_score;
    int m_selected = -1;
    UgcChartPlot* m_plot;
    QLabel* m_read;
};

}  // namespace zk
