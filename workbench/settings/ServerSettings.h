#pragma once
#include "common/Records.h"

#include <QObject>
#include <QString>
#include <optional>

class Form1;

// A password as its box shows it and as it lies in a store. A protected value
// that cannot be revealed (made with another key) shows as "" and is written
// back exactly as it was while the box stays empty: it is neither lost nor
// protected a second time.
struct StoredPassword {
    QString shown;       // clear text for the box
    QString unreadable;  // the stored text that could not be revealed, else ""

    static StoredPassword fromStored(const QString &stored);
    // The text to store for what the box holds now; std::nullopt when a clear
    // password could not be protected (nothing may then be written in clear).
    std::optional<QString> toStored(const QString &boxText) const;
};

// Tabs "Einstellungen", "Bilder-Upload", "Weitere Einstellungen" and
// "Archivierung" of the main window: the sections EMail and Bilder_FTP, the rows
// that follow their check boxes, the archive folder and the help boxes.
class ServerSettings : public QObject {
    Q_OBJECT
public:
    explicit ServerSettings(Form1 *form);

    // Puts the stored sections EMail and Bilder_FTP into the boxes of tabs 2 and 3.
    // Each assignment passes over errors 13 and 75 on its own.
    void LoadSettings();
    void LoadEmailSection();
    void LoadImageUploadSection();

    // Writes the eight EMail keys from the boxes of tab 2. False (and nothing
    // written for the password) when the password could not be protected.
    bool SaveEmailSection();
    bool SaveImageUploadSection();

    // Fills the eight boxes of tab 2 from a sender profile and stores them in
    // EMail. `profilePassword` is the profile's stored password state, so an
    // unreadable one is carried into the section as it was.
    bool ApplySenderProfile(const SenderRecord &profile, const StoredPassword &profilePassword);

    static QString archiveFolder();

    // The stored EMail password could not be read (its box shows it empty).
    bool emailPasswordUnreadable() const { return !m_emailPassword.unreadable.isEmpty(); }

private:
    void saveTab2();
    void saveTab3();
    void archiveOptionClicked();
    void openArchiveFolder();
    void showServerPathHelp();
    void showHttpPathHelp();
    void reportPasswordNotProtected();
    void reportSettingsNotWritten();

    Form1 *m_form;
    // Unreadable stored passwords of the two sections, kept while the box stays empty.
    StoredPassword m_emailPassword;
    StoredPassword m_uploadPassword;
    bool m_writeFailed = false;  // the last save could not write the store
};
