// The report sheet: a reason of seven, the user's words (500 characters at
// most) and, for the evidence reason, a link that must be https. The submit
// button waits for what the reason needs. Object names: "report_sheet",
// "report_reason" (the select field, its rows "report_reason_<code>"),
// "report_detail", "report_evidence", "report_submit".
#pragma once

#include "services/content/news/news_report.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QWidget;

namespace zk {

class AppFormSheet;
class AppTextField;
class OverlayHost;
class TextController;

// The sheet's state; a child of the sheet.
class NewsReportForm : public QObject {
    Q_OBJECT
public:
    explicit NewsReportForm(QObject* parent = nullptr);
    ~NewsReportForm() override;

    int reason() const { return m_reason; }
    void choose(int reason);
    TextController& detail() { return *m_detail; }
    TextController& evidence() { return *m_evidence; }
    bool canSubmit() const;
    ReportInput input() const;

Q_SIGNALS:
    void changed();

private:
    int m_reason = 0;
    std::unique_ptr<TextController> m_detail;
    std::unique_ptr<TextController> m_evidence;
};

// A new sheet; its NewsReportForm is findChild<NewsReportForm*>().
AppFormSheet* makeNewsReportSheet();
// The sheet's answer, none when dismissed (or without a host).
QCoro::Task<std::optional<ReportInput>> pickReport(OverlayHost* host = nullptr);

}  // namespace zk
