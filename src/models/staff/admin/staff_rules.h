// The rules of the staff account pages: user names, block reasons, the role
// selection, one-time passwords, the avatar's letter and the time left.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

// The roles a staff account can be given, in display order (1 is never offered).
const QList<qint64>& staffRoleIds();

// 3 to 20 characters: an ASCII letter, then letters, digits or "_" (trimmed first).
bool staffUserNameValid(const QString& uname);

// The trimmed reason when it holds 1 to 200 code points, else none.
std::optional<QString> blockReason(const QString& typed);

// The selection after a chip for id is set on or off. Taking an id away is refused (the
// selection stays) when no id of staffRoleIds would be left: a role without a chip (the flow
// definitions' 9) is kept but does not count as the one role an account keeps.
QList<qint64> toggleRole(const QList<qint64>& selection, qint64 id, bool on);
// Whether the selection differs from the record's roles: another count, or a
// record role not selected (so a duplicated id differs from the same ids once).
bool rolesDiffer(const QList<qint64>& record, const QList<qint64>& selection);
// Ascending, as the server takes them.
QList<qint64> sortedRoles(QList<qint64> roles);

// 16 characters from the system's secure random source: one upper-case
// letter, one lower-case letter, one digit and one symbol at least, none of
// the look-alikes I, O, l, 0 and 1, shuffled uniformly.
QString generateStrongPassword();

// The first user-perceived character of the trimmed name in upper case; "#" when blank.
QString avatarLetter(const QString& name);

// The time left until at as the translated text; "" when none or past.
QString fmtLeft(const std::optional<QDateTime>& at, const QDateTime& now);

}  // namespace zk
