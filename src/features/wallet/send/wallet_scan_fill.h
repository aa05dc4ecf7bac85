// The scan button of a form's recipient: one scanner at a time, and the
// scanned text handed to the form only while its page is still open. The send
// and the relay-create pages each own one.
#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class WalletScanFill : public QObject {
public:
    using Pick = std::function<QCoro::Task<std::optional<QString>>()>;
    explicit WalletScanFill(Pick pick) : m_pick(std::move(pick)) {}

    // There is a scanner to ask.
    bool offered() const { return static_cast<bool>(m_pick); }
    bool scanning() const { return m_scanning; }
    // What apply answers for the scanned text, once; none while a scan is open, when
    // allowed says no, when closed says the page went or when the user left.
    QCoro::Task<std::optional<QString>> scan(std::function<bool()> allowed, std::function<bool()> closed,
                                             std::function<QString(const QString&)> apply);

private:
    Pick m_pick;
    bool m_scanning = false;
};

}  // namespace zk
