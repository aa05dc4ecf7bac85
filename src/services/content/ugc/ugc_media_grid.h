// How a post's pictures and videos sit under its text: one alone keeps its own
// shape within bounds, several make a grid of squares; and where a cell's
// picture comes from when the server names only a stored key.
#pragma once

#include "models/content/ugc/ugc_post.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace zk {

struct UgcMediaGrid {
    static constexpr int kUnbounded = 360;  // the width used when none is given
    static constexpr int kSingleMax = 240;
    static constexpr int kGridMax = 360;
    static constexpr int kGap = 4;
    static constexpr double kMinRatio = 0.75;
    static constexpr double kMaxRatio = 16.0 / 9.0;

    QSize size;          // the whole grid
    int columns = 0;     // 0: no media, 1: a single cell
    QList<QRect> cells;  // one per visual medium, in list order

    // sizes: the w and h of each visual medium (0 when unknown); width: what
    // is available (0 or less: unbounded).
    static UgcMediaGrid of(const QList<QSize>& sizes, int width);
    // w / h when both are at least 1, else 1, kept within kMinRatio..kMaxRatio.
    static double ratioOf(int w, int h);
};

// The address of a picture named by a post: a stored key is placed under the
// area's media base, an address is taken as it is. Empty when there is nothing
// to load: no value or no base, or an address that is not a public picture
// under the base (publicMediaUrlProblem: https, the base's host and port, plain
// key segments, a picture's extension or none).
QString ugcMediaAddress(const QString& value, const QString& mediaBase);
// The same for a voice clip, with an audio file's extension or none: the
// player gets nothing else (never a local path or another host).
QString ugcVoiceAddress(const QString& value, const QString& mediaBase);

// The images and videos of a post, in list order (what the grid shows).
QList<UgcMedia> ugcVisualMedia(const QList<UgcMedia>& media);
// The voice clips of a post, in list order (one player each under the grid).
QList<UgcMedia> ugcVoiceMedia(const QList<UgcMedia>& media);
// The picture of a grid cell: its preview, else an image's own address;
// empty when there is none (the placeholder shows).
QString ugcCellAddress(const UgcMedia& m, const QString& mediaBase);
// The place of the visual medium at index among the images alone (videos before it not counted).
int ugcImageInitial(const QList<UgcMedia>& visual, int index);
// A voice player's id: its key, else its address, "#" and its place among the clips.
QString ugcVoiceClipId(const UgcMedia& m, int position);

}  // namespace zk
