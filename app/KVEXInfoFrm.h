#pragma once
// The licence information window: the maker's address with the support address, the terms of
// free use, the application's version and, where wanted, a link to the privacy statement.

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TKVEXLizenzInfoDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TKVEXLizenzInfoDlg(QWidget* parent = nullptr);
    ~TKVEXLizenzInfoDlg() override;

    // Fills in the version and every "%APPNAME%" and "%SUPPORTMAIL%" of the memo, then runs the
    // dialog modally; returns the dialog's result when it is closed.
    int Execute(const QString& appName, const QString& supportMail);

    // Runs a dialog without owner, with the privacy button, and frees it afterwards.
    static void ClassExecute(const QString& appName, const QString& supportMail);

    bool DatenschutzVisible() const { return fDatenschutzVisible; }
    void SetDatenschutzVisible(bool visible);

    // The address of the maker's privacy statement.
    static QString DatenschutzUrl();

    QFrame* Rectangle8;
    QLabel* Label21;
    QLabel* imageKVEX;
    QLabel* lbAppVersion;
    QPlainTextEdit* memLizenzInfo; // the caller may append lines before Execute
    QPushButton* btLinkDatenschutz;

  private:
    void btLinkDatenschutzClick();

    bool fDatenschutzVisible = true;
};
