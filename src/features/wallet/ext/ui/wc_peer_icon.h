// The wallet app's round icon moved to the shared wallet components.
#pragma once

#include "page_parts/wallet/parts/ui/wc_peer_icon.h"
