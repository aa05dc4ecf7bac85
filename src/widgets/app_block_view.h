// The read-only side of a body of blocks: the display block, the start-up
// registry of builders for features' extra kinds, and the plan the viewer
// follows (which element each block becomes, at what aspect ratio, with which
// image ordinal).
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

struct AppViewBlock {
    QString kind;
    QString text;
    QString key;
    QString thumb;
    QString cover;
    QString caption;
    int w = 0;
    int h = 0;
    int sec = 0;
    QMap<QString, QString> data;
};

using AppBlockViewBuilder = std::function<QWidget*(QWidget* parent, const AppViewBlock& block)>;

class AppBlockViewExtras {
public:
    // Stores the builder under kind, replacing an earlier one, and returns it.
    static AppBlockViewBuilder registerExtra(AppBlockViewBuilder builder, const QString& kind = QStringLiteral("shop"));
    static AppBlockViewBuilder extraOf(const QString& kind);
    static void clearForTests();
};

enum class AppViewRole { paragraph, heading, quote, image, video, extra };

struct AppViewItem {
    AppViewRole role = AppViewRole::paragraph;
    int blockIndex = 0;    // counts every block from 0
    int imageOrdinal = -1; // counts the images from 0; -1 for others
    double aspect = 0;     // images and videos
};

// Width over height when both are at least 1, else 16:9, clamped into min..max.
double blockAspect(int w, int h, double min, double max);
inline double imageAspect(int w, int h) { return blockAspect(w, h, 0.4, 3.0); }
inline double videoAspect(int w, int h) { return blockAspect(w, h, 0.5, 2.4); }

// One item per shown block, in block order; blocks of unknown kinds, or extra
// kinds without a registered builder, give none.
QList<AppViewItem> planBlockView(const QList<AppViewBlock>& blocks);

}  // namespace zk
