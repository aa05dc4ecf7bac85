#include "widgets/kit_ports.h"

#include "core/registry.h"

namespace zk {

KitPorts& kitPorts() { return findOrPut<KitPorts>(); }

}  // namespace zk
