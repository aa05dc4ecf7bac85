// Puts the notice centre, the announcements and one announcement under
// "/main/notice", "/main/announce" and "/main/announce_detail"; the window
// phase calls it before the route tree is first read.
#pragma once

#include "features/content/notice/notice_controllers.h"

namespace zk {

void registerNoticePages(NoticePagesDeps deps);

}  // namespace zk
