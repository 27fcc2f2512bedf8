#include "platform/mail/HeaderEncoding.h"

#include "platform/mail/MailComposer.h"

#include <QList>
#include <QUrl>

namespace HeaderEncoding {

namespace {

constexpr int kMaxLine = 76;  // before CR LF; RFC 5322 wants below 78
constexpr int kMaxWord = 75;  // RFC 2047
constexpr int kMaxHeaderLine = 998;  // RFC 5322, the hard limit
const QByteArray kWordStart = "=?utf-8?q?";
const QByteArray kWordEnd = "?=";

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Text that a reader would take for an encoded word, or cannot go raw.
bool needsEncoding(const QString &text) { return !isPlainAscii(text) || text.contains(QLatin1String("=?")); }

// The Q form of one character's UTF-8 bytes; only letters, digits and a few
// signs stay, which is safe in unstructured text and in a phrase alike.
QByteArray qEncode(const QByteArray &utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == ' ')
            out += '_';
        else if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '!' ||
                 b == '*' || b == '+' || b == '-' || b == '/')
            out += char(b);
        else
            out += '=' + QByteArray(1, hex[b >> 4]) + QByteArray(1, hex[b & 15]);
    }
    return out;
}

// The text as encoded words; a character (with its combining marks kept by
// code point pairs) is never split between two words.
QList<QByteArray> encodedWords(const QString &text, int firstRoom)
{
    QList<QByteArray> words;
    QByteArray current;
    int room = qMin(firstRoom, kMaxWord) - kWordStart.size() - kWordEnd.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            one += text.at(++i);
        const QByteArray piece = qEncode(one.toUtf8());
        if (!current.isEmpty() && current.size() + piece.size() > room) {
            words << kWordStart + current + kWordEnd;
            current.clear();
            room = kMaxWord - kWordStart.size() - kWordEnd.size();
        }
        current += piece;
    }
    if (!current.isEmpty() || words.isEmpty())
        words << kWordStart + current + kWordEnd;
    return words;
}

// Joins tokens with blanks, folding before a token that would pass the line;
// mayFoldFirst also lets the first token go to a line of its own.
QByteArray fold(const QByteArray &start, const QList<QByteArray> &tokens, bool mayFoldFirst = false)
{
    QByteArray out = start;
    int lineLength = int(start.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QByteArray &token = tokens.at(i);
        if ((i > 0 || mayFoldFirst) && lineLength + 1 + token.size() > kMaxLine) {
            out += "\r\n ";
            lineLength = 1;
        } else {
            out += ' ';
            ++lineLength;
        }
        out += token;
        lineLength += int(token.size());
    }
    return out + "\r\n";
}

QByteArray quotedPhrase(const QString &name)
{
    QByteArray out = "\"";
    for (const char c : name.toLatin1()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool isAtom(const QString &word)
{
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    for (const QChar c : word)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !specials.contains(c))
            return false;
    return !word.isEmpty();
}

// A display name that needs encoding, for readers that disagree on folded
// phrases: GMime keeps a fold inside a name unless it stands between two encoded
// words, and Python's email puts a blank between two adjacent encoded words of a
// phrase. A name that fits one encoded word is written as that word alone; a
// longer one keeps its plain atoms between runs of encoded words, so that each
// run stays one word where it can.
QList<QByteArray> phraseTokens(const QString &name)
{
    const QList<QByteArray> whole = encodedWords(name, kMaxWord);
    if (whole.size() == 1)
        return whole;
    const QStringList words = name.split(u' ');
    // Blank runs and blanks at the ends would be lost between tokens.
    if (words.contains(QString()))
        return whole;
    QList<QByteArray> tokens;
    QString run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        tokens << encodedWords(run, kMaxWord);
        run.clear();
    };
    for (const QString &word : words) {
        if (isAtom(word)) {
            flush();
            tokens << word.toLatin1();
        } else {
            run += (run.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
    }
    flush();
    return tokens;
}

// Plain words of unstructured text, each with the blanks before it beyond the
// one that separates it from the word before.
QList<QByteArray> plainTokens(const QByteArray &raw)
{
    QList<QByteArray> tokens;
    QByteArray current;
    for (const char c : raw) {
        if (c == ' ' && !current.isEmpty() && !current.endsWith(' ')) {
            tokens << current;
            current.clear();
            continue;
        }
        current += c;
    }
    tokens << current;
    return tokens;
}

}  // namespace

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == u' ' || text.at(begin) == u'\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

QString blanksForTabs(const QString &text)
{
    QString out = text;
    out.replace(QChar(u'\t'), QChar(u' '));
    return out;
}

QByteArray unstructured(const QByteArray &name, const QString &text)
{
    const QByteArray start = name + ":";
    if (needsEncoding(text))
        return fold(start, encodedWords(text, kMaxLine - int(start.size()) - 1));
    // Plain text folds at its own blanks; a word too long for a line of its own
    // becomes encoded words (with its neighbours of the same kind, so the blank
    // between them survives the readers dropping blanks between encoded words).
    const QList<QByteArray> plain = plainTokens(text.toLatin1());
    QList<QByteArray> tokens;
    QByteArray run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        const int room = tokens.isEmpty() ? kMaxLine - int(start.size()) - 1 : kMaxWord;
        tokens << encodedWords(QString::fromLatin1(run), room);
        run.clear();
    };
    for (const QByteArray &token : plain) {
        if (token.size() + 1 > kMaxLine) {
            run += (run.isEmpty() ? QByteArray() : QByteArray(" ")) + token;
            continue;
        }
        flush();
        tokens << token;
    }
    flush();
    return fold(start, tokens);
}

QByteArray mailbox(const QByteArray &name, const QString &displayName, const QByteArray &address)
{
    const QByteArray start = name + ":";
    const QByteArray angle = "<" + address + ">";
    if (displayName.isEmpty())
        return fold(start, {address});
    // The name alone on a line when it does not fit beside the field name: a
    // fold inside it would stay in the name for GMime.
    QList<QByteArray> tokens;
    if (!needsEncoding(displayName)) {
        const QByteArray quoted = quotedPhrase(displayName);
        // A quoted string is never folded; one too long for any line is encoded.
        if (quoted.size() + 1 <= kMaxHeaderLine)
            tokens << quoted;
        else
            tokens = encodedWords(displayName, kMaxWord);
    } else {
        tokens = phraseTokens(displayName);
    }
    tokens << angle;
    return fold(start, tokens, true);
}

QByteArray asciiAddress(const QString &address, bool *localPartNotAscii)
{
    if (localPartNotAscii)
        *localPartNotAscii = false;
    const QString trimmed = trimBlanks(address);
    const qsizetype at = trimmed.lastIndexOf(u'@');
    if (at < 1)
        return {};
    const QString local = trimmed.left(at);
    const QString domain = trimmed.mid(at + 1);
    if (!isPlainAscii(local)) {
        if (localPartNotAscii)
            *localPartNotAscii = true;
        return {};
    }
    QByteArray asciiDomain = domain.toLatin1();
    if (!isPlainAscii(domain)) {
        asciiDomain = QUrl::toAce(domain);
        if (asciiDomain.isEmpty())
            return {};
    }
    const QByteArray out = local.toLatin1() + "@" + asciiDomain;
    return MailComposer::isPlainAddress(QString::fromLatin1(out)) ? out : QByteArray();
}

}
