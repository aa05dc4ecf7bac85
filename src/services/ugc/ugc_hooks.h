// What the host of user content lends its components: the report picker and
// the image and video viewers. The bag is the app's (AppExtensions); the news
// area fills its points at start-up, and a component whose point is empty
// offers nothing for it.
#pragma once

#include "core/extension_point.h"

namespace zk {

struct UgcHooks : ExtensionBag {
    UgcHooks() : ExtensionBag(QStringLiteral("ugc")) {}
};

}  // namespace zk
