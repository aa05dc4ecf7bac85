// The line glyphs of the lock screen, drawn in any colour.
#pragma once

#include <QColor>
#include <QIcon>

namespace zk {

enum class UnlockGlyph { key, pattern, fingerprint, verifiedUser, warning, error, lock, eye, eyeOff };

QIcon unlockGlyphIcon(UnlockGlyph glyph, const QColor& color, int size = 24);

}  // namespace zk
