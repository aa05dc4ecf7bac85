// The filter a user sets on a target's reviews: which star values, media
// kinds and tags a review must have, and whether only reviews with a
// follow-up or only featured ones show. Order within a list does not count.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct UgcFilterChange;

struct UgcFilter {
    QList<int> stars;   // 1..5; empty means any
    QStringList media;  // "image", "video"; empty means any
    QStringList tags;   // tag ids; empty means any
    bool followup = false;
    bool featured = false;

    // One per non-empty list and per set flag: 0..5.
    int activeCount() const;
    bool isEmpty() const { return activeCount() == 0; }
    UgcFilter copyWith(const UgcFilterChange& change) const;
    // The active members only: "stars", "media", "tags", "followup", "featured".
    Json toJson() const;

    bool operator==(const UgcFilter& other) const;
};

struct UgcFilterChange {
    std::optional<QList<int>> stars;
    std::optional<QStringList> media;
    std::optional<QStringList> tags;
    std::optional<bool> followup;
    std::optional<bool> featured;
};

size_t qHash(const UgcFilter& filter, size_t seed = 0) noexcept;

}  // namespace zk
