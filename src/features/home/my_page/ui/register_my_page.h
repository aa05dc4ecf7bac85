// The "My" page at "/home/my" and the drawer's "my QR code" entry.
#pragma once

#include "features/home/my_page/my_controller.h"
#include "features/home/my_page/ui/my_view.h"

namespace zk {

struct ShellParts;

void fillMyQrCodePart(ShellParts& parts, MyQrDeps qr);
// page: the controller's deps but its QR code button, which opens the card of qr.
// avatar is asked for when a page is built.
void registerMyPage(MyDeps page, std::function<AvatarController*()> avatar, MyQrDeps qr);
// The header card over a controller of its own (deps.avatar required), which lives and closes with the card;
// for pages outside "/home/my" that show who the user is.
QWidget* makeOwnMyHeaderCard(MyDeps deps, QWidget* parent = nullptr);

}  // namespace zk
