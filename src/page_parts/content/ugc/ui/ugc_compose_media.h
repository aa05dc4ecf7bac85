// The composer's view of an attached media draft. The media picker's owner
// adapts its draft to this; the composer and the compose page only read its
// state, place its tiles and picker, and collect its items when sending.
#pragma once

#include "page_parts/content/ugc/ugc_compose_rules.h"

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

class UgcComposeMedia {
public:
    virtual ~UgcComposeMedia() = default;

    virtual UgcComposeMediaState state() const = 0;
    virtual QList<UgcMedia> toMedia() const = 0;
    // The tile of item i of the attached list (removable, retryable).
    virtual QWidget* tile(int index, bool enabled, QWidget* parent) = 0;
    // The picker: its kind buttons under keyPrefix and, when ownTiles, the tiles too.
    virtual QWidget* picker(bool enabled, const QString& keyPrefix, bool ownTiles, QWidget* parent) = 0;
    // Runs on every change of the list or of an item's upload state.
    virtual void setOnChanged(std::function<void()> onChanged) = 0;
};

// Makes the compose page's own media draft from its caps; none when the caps
// offer no media. changed runs on every change of it.
using UgcComposeMediaFactory =
    std::function<std::unique_ptr<UgcComposeMedia>(const UgcCaps& caps, std::function<void()> changed)>;

}  // namespace zk
