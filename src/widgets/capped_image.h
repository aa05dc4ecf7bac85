// Decoding of pictures from outside (avatars, site icons): the decoder scales
// while it reads so that no side exceeds maxSide, and refuses a picture whose
// size it cannot tell or that claims an absurd size before anything is
// allocated for it.
#pragma once

#include <QByteArray>
#include <QImage>

namespace zk {

// A null image when bytes are no picture, too large or undecodable.
QImage cappedImage(const QByteArray& bytes, int maxSide);

}  // namespace zk
