// What the peer says for a refusal, in the language the client asks in (the
// "lang" header), as a server localises its messages; English for any other.
#pragma once

#include "core/json.h"

#include <QByteArray>

namespace zk::peer {

// Puts the text of a known refusal key into reply's "message". A wrong answer
// whose plan carries "tries_left" says how many tries remain.
void localiseRefusal(Json& reply, const QByteArray& lang);

}  // namespace zk::peer
