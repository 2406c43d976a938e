#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;

namespace trelk::report {

class CReportView;

// What the report window shows: the written report file and where its pictures lie.
struct ReportWindowInput {
    bool handout = false;      // a Customer Handout (false: a Detailed Report)
    bool displayModel = false; // the profile's radio has a display
    QString directory;         // the report directory: the file and its pictures
    QString path;              // the report file
};

// The modal window a freshly written report is shown in: the HTML view, and Print Preview,
// Print, E-mail, Save As (HTML or PDF) and Close below it. For a Customer Handout it checks
// that the pictures are there (message 315 when some are not; the report is shown all the
// same) and mails them with the report.
class CReportDlg : public QDialog {
    Q_OBJECT
public:
    // The control ids of the window's buttons.
    enum ButtonId { kPrintPreview = 1104, kPrint = 1098, kMail = 1099, kSaveAs = 1105, kClose = 2 };
    // The band below the view that holds the buttons, in pixels.
    static constexpr int kButtonBand = 50;

    explicit CReportDlg(const ReportWindowInput& input, QWidget* parent = nullptr);

    // Looks for the handout's pictures in the report directory and keeps the ones found, in
    // list order; false when at least one is missing.
    bool CheckHandoutPictures();
    const QStringList& FoundPictures() const { return m_pictures; }

    // Hands the report (for a handout with its pictures, the report first) to the user's mail
    // client with its compose window open. Message 393 when there is no mail program, 315
    // when a handout has no picture at all. Nothing is shown when the mail client fails or
    // the user cancels; the window takes no input until the mail program returns.
    void SendReportMail();

    // Saves the report under another name: a PDF for a ".pdf" path, otherwise a copy of the
    // HTML file (a handout's pictures copied beside it). False, after a message, on failure.
    bool SaveReportAs(const QString& path);

    // Chooses the Save As file name instead of the file dialog when set (tests): given the
    // proposed path, it answers the path to save to; an empty answer is Cancel.
    using SaveAsChooser = std::function<QString(const QString& proposed)>;
    static void SetSaveAsChooser(SaveAsChooser chooser);

    // The mail program: "xdg-email" on PATH, empty when there is none.
    static QString MailProgram();

    const ReportWindowInput& Input() const { return m_input; }
    CReportView* View() const { return m_view; }
    QPushButton* Button(ButtonId id) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void PrintPreview();
    void Print();
    void SaveAs();

private:
    void PlaceControls();

    ReportWindowInput m_input;
    QStringList m_pictures;
    CReportView* m_view = nullptr;
    QPushButton* m_printPreview = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_mail = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_close = nullptr;
    // The Close button's offset from the lower-right corner of the client area.
    QPoint m_closeOffset;
    bool m_laidOut = false;
};

} // namespace trelk::report
