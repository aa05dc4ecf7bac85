// Decoded review thumbnails for painted rows, a few screens of them kept (see
// DecodedPictures): the review list's own when it is given none.
#pragma once

#include "services/files/decoded_pictures.h"

namespace zk {

class UgcReviewPictures : public DecodedPictures {
    Q_OBJECT
public:
    static constexpr int kCap = 240;

    UgcReviewPictures(Memory memory, Load load, QObject* parent = nullptr);
    // Over the user-content thumbnail cache; null caches: nothing loads.
    static UgcReviewPictures* over(UrlMediaCaches* caches, QObject* parent = nullptr);
};

}  // namespace zk
