// The media strip's side of a block-editing state: its counts against the
// set-up's maximums, the add steps it starts, and an image attribute's value
// (the finished pictures as media maps) both ways.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_media.h"
#include "widgets/app_block_editing.h"

#include <QMap>
#include <QObject>

namespace zk {

// The finished pictures with a key, as "attrs" stores them ({"k", "t", "th", "w", "h"}).
Json shopEditImagesValue(const AppBlockEditing& editing);
// A value's pictures appended as finished blocks, once: only while the editor holds none.
// Each read record lands in known unless its key is there already.
void shopEditSeedImages(AppBlockEditing& editing, const Json& value, QMap<QString, ShopMedia>& known);

class ShopMediaGridModel : public QObject {
    Q_OBJECT
public:
    explicit ShopMediaGridModel(AppBlockEditing& editing, QObject* parent = nullptr);

    AppBlockEditing& editing() const { return m_editing; }
    int images() const;
    int videos() const;
    int maxImages() const;
    bool canAddImage() const;
    bool canAddVideo() const;
    void addImages();
    void addVideo();
    void remove(const AppEditBlockPtr& block);

private:
    AppBlockEditing& m_editing;
};

}  // namespace zk
