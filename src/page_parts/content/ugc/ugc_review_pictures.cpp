#include "page_parts/content/ugc/ugc_review_pictures.h"

namespace zk {

// About a screen and a half of rows of thumbnails at the cap.
UgcReviewPictures::UgcReviewPictures(Memory memory, Load load, QObject* parent)
    : DecodedPictures(std::move(memory), std::move(load), kCap, 96 * kCap * kCap * 4 / 1024, parent) {}

UgcReviewPictures* UgcReviewPictures::over(UrlMediaCaches* caches, QObject* parent) {
    return new UgcReviewPictures(ugcThumbMemory(caches), ugcThumbLoad(caches), parent);
}

}  // namespace zk
