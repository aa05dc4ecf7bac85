// The page that hosts the connect flow for one sign-in signature: the connect
// view over a controller of its own, in sign-in mode, on the window's overlay.
// It closes with the proof once the wallet's signed message reaches the sink,
// or, when the person closes it, with what the page showed (a time-out, a
// failure, or nothing: refused).
//
// Object names: "ext_login_page", "ext_login_back", "ext_login_title" and those of the connect view.
#pragma once

#include "features/wallet/ext/ext_connect_controller.h"
#include "features/wallet/ext/ext_signers.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

class OverlayHost;

// A page closed by the person: timed out, failed, or refused (no flags).
ExtLoginOutcome extLoginOutcomeOnClose(const ExtConnectController& controller);

// Opens the page over host (the window's overlay when none); refused without one.
QCoro::Task<ExtLoginOutcome> openExtLoginPage(std::shared_ptr<ExtLoginSink> sink, ExtConnectDeps deps,
                                              OverlayHost* host = nullptr);

}  // namespace zk
