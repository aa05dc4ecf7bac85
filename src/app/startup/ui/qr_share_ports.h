// What the save and send-to-chat entries under a QR card use in the running
// app: the shared picture saver, the chat picker, the sealed media upload and
// the engine's sending.
#pragma once

#include "core/clock.h"
#include "services/chat/im/ui/qr_share.h"

namespace zk {

class ImageSaver;
class ImMediaService;
class ImRoomEngine;
class ImService;

struct QrShareParts {
    ImService* im = nullptr;          // the chat picker and the sending; none: not offered
    ImMediaService* media = nullptr;  // the sealed upload; none: no picture is sent
    ImageSaver* saver = nullptr;      // none: the card is not saved
    ImRoomEngine* engine = nullptr;   // the local ids of sent cards
    TimeSource time;
};

QrSharePorts qrSharePortsOf(const QrShareParts& parts);

}  // namespace zk
