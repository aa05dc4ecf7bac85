/*
 * Holds the operations on a review filter: counting its active parts, applying a partial change,
 * writing the request form, and comparing and hashing. Equality and hash both work on the distinct
 * elements of each list, so they have to change together for the filter to stay usable as a hash
 * key.
 */
#include "models/content/ugc/ugc_filter.h"

#include <QHashFunctions>
#include <QSet>

namespace zk {

namespace ugc_filter_detail {

// The same length and the same elements, in any order. Both ways, so that
// the relation stays symmetric for lists with repeats.
template <typename T>
bool same(const QList<T>& a, const QList<T>& b) {
    if (a.size() != b.size()) return false;
    // The lists [1, 1, 2] and [1, 2, 2] also compare equal, having the same size and the same
    // distinct values.
    return QSet<T>(a.cbegin(), a.cend()) == QSet<T>(b.cbegin(), b.cend());
}

// Over the distinct elements, so lists that compare equal hash alike.
template <typename T>
size_t orderFree(const QList<T>& l) {
    const QSet<T> set(l.cbegin(), l.cend());
    // The commutative combination is needed because a QSet iterates in no fixed order.
    return qHashRangeCommutative(set.cbegin(), set.cend(), 0);
}

template <typename T>
Json arrayOf(const QList<T>& l) {
    Json a = Json::array();
    for (const T& x : l) {
        // The branch is chosen at compile time: a QString must go through toStd, while the int
        // star values are stored directly.
        if constexpr (std::is_same_v<T, QString>) {
            a.push_back(toStd(x));
        } else {
            a.push_back(x);
        }
    }
    return a;
}

}  // namespace ugc_filter_detail

// Picking stars 4 and 5 and setting followup gives 2, since a list counts once however long it is.
int UgcFilter::activeCount() const {
    return int(!stars.isEmpty()) + int(!media.isEmpty()) + int(!tags.isEmpty()) + int(followup) + int(featured);
}

// An unset member keeps the old value, while a member set to an empty list clears that condition.
UgcFilter UgcFilter::copyWith(const UgcFilterChange& c) const {
    UgcFilter f = *this;
    if (c.stars) f.stars = *c.stars;
    if (c.media) f.media = *c.media;
    if (c.tags) f.tags = *c.tags;
    if (c.followup) f.followup = *c.followup;
    if (c.featured) f.featured = *c.featured;
    return f;
}

Json UgcFilter::toJson() const {
    namespace d = ugc_filter_detail;
    Json j = Json::object();
    if (!stars.isEmpty()) j["stars"] = d::arrayOf(stars);
    if (!media.isEmpty()) j["media"] = d::arrayOf(media);
    if (!tags.isEmpty()) j["tags"] = d::arrayOf(tags);
    if (followup) j["followup"] = true;
    if (featured) j["featured"] = true;
    return j;
}

bool UgcFilter::operator==(const UgcFilter& other) const {
    namespace d = ugc_filter_detail;
    return followup == other.followup && featured == other.featured && d::same(stars, other.stars) &&
           d::same(media, other.media) && d::same(tags, other.tags);
}

size_t qHash(const UgcFilter& f, size_t seed) noexcept {
    namespace d = ugc_filter_detail;
    return qHashMulti(seed, d::orderFree(f.stars), d::orderFree(f.media), d::orderFree(f.tags), f.followup, f.featured);
}

}  // namespace zk
