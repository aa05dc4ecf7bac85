// The pictures that painted rows of user content draw (review tiles, review
// rows, comment rows): a medium's preview by address through the thumbnail
// cache, decoded no larger than its cap, and an author's account picture
// through the avatar cache. What is in memory comes at once; a miss starts
// one fetch per address (or per account and picture key) and changed()
// tells the rows to repaint when it lands. A failed fetch is not asked again.
#pragma once

#include "models/content/ugc/ugc_post.h"
#include "services/files/decoded_pictures.h"
#include "services/chat/im/ui/im_avatar.h"
#include "services/content/ugc/ui/ugc_review_tile.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace zk {

class UgcTypes;

class UgcRowPictures : public QObject {
    Q_OBJECT
public:
    static constexpr int kCap = 1080;
    using Memory = DecodedPictures::Memory;
    using Load = DecodedPictures::Load;

    UgcRowPictures(Memory memory, Load load, ImAvatarPorts avatars, QObject* parent = nullptr);
    // Previews through the user-content thumbnail cache (null: none load).
    static std::shared_ptr<UgcRowPictures> over(UrlMediaCaches* caches, ImAvatarPorts avatars);

    // The preview at an address, or a null image while it loads or when it cannot.
    QImage picture(const QString& address);
    // The author's account picture; null for an anonymous or deleted author,
    // one without a picture, and while it loads.
    QImage avatar(const UgcAuthor& author);
    const ImAvatarPorts& avatarPorts() const { return m_avatarPorts; }

    // The paint ports of tiles and rows over this source (the owner badge from types).
    UgcReviewPaintPorts ports(const UgcTypes* types);

Q_SIGNALS:
    void changed();

private:
    DecodedPictures* m_previews = nullptr;
    ImAvatarPorts m_avatarPorts;
    ImAvatarImages* m_avatars = nullptr;
};

}  // namespace zk
