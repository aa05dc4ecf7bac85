// The state of one allow-list's editor: the ranges in order of addition, the input
// line's text and what the last addition refused or noted. Pure: the chips and the
// input line in ui/ call these and draw what they answer.
#pragma once

#include "core/text/cidr.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

class IpRangeEditorState {
public:
    // initial: the saved texts; those that do not parse are dropped, order and repeats kept.
    IpRangeEditorState(const QStringList& initial, QString myIp, int maxNets);

    const QList<Cidr>& nets() const { return m_nets; }
    const QStringList& bad() const { return m_bad; }
    // The translated note of the last addition ("" when none).
    const QString& note() const { return m_note; }
    // The line's text and where the cursor stands in it.
    const QString& line() const { return m_line; }
    int cursor() const { return m_cursor; }
    // Text in the line not yet taken.
    bool pending() const { return !m_line.trimmed().isEmpty(); }
    const QString& myIp() const { return m_myIp; }
    int maxNets() const { return m_maxNets; }

    // Adds every token of text; answers the refused ones (also kept in bad()).
    QStringList addRaw(const QString& text);
    // The line after an edit: a token followed by a separator is taken at once, a
    // refused one stays in the line for correction.
    void edited(const QString& text, int cursor);
    // Return or the add button: the whole line.
    void submit();
    // Pasted text over [selStart, selEnd) of the line (an invalid selection: the end).
    // Parsed only when nothing but blanks follows the selection. False when nothing happened.
    bool paste(const QString& clip, int selStart, int selEnd);
    // Whether the add-mine action is offered: myIp is an address no range holds.
    bool offersMine() const;
    void addMine();
    void remove(const Cidr& net);
    void clearAll();

    // The first other range of a shorter prefix that holds this one's network.
    std::optional<Cidr> coveredBy(const Cidr& net) const;
    // Whether the administrator's own address lies in the range.
    bool holdsMine(const Cidr& net) const;

private:
    void setLineToRejected(const QStringList& rejected);

    QList<Cidr> m_nets;
    QStringList m_bad;
    QString m_note;
    QString m_line;
    int m_cursor = 0;
    QString m_myIp;
    int m_maxNets = 32;
};

// "sys_ip_single", "sys_ip_huge" (2^32 addresses or more) or "sys_ip_count" with the
// size grouped by thousands ("65,536"); translated.
QString cidrCountLabel(const Cidr& net);
// The size grouped by "," every three digits from the right.
QString groupThousands(const QString& digits);

}  // namespace zk
