#pragma once
// The three input tabs as pages that own their fields: each reads its record, applies a record
// read back from a code, names the field a message is about and lists its tab chain. The site
// box is one widget that the server page and the site page take over in turn.
//
// The window holds the same control pointers (the *Controls structs) for tests and screen
// readers, which find the widgets by these object names; only a page writes its widgets.

#include "PayloadParser.h"
#include "QrBuild.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QVBoxLayout;

struct TGelaendeControls {
    QGroupBox* gbGelaende = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* edOrtsbezeichnung = nullptr;
    QLineEdit* edOrtStrasse = nullptr;
    QLineEdit* edOrtPlz = nullptr;
    QLineEdit* edOrtOrt = nullptr;
    QLineEdit* edLatitude = nullptr;
    QLineEdit* edLongitude = nullptr;
};

struct TFtpControls {
    QGroupBox* gbFTP = nullptr;
    QGroupBox* gbFTPMode = nullptr;
    QRadioButton* rbSFTPMode = nullptr;
    QRadioButton* rbFTPSMode = nullptr;
    QCheckBox* cbFtpGastZugang = nullptr;
    QLineEdit* edFtpServer = nullptr;
    QLineEdit* edFtpBenutzer = nullptr;
    QLineEdit* edFtpPasswort = nullptr;
    QLineEdit* edFtpPort = nullptr;
    QLineEdit* edFtpVerzeichnis = nullptr;
};

struct TModellControls {
    QGroupBox* gbModell = nullptr;
    QLineEdit* edModellBezeichnung = nullptr;
    QListWidget* lbModellTypen = nullptr;
    QListWidget* lbModellMotorTypen = nullptr;
    QComboBox* cbGewichtsklasse = nullptr;
    QComboBox* cbFrequenz = nullptr;
    QLineEdit* edPilotenname = nullptr;
    QLineEdit* edKanal = nullptr;
    QCheckBox* cbSchulungsnachweisVorhanden = nullptr;
    QCheckBox* cbEinzelflugerfassung = nullptr;
};

// "Gelände Einstellungen": the site's six fields under the band "Fluggelände".
class TGelaendeBox : public QGroupBox, public TGelaendeControls {
    Q_OBJECT

  public:
    explicit TGelaendeBox(QWidget* parent);

    TGelaendeFelder Read() const;
    // The site the payload carries, its coordinates with the system's decimal mark; a server
    // payload with a blank site name sets only the name.
    void Apply(const TGelesenerPayload& payload);
    QList<QWidget*> TabChain() const;
};

// One input tab.
class TFormPage : public QWidget {
    Q_OBJECT

  public:
    explicit TFormPage(const char* name);

    virtual TPayloadArt Art() const = 0;
    // The record of the page's fields, each text as typed.
    virtual TQrFormular Read() const = 0;
    // Fills the page from a payload of its kind; the fields it does not carry keep their
    // values. Returns the German refusal, with the page untouched, when a text is longer than
    // its field holds; else the empty text. Fires none of the window's handlers.
    virtual QString Apply(const TGelesenerPayload& payload) = 0;
    // The field a message is about, or none: a refused ";" names its field by its label.
    virtual QWidget* FieldAtFault(const QString& message) const;
    // The page's fields in the order Tab walks them, row by row.
    virtual QList<QWidget*> TabChain() const = 0;
    // Called when the page becomes the active tab.
    virtual void Activate() {}

  protected:
    QVBoxLayout* fLayout;
};

// "QR FTP mit Gelände": the site box above the server's access.
class TFtpPage : public TFormPage, public TFtpControls {
    Q_OBJECT

  public:
    TFtpPage();

    TGelaendeBox* GelaendeBox() const { return fGelaende; }
    TPayloadArt Art() const override { return TPayloadArt::paFtp; }
    TQrFormular Read() const override;
    // Sets the mode with the radio buttons' signals blocked: the window's mode handler would
    // move the port and build twice, and the payload says both.
    QString Apply(const TGelesenerPayload& payload) override;
    QWidget* FieldAtFault(const QString& message) const override;
    QList<QWidget*> TabChain() const override;
    void Activate() override;

    // The port that follows a switch of mode: "21" becomes "22" when sftpSent, "22" becomes
    // "21" when not; any other port stays.
    void FollowModeWithPort(bool sftpSent);

  private:
    TGelaendeBox* fGelaende;
};

// "QR Flugmodelle".
class TModellPage : public TFormPage, public TModellControls {
    Q_OBJECT

  public:
    TModellPage();

    TPayloadArt Art() const override { return TPayloadArt::paModell; }
    TQrFormular Read() const override;
    QString Apply(const TGelesenerPayload& payload) override;
    QWidget* FieldAtFault(const QString& message) const override;
    QList<QWidget*> TabChain() const override;

    // Fills the two lists and the two drop-down lists in ordinal order, updates suspended.
    void FillModellListen();
    // The set of the indexes (at most 7) of the ticked entries of list.
    static uint8_t CheckedItemsToSet(const QListWidget* list);
};

// "QR Gelände ohne FTP": no fields of its own; it shows the site box while active.
class TGelaendePage : public TFormPage {
    Q_OBJECT

  public:
    explicit TGelaendePage(TGelaendeBox* gelaende);

    TPayloadArt Art() const override { return TPayloadArt::paGelaende; }
    TQrFormular Read() const override;
    QString Apply(const TGelesenerPayload& payload) override;
    QWidget* FieldAtFault(const QString& message) const override;
    QList<QWidget*> TabChain() const override { return {}; }
    void Activate() override;

  private:
    TGelaendeBox* fGelaende;
};
