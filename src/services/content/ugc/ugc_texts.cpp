/*
 * Turns states of user content into texts in the present language: most functions test their input
 * in a fixed order and end in a general text, so an unknown value still gives a usable one. Server
 * keys take a longer path, where a text must pass two tests before it replaces the fallback.
 */
#include "services/content/ugc/ugc_texts.h"

#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "repositories/content/ugc/ugc_failure.h"

#include <QRegularExpression>

namespace zk {

QString ugcServerText(const QString& key, const QString& fallback) {
    if (!key.isEmpty()) {
        QString underscored = key;
        underscored.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString text = tr(underscored);
        // No parameters are supplied here, so a text that wants one is not used.
        static const QRegularExpression placeholder(QStringLiteral("@[a-z]\\w*"));
        // A lookup that returns the key itself counts as missing. A text holding "@n" would show
        // that mark to the reader, so it gives way to the fallback too.
        if (text != underscored && !placeholder.match(text).hasMatch()) return text;
    }
    return tr(fallback);
}

QString ugcServerText(const QString& key) {
    return ugcServerText(key, QStringLiteral("ugc_cannot_post"));
}

void ugcToastFailure(const UgcFailure& failure) {
    if (!failure.silent()) return;
    if (shouldToast(failure.result())) SnackbarUtil::show(failure.result());
}

// Any other kind, "qa" and the empty string included, gets the comment wording.
QString ugcClosedText(const QString& kind) {
    if (kind == QLatin1String("review")) return tr(QStringLiteral("ugc_closed_review"));
    if (kind == QLatin1String("rant")) return tr(QStringLiteral("ugc_closed_rant"));
    if (kind == QLatin1String("note")) return tr(QStringLiteral("ugc_closed_note"));
    return tr(QStringLiteral("ugc_closed_comment"));
}

// Here "qa" has its own text, while "note" falls through to the comment one.
QString ugcSwitchText(const QString& kind) {
    if (kind == QLatin1String("review")) return tr(QStringLiteral("ugc_allow_review"));
    if (kind == QLatin1String("rant")) return tr(QStringLiteral("ugc_allow_rant"));
    if (kind == QLatin1String("qa")) return tr(QStringLiteral("ugc_allow_qa"));
    return tr(QStringLiteral("ugc_allow_comment"));
}

QString ugcLikeText(const UgcCaps& caps) {
    if (caps.likeLabel == QLatin1String("useful")) return tr(QStringLiteral("ugc_like_useful"));
    if (caps.likeLabel == QLatin1String("helpful")) return tr(QStringLiteral("ugc_like_helpful"));
    return tr(QStringLiteral("ugc_like"));
}

// A deleted account wins over anonymity, and an anonymous author's name is never read, even when
// it is filled in.
QString ugcAuthorName(const UgcAuthor& author) {
    if (author.gone) return tr(QStringLiteral("ugc_gone_user"));
    if (!author.anon) {
        if (!author.name.isEmpty()) return author.name;
        if (!author.sn.isEmpty()) return tr(QStringLiteral("ugc_account_n"), {{QStringLiteral("n"), author.sn}});
        return tr(QStringLiteral("ugc_anon_name"));
    }
    if (author.account.isEmpty()) return tr(QStringLiteral("ugc_anon_name"));
    return tr(QStringLiteral("ugc_anon_name")) +
           tr(QStringLiteral("ugc_anon_account"), {{QStringLiteral("n"), author.account}});
}

}  // namespace zk
