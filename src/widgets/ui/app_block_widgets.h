// A body of blocks shown read-only: selectable texts, pictures and video
// posters at their own aspect ratio, and the elements features register for
// their extra kinds. The caller loads its own media and places the elements
// in its scrolling column.
#pragma once

#include "widgets/app_block_view.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

struct AppBlockViewBuilders {
    // (parent, block index, image ordinal) -> the picture element.
    std::function<QWidget*(QWidget*, int, int)> image;
    // (parent, block index) -> the poster element.
    std::function<QWidget*(QWidget*, int)> video;
    std::function<void(int ordinal)> onImageTap;   // none: pictures are not tappable
    std::function<void(int blockIndex)> onVideoTap; // none: videos are not tappable
    QString videoLabel;
};

// Keeps its width-to-height ratio in a column.
class AspectBox : public QWidget {
    Q_OBJECT
public:
    AspectBox(double aspect, QWidget* content, QWidget* parent = nullptr);
    double aspect() const { return m_aspect; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    std::function<void()> onTap;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double m_aspect;
    QWidget* m_content;
};

// One element per shown block, in block order; object names "block-<index>".
QList<QWidget*> appBlockWidgets(QWidget* context, const QList<AppViewBlock>& blocks,
                                const AppBlockViewBuilders& builders);

}  // namespace zk
