#pragma once
#include <QString>
#include <QStringList>

// One recipient: the five fields of a line of emails.dat, in file order.
struct RecipientRecord {
    QString wahl;      // "Wahr" = receives the mailing, "Falsch" = does not
    QString email;
    QString vorname;
    QString nachname;
    QString anrede;

    static constexpr int kFieldCount = 5;
    static RecipientRecord fromFields(const QStringList &f);
    QStringList toFields() const { return {wahl, email, vorname, nachname, anrede}; }
    static QStringList columnKeys() { return {"wahl", "email", "vorname", "nachname", "anrede"}; }
};

// One sender profile: the eight fields of a line of email_daten.dat.
struct SenderRecord {
    QString name;
    QString firma;
    QString email;
    QString smtp_server;
    QString auth;      // "1" or "0"
    QString username;
    QString passwort;
    QString port;

    static constexpr int kFieldCount = 8;
    static SenderRecord fromFields(const QStringList &f);
    QStringList toFields() const { return {name, firma, email, smtp_server, auth, username, passwort, port}; }
    static QStringList columnKeys()
    {
        return {"name", "firma", "email", "smtp_server", "auth", "username", "passwort", "port"};
    }
};

// One row of the send-status list (newest first in the grid).
struct SendStatusRow {
    QString mailout;    // "Wahr" sent, "Falsch" failed
    QString mail1;      // address
    QString gesendet;   // message
    QString sonstiges;  // other

    static constexpr int kFieldCount = 4;
    static SendStatusRow fromFields(const QStringList &f);
    static SendStatusRow success(const QString &address) { return {"Wahr", address, "Gesendet", "12 okay"}; }
    QStringList toFields() const { return {mailout, mail1, gesendet, sonstiges}; }
    static QStringList columnKeys() { return {"mailout", "mail1", "gesendet", "sonstiges"}; }
};
