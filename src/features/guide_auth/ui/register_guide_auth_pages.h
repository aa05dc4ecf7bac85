// The routes "/guide/login", "/guide/registrar" and "/guide/reset_password".
#pragma once

namespace zk {

void registerGuideAuthPages();

}  // namespace zk
