// The tags a reviewer keeps: never more than the kind allows.
#pragma once

#include <QStringList>

namespace zk {

struct UgcTagChoice {
    QStringList ids;   // what is kept, in the order chosen
    bool cut = false;  // more were chosen than allowed
};

// The first max of chosen (none when max is 0 or less).
UgcTagChoice ugcTagChoice(const QStringList& chosen, int max);

}  // namespace zk
