// How a post's pictures and videos open: the host feature lends its gallery
// and its video page at start-up. An empty hook opens nothing, and the cells
// of its kind do not react.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zk {

// context: the tapped strip; urls and thumbs: every image of the post, in
// order; initial: the tapped one among them.
using UgcImagesHookSig = void(QWidget* context, QStringList urls, QStringList thumbs, int initial);
using UgcImagesHook = std::function<UgcImagesHookSig>;
// cover: the video's preview as the post names it; mediaBase: the area's.
using UgcVideoHookSig = void(QWidget* context, QString url, QString cover, QString mediaBase);
using UgcVideoHook = std::function<UgcVideoHookSig>;

}  // namespace zk
