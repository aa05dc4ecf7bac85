// The content of a picked payment QR code against QR kinds, and the card and
// bank code rules of typed or pasted numbers. The first line of the input is a
// kind's pattern, the second its prefix, the rest the content.
#include "fuzz_util.h"
#include "services/money/balance/card_no_rules.h"
#include "services/money/balance/pm_qr_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    const QStringList parts = text.split(u'\n');
    BalanceQrKind kind;
    kind.itemid = 1;
    QString content = text;
    if (parts.size() >= 3) {
        kind.pattern = parts[0].left(256);
        kind.prefixes = {parts[1]};
        content = parts.mid(2).join(u'\n');
    }
    const QString error = pmQrContentError(content, kind, parts.size() >= 3);
    ZK_FUZZ_CHECK(error.isEmpty() || error.startsWith(QStringLiteral("balance_pm_")));
    if (error.isEmpty()) {
        ZK_FUZZ_CHECK(pmPrintable(content));
        if (content.startsWith(QStringLiteral("000201"))) ZK_FUZZ_CHECK(pmEmvcoValid(content));
    }
    pmQrPreview(content);
    for (const QString& p : kind.prefixes) pmKindOfPrefix(p);

    const CardNoCheck check = checkCardNo(text);
    if (const auto n = normalizeCardNo(text)) {
        ZK_FUZZ_CHECK(normalizeCardNo(groupCardNo(text)) == n);
    } else {
        ZK_FUZZ_CHECK(check == CardNoCheck::invalid && groupCardNo(text) == text);
    }
    const TextEditValue card = CardNoFormatter()({}, {text, int(text.size())});
    const qsizetype kept = normalizeCardNo(card.text).value_or(QString()).size();
    ZK_FUZZ_CHECK(card.text.size() <= 34 + 8 && kept <= 34);
    ZK_FUZZ_CHECK(kept < 8 || checkCardNo(card.text) != CardNoCheck::invalid);
    const TextEditValue code = BankCodeFormatter()({}, {text, int(text.size() / 2)});
    ZK_FUZZ_CHECK(code.text.size() <= 11 && code.cursor >= 0 && code.cursor <= code.text.size());
    pmBankCodeOk(code.text, QStringLiteral("MY"));
    return 0;
}
