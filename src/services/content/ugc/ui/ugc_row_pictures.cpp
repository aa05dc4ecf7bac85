#include "services/content/ugc/ui/ugc_row_pictures.h"

#include <QPointer>

namespace zk {

UgcRowPictures::UgcRowPictures(Memory memory, Load load, ImAvatarPorts avatars, QObject* parent)
    : QObject(parent), m_avatarPorts(avatars) {
    // Decoded previews of a few screens of rows.
    m_previews = new DecodedPictures(std::move(memory), std::move(load), kCap, 48 * 1024, this);
    connect(m_previews, &DecodedPictures::arrived, this, &UgcRowPictures::changed);
    m_avatars = new ImAvatarImages(std::move(avatars), this);
    connect(m_avatars, &ImAvatarImages::changed, this, &UgcRowPictures::changed);
}

std::shared_ptr<UgcRowPictures> UgcRowPictures::over(UrlMediaCaches* caches, ImAvatarPorts avatars) {
    return std::make_shared<UgcRowPictures>(DecodedPictures::ugcThumbMemory(caches), DecodedPictures::ugcThumbLoad(caches),
                                            std::move(avatars));
}

QImage UgcRowPictures::picture(const QString& address) { return m_previews->picture(address); }

QImage UgcRowPictures::avatar(const UgcAuthor& author) {
    if (author.anon || author.gone) return {};
    ImAvatarSpec spec;
    spec.sn = author.sn.isEmpty() ? author.userid : author.sn;
    spec.avatar = author.avatar;
    spec.name = author.name;
    return m_avatars->picture(spec);
}

UgcReviewPaintPorts UgcRowPictures::ports(const UgcTypes* types) {
    QPointer<UgcRowPictures> self(this);
    UgcReviewPaintPorts p;
    p.types = types;
    p.picture = [self](const QString& address) { return self ? self->picture(address) : QImage(); };
    p.avatar = [self](const UgcAuthor& author) { return self ? self->avatar(author) : QImage(); };
    p.onArrived = [self](QObject* receiver, std::function<void()> repaint) {
        if (self && receiver) connect(self, &UgcRowPictures::changed, receiver, std::move(repaint));
    };
    return p;
}

}  // namespace zk
