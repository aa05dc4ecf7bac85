// The icon of a catalogue entry: a mini-app's own icon (AppIconView, its name
// for the letter tile), or a service's glyph from its icon name, boxed
// (ServiceBoxIcon) or plain in the skin colour.
#pragma once

#include "models/home/apps/service_entry.h"

#include <QWidget>

namespace zk {

QWidget* makeServiceIcon(const ServiceEntry& entry, int size, bool boxed, QWidget* parent = nullptr);

}  // namespace zk
