// What the save and send-to-chat entries under a QR card use in the running
// app: the shared picture saver, the chat picker, the sealed media upload and
// the engine's sending.
#pragma once

#include "services/im/ui/qr_share.h"

namespace zk {

class Registry;

// Looked up when used: the saver and the local ids join after the pages are set.
QrSharePorts qrSharePortsOf(Registry& reg);

}  // namespace zk
