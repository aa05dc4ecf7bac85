// The strip of pictures and videos: a header with the picture count, 88-point
// tiles in the editor's order, the add tiles while there is room, an error line.
//
// Object names: "shop_media_count", "shop_media_grid", tiles "shop_media_" +
// the block's number, "shop_media_add_img", "shop_media_add_video",
// "shop_media_error".
#pragma once

#include "page_parts/shop/editing/shop_media_grid_model.h"
#include "widgets/ui/app_block_editor.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace zk {

class ShopMediaGrid : public QWidget {
    Q_OBJECT
public:
    // imageOf: a block's picture without a local preview. changed: after every change of the blocks
    // or of an upload's state (an image attribute stores its value there).
    ShopMediaGrid(AppBlockEditing& editing, AppBlockMediaBuilder imageOf, std::optional<QString> error,
                  std::function<void()> changed = {}, QWidget* parent = nullptr);
    ShopMediaGridModel& model() const { return *m_model; }

private:
    void rebuild();

    ShopMediaGridModel* m_model;
    AppBlockMediaBuilder m_imageOf;
    std::function<void()> m_changed;
    QLabel* m_count = nullptr;
    QHBoxLayout* m_strip = nullptr;
    QWidget* m_watch = nullptr;
};

}  // namespace zk
