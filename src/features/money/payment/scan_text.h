// Reading scanned texts: which codes need an account and the parts the
// scanner's rules take from them.
#pragma once

#include <QString>

#include <optional>

namespace zk {

namespace scan_text {
inline constexpr int kBalanceTokenLength = 43;
// Whether a code needs a signed-in account (a guest is sent to sign in).
bool needsAccount(const QString& text);
// The id after "zemko:qrlogin:", trimmed; none when absent or blank.
std::optional<QString> qrLoginId(const QString& text);
// The serial number after "im:friend:", trimmed; none when blank.
std::optional<QString> friendSn(const QString& text);
// Whether the trimmed text starts, in any case, with the balance scheme.
bool isBalanceScheme(const QString& text);
// The 43-character token of a well-formed pay or receive code; none otherwise.
std::optional<QString> balanceToken(const QString& text);
}  // namespace scan_text

}  // namespace zk
