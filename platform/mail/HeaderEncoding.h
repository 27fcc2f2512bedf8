#pragma once
// Header fields of outgoing messages, written by hand so that every reader
// (GMime, Python's email, mail programs) gets the text back as typed: encoded
// words (RFC 2047, "Q", UTF-8) of at most 75 characters, lines folded below 78,
// and any text that could be read as an encoded word encoded itself.
#include <QByteArray>
#include <QString>

namespace HeaderEncoding {

// "Name: value" with CR LF, the value unstructured text (Subject, Organization).
QByteArray unstructured(const QByteArray &name, const QString &text);

// "Name: phrase <address>" with CR LF; the address already ASCII.
QByteArray mailbox(const QByteArray &name, const QString &displayName, const QByteArray &address);

// TAB counts as a blank in unstructured text; other control characters stay.
QString blanksForTabs(const QString &text);

// The text without blanks (space, TAB) at its ends; line breaks stay to be refused.
QString trimBlanks(const QString &text);

// The address as it goes on the envelope and into the header: blanks around it
// trimmed, the domain in its ASCII form (punycode). Empty when it is no address;
// *localPartNotAscii tells the one case a server with SMTPUTF8 could take.
QByteArray asciiAddress(const QString &address, bool *localPartNotAscii = nullptr);

}
