// The "My" page at "/home/my" and the drawer's "my QR code" entry.
#pragma once

namespace zk {

struct ShellParts;

void fillMyQrCodePart(ShellParts& parts);
void registerMyPage();

}  // namespace zk
