#include "core/text/core_util.h"

#include <QRegularExpression>
#include <QSequentialIterable>

namespace zk {

namespace core_util_detail {

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

bool has(const QRegularExpression& rx, const QString& text) { return !blank(text) && rx.match(text).hasMatch(); }

bool isLineTerminator(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

}  // namespace core_util_detail

bool CoreUtil::isContainEightChars(const QString& text) {
    if (core_util_detail::blank(text) || text.size() < 8) return false;
    return std::none_of(text.begin(), text.end(), core_util_detail::isLineTerminator);
}

bool CoreUtil::isContainSpecial(const QString& text) {
    static const QRegularExpression rx(QStringLiteral(R"([!@#$%^&*()_+\-=\[\]{}\\|;:",<>./?])"));
    return core_util_detail::has(rx, text);
}

bool CoreUtil::isContainNumber(const QString& text) {
    static const QRegularExpression rx(QStringLiteral("[0-9]"));
    return core_util_detail::has(rx, text);
}

bool CoreUtil::isContainLowercase(const QString& text) {
    static const QRegularExpression rx(QStringLiteral("[a-z]"));
    return core_util_detail::has(rx, text);
}

bool CoreUtil::isContainUppercase(const QString& text) {
    static const QRegularExpression rx(QStringLiteral("[A-Z]"));
    return core_util_detail::has(rx, text);
}

bool CoreUtil::isVerifyCode(const QString& text) {
    static const QRegularExpression rx(QStringLiteral("[0-9]{6}"));
    return core_util_detail::has(rx, text);
}

bool CoreUtil::isMaybeEmail(const QString& text) {
    static const QRegularExpression rx(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([A-Za-z0-9_-]+(?:\.[A-Za-z0-9_-]+)*@[A-Za-z0-9_-]+(?:\.[A-Za-z0-9_-]+)+)")));
    return core_util_detail::has(rx, text);
}

bool CoreUtil::isMaybeUserName(const QString& text) {
    static const QRegularExpression rx(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z][_a-zA-Z0-9]*")));
    return core_util_detail::has(rx, text);
}

bool CoreUtil::isValidbeUserName(const QString& text) {
    static const QRegularExpression rx(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z][_a-zA-Z0-9]{2,31}")));
    return core_util_detail::has(rx, text);
}

bool CoreUtil::isNullOrEmpty(const Json& value) {
    if (value.is_null()) return true;
    if (value.is_string()) return value.get_ref<const std::string&>().empty();
    if (value.is_array() || value.is_object()) return value.empty();
    return false;
}

bool CoreUtil::isNullOrEmpty(const QVariant& value) {
    if (!value.isValid()) return true;
    switch (value.typeId()) {
        case QMetaType::Nullptr:
            return true;
        case QMetaType::QString:
            return value.toString().isEmpty();
        case QMetaType::QStringList:
            return value.toStringList().isEmpty();
        case QMetaType::QVariantList:
            return value.toList().isEmpty();
        case QMetaType::QVariantMap:
            return value.toMap().isEmpty();
        case QMetaType::QVariantHash:
            return value.toHash().isEmpty();
        default:
            break;
    }
    // Sets reach QVariant only as registered containers; other iterables are not
    // lists, maps or sets and count as present.
    const QByteArray typeName(value.metaType().name());
    if (typeName.startsWith("QSet<") && value.canConvert<QSequentialIterable>()) {
        const QSequentialIterable it = value.value<QSequentialIterable>();
        return it.size() == 0;
    }
    return false;
}

}  // namespace zk
