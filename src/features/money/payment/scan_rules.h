// What the scanner does with a text it read: the rules it tries in a fixed
// order, each a named slot another area fills at start-up. A slot nothing
// filled is skipped, so its texts end on the scan result page.
#pragma once

#include "core/plugin_registry.h"
#include "features/money/payment/scan_text.h"
#include "core/snackbar_util.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

namespace zk {

enum class AddResult;
enum class PairResult;
struct PairRequest;

// What a rule may do with the scanner that read the text. Every move is safe
// to call after the scanner closed (it then does nothing).
struct ScanMoves {
    // Replaces the scanner page; arguments ride with the route, never in its location.
    std::function<void(RouteId id, RouteQuery query, std::any arguments)> replace;
    std::function<void()> back;
    std::function<QCoro::Task<>()> restart;
    std::function<void(QString key, MessageType type)> toast;
    bool otpOnly = false;
};

// True when the rule took the text; false hands it to the next rule.
using ScanRule = std::function<QCoro::Task<bool>(QString text, ScanMoves moves)>;
using ScanRegistry = PluginRegistry<ScanRule>;

namespace scan_slot {
inline const QString authenticator = QStringLiteral("authenticator");
inline const QString qrLogin = QStringLiteral("qrlogin");
inline const QString balance = QStringLiteral("balance");
inline const QString im = QStringLiteral("im");
inline const QString pairing = QStringLiteral("pairing");
inline const QString shopLink = QStringLiteral("shop_link");
}  // namespace scan_slot

// The slots in the order the scanner tries them.
QStringList scanRuleOrder();


// The balance code the server resolved a token to.
struct ScannedBalanceCode {
    enum class Kind { pay, receive };
    Kind kind = Kind::pay;
    std::any record;  // handed to the page as its argument
};

struct BalanceScanDeps {
    std::function<bool()> enabled;  // the "balance" feature switch
    // Throws on a server or answer fault; the transport toasts the former.
    std::function<QCoro::Task<ScannedBalanceCode>(QString token)> resolve;
};

// The rules this area offers for the slots of the same names.
ScanRule authenticatorScanRule(std::function<QCoro::Task<AddResult>(QString uri)> addFromUri);
ScanRule qrLoginScanRule();
ScanRule balanceScanRule(BalanceScanDeps deps);
// join: true when the group took the application.
ScanRule imScanRule(std::function<QCoro::Task<bool>(QString groupId, QString token)> join);
// approve asks the user to confirm the device before anything is signed.
ScanRule pairingScanRule(std::function<QCoro::Task<PairResult>(PairRequest request)> approve,
                         std::function<void(PairResult)> report);

}  // namespace zk
