// Counted texts: through trCount with their singular, never through a plain tr with the count.
namespace zk {
QString things(qint64 n) { return trCount(QStringLiteral("count_n"), n); }
QString plainThings(qint64 n) { return zk::tr(QStringLiteral("count_n"), {{QStringLiteral("n"), QString::number(n)}}); }
QString noSingular(qint64 n) { return trCount(QStringLiteral("plain_n"), n); }
QString fromText(const QString& n) { return trCountOf(QStringLiteral("plain_n"), {{QStringLiteral("n"), n}}); }
QString unitName() { return zk::tr(QStringLiteral("count_n")); }
QString limit(qint64 n) { return trCount(QStringLiteral("count_max"), n); }
QString limitFilled(qint64 n) { return trCount(QStringLiteral("count_max"), n, {{QStringLiteral("max"), QString::number(n)}}); }
}  // namespace zk
