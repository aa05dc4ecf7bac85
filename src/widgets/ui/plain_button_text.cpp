/*
 * Doubles each "&", which a Qt button draws as one.
 */
#include "widgets/ui/plain_button_text.h"

namespace zk {

QString plainButtonText(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

}  // namespace zk
