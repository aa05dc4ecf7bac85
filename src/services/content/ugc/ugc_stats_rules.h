// The figures of the UGC statistics page that do not need a widget: day
// labels, the totals' texts and columns, the distribution order and the day
// charts' scale, bars and picked day. The page and its painter only draw what
// these give, so the numbers are checked without a screen.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace zk {

// "MM-DD" of the UTC day of a time in milliseconds (1 March is 03-01), whatever the local zone.
QString ugcUtcDay(qint64 ms);

// A window count: "+5" for 1 or more, the number alone otherwise (0 stays 0).
QString ugcStatsDelta(qint64 n);
// The follow-up share of reviews with one decimal and "%" (3 of 8 is 37.5%); none
// without reviews or without a follow-up count.
std::optional<QString> ugcFollowupRatio(std::optional<qint64> reviews, std::optional<qint64> followups);
// Three cells a row from 520 px on, else two.
int ugcStatsColumns(int width);

// One bucket of a distribution, and the buckets highest count first (ties keep their order).
struct UgcStatBar {
    QString id;
    QString label;  // the name, or the id when the name is empty
    qint64 count = 0;
    double fill = 0;  // count over the highest count (at least 1), 0 when the count is 0 or less
};
struct UgcStatBucket {
    QString id;
    QString name;
    qint64 count = 0;
};
QList<UgcStatBar> ugcStatBars(QList<UgcStatBucket> buckets);

// The vertical range a day chart draws: lo at the bottom, hi at the top.
struct UgcChartRange {
    double lo = 0;
    double hi = 1;
    // The height of v in a plot h high (0 at the top).
    double y(double v, double h) const { return h - (v - lo) / (hi - lo) * h; }
};
// None when no value is present. The trend pads a flat series by half a star
// and adds a tenth on both sides; bars always hold 0 and a flat series grows by 1.
std::optional<UgcChartRange> ugcChartRange(const std::vector<std::optional<double>>& values, bool score);

// The bar of day i of n in a plot w by h, or an empty rect when its value
// (none counts as 0) is 0; positive bars round their top corners, negative
// ones their bottom corners (radius in *radius).
QRectF ugcChartBar(int i, int n, double w, double h, const UgcChartRange& range, double value, double* radius);

// The day under x of a plot width wide with n days, kept within the series; -1 when n or the width is 0.
int ugcChartPick(double x, double width, int n);

// The index shown: the selected one, or the last when the selection lies outside the series.
int ugcChartShown(int selected, int n);

// A chart figure: two decimals for the trend, the nearest whole number for counts.
QString ugcChartFigure(double v, bool score);

}  // namespace zk
