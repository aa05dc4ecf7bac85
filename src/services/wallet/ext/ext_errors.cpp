/*
 * Maps a failure to a translation key and a key to the text shown. The overloads of extErrorKeyOf
 * narrow an exception or a failed Result down to one key, and a wallet's numeric code goes through
 * extErrorKey, where the phase picks the wording of a refusal. extText is the second half: it
 * takes such a key, or one from elsewhere, and falls back to a general failure text for a key it
 * does not list.
 */
#include "services/wallet/ext/ext_errors.h"

#include "core/translator.h"

namespace zk {

// The phase matters only for a refusal: 4001 gives wallet_ext_reject_sign while signing, but the
// general wallet_ext_rejected in the tx phase. A code without a case ends as
// wallet_ext_wallet_error.
QString extErrorKey(int code, ExtPhase phase) {
    switch (code) {
    case 4001:
    case 5000:
        if (phase == ExtPhase::connect) return QStringLiteral("wallet_ext_reject_connect");
        if (phase == ExtPhase::sign) return QStringLiteral("wallet_ext_reject_sign");
        return QStringLiteral("wallet_ext_rejected");
    case 4100: return QStringLiteral("wallet_ext_unauthorized");
    case 4200: return QStringLiteral("wallet_ext_unsupported");
    case 4900:
    case 4901: return QStringLiteral("wallet_ext_session_gone");
    case 4902: return QStringLiteral("wallet_ext_chain_missing");
    default: return QStringLiteral("wallet_ext_wallet_error");
    }
}

QString extErrorKeyOf(const Result& result, ExtPhase phase) {
    Q_UNUSED(phase);
    // The server's own key wins; a Result without one is reported as the relay being offline.
    if (!result.key().isEmpty()) return result.key();
    return QStringLiteral("wallet_ext_relay_offline");
}

QString extErrorKeyOf(std::exception_ptr error, ExtPhase phase) {
    if (!error) return QStringLiteral("wallet_ext_relay_offline");
    try {
        std::rethrow_exception(error);
    } catch (const ExtWalletRpcError& e) {
        // An error without a code becomes 0, which has no case in extErrorKey and so yields
        // wallet_ext_wallet_error.
        return extErrorKey(e.code().value_or(0), phase);
    } catch (const ExtClientClosed&) {
        return QStringLiteral("wallet_ext_session_gone");
    } catch (const Result& r) {
        return extErrorKeyOf(r, phase);
    } catch (...) {
        return QStringLiteral("wallet_ext_relay_offline");
    }
}

QString extText(const QString& key, const ExtTextArgs& args) {
    if (!args.message.isEmpty()) return args.message;
    const QString reason = args.params.value(QStringLiteral("reason"));
    const char* const own[] = {
        "wallet_ext_reject_connect", "wallet_ext_reject_sign", "wallet_ext_rejected", "wallet_ext_unauthorized",
        "wallet_ext_unsupported", "wallet_ext_session_gone", "wallet_ext_relay_offline", "wallet_ext_pair_timeout",
        "wallet_ext_oca_retry", "wallet_ext_gone", "wallet_ext_bad_hash", "wallet_ext_late_hash",
        "wallet_ext_cleared_sent", "wallet_ext_not_found_yet", "wallet_ext_lookup_uncertain", "wallet_ext_tx_failed",
        "wallet_ext_tx_mismatch", "wallet_ext_injected_gone", "wallet_ext_store_unavailable", "wallet_send_bad_reply",
        "wallet_send_mismatch", "wallet_send_save_failed", "wallet_state_save_failed",
        "wallet_wc_storage_unavailable", "wallet_wc_storage_corrupt", "wallet_wc_other_tab", "network_unavailable",
    };
    // Only listed keys are translated as they are, so a new key without parameters must be added
    // to the list or it shows the general failure text.
    for (const char* k : own)
        if (key == QLatin1String(k)) return tr(QString::fromLatin1(k));
    if (key == QLatin1String("wallet_ext_chain_missing") || key == QLatin1String("wallet_ext_wrong_chain"))
        return tr(key == QLatin1String("wallet_ext_chain_missing") ? QStringLiteral("wallet_ext_chain_missing")
                                                                   : QStringLiteral("wallet_ext_wrong_chain"),
                  {{QStringLiteral("network"), args.params.value(QStringLiteral("network"))}});
    if (key == QLatin1String("wallet_ext_wallet_error")) {
        // While connecting, an empty reason would leave a gap in the sentence, so the plain
        // connect failure is shown instead.
        if (args.connect && reason.isEmpty()) return tr(QStringLiteral("wallet_ext_connect_failed"));
        return tr(QStringLiteral("wallet_ext_wallet_error"), {{QStringLiteral("reason"), reason}});
    }
    return tr(args.connect ? QStringLiteral("wallet_ext_connect_failed") : QStringLiteral("failed"));
}

}  // namespace zk
