// The invoice sheet's state: an order's invoice request revealed, and its PDF
// saved, each only after the operator names a reason and through the staff
// step-up. The window is held secure for the sheet's life. The PDF's bytes are
// never kept: they are written without overwriting anything and then
// zero-filled, also when the write fails or the sheet went meanwhile. The
// sheet cannot be closed while the file is written.
#pragma once

#include "features/staff/shop_ops/shop_ops_address_controller.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QByteArray>

namespace zk {

class ShopOpsInvoiceController : public QObject {
    Q_OBJECT
public:
    using OnFail = std::function<void(QString key)>;
    struct Calls {
        std::function<QCoro::Task<WriteOutcome<AdminShopInvoiceView>>(QString merchantid, QString orderid,
                                                                      QString reason)>
            view;
        std::function<QCoro::Task<std::optional<QByteArray>>(QString merchantid, QString orderid, QString reason,
                                                             OnFail onFail)>
            pdf;
        // Writes into the downloads folder without overwriting; the path ("" when
        // there is none to tell). Throws when the write fails. None: files cannot
        // be saved here.
        std::function<QCoro::Task<QString>(QByteArray bytes, QString name)> saveFile;
        std::function<qint64()> nowMs;
    };

    ShopOpsInvoiceController(ShopOpsSheetDeps deps, Calls calls, bool hasFile, QString merchantid, QString orderid,
                             QObject* parent = nullptr);
    ~ShopOpsInvoiceController() override;

    static QString failTextKey(const QString& key);

    const Rx<int>& revision() const { return m_revision; }
    const std::optional<QString>& reason() const { return m_reason; }
    bool busy() const { return m_busy; }
    bool fileBusy() const { return m_fileBusy; }
    bool saving() const { return m_saving; }
    bool reasonMissing() const { return m_reasonMissing; }
    bool closed() const { return m_closed; }
    bool released() const { return m_released; }
    bool held() const { return static_cast<bool>(m_release); }
    const std::optional<AdminShopInvoiceView>& invoice() const { return m_view; }
    const QString& failKey() const { return m_failKey; }
    bool forbidden() const { return m_failKey == QLatin1String("shop.forbidden"); }
    bool canSaveFiles() const { return static_cast<bool>(m_calls.saveFile); }
    // The sheet's flag until a view shows, then the view's (none when masked).
    bool hasFile() const;
    bool canView() const { return !m_busy && !m_fileBusy && !forbidden() && !m_closed; }

    // What closes the sheet, once it exists.
    void setCloseAction(std::function<void()> close) { m_deps.close = std::move(close); }
    void setReason(const QString& code);
    QCoro::Task<> view();
    QCoro::Task<> savePdf();
    // The sheet's buttons: the call runs on its own.
    void requestView();
    void requestPdf();
    void copy(const QString& value);
    void close();
    void release();

private:
    std::optional<QString> pickReason();
    void secure(bool on);
    void changed() { m_revision.set(m_revision.get() + 1); }

    ShopOpsSheetDeps m_deps;
    Calls m_calls;
    bool m_hasFile;
    QString m_merchantid;
    QString m_orderid;
    std::optional<QString> m_reason;
    bool m_busy = false;
    bool m_fileBusy = false;
    bool m_saving = false;
    bool m_reasonMissing = false;
    bool m_closed = false;
    bool m_released = false;
    std::optional<AdminShopInvoiceView> m_view;
    QString m_failKey;
    std::function<void()> m_release;
    Rx<int> m_revision{0};
};

}  // namespace zk
