#include "platform/widgets/moxText.h"

#include "common/AnsiCodec.h"
#include "common/AtomicFile.h"
#include "common/Prompt.h"
#include "common/RegularFile.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/PasswordEcho.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QToolButton>

#include <limits>

namespace {
// Applied both when the history is loaded and when an entry is added.
constexpr int kHistoryEntries = 25;
// A line editor would cut a longer text set by the program (32767 by default).
constexpr int kMaxLineLength = std::numeric_limits<int>::max();

// Gives the code that KeyPress carries: 13, 27 and 8 for the named keys, otherwise the UTF-16
// value of a single printable character, such as 97 for "a". Arrow keys, Tab, Delete and Ctrl
// combinations that yield control characters give 0, for which no KeyPress is raised.
int keyCodeOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    const QString t = event->text();
    if (t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() != 0x7f)
        return t[0].unicode();
    return 0;
}

bool isMultiLine(moxText::Style s) { return s == moxText::MultiLineBox || s == moxText::LogBox; }
bool isCombo(moxText::Style s) { return s == moxText::DropDownList || s == moxText::DropDownBox; }

// UTF-8; a file that is no valid UTF-8 was written in the ANSI code page.
QString decodeFile(const QByteArray &bytes)
{
    // The byte order mark is cut off first so that it doesn't turn up as a character in either
    // decoding.
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Stateless makes a sequence cut off at the end count as an error instead of being held for
    // more input. hasError() has a meaning only after the conversion to QString has run.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (utf8.hasError())
        return AnsiCodec::decode(body);
    return text;
}
}

moxText::moxText(QWidget *parent) : moxText(LineBox, parent) {}

moxText::moxText(Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_label = new QLabel(this);
    m_label->setObjectName("caption");
    m_label->hide();
    layout->addWidget(m_label);
    build();
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

// The button exists only once it is wanted: a hidden one would still be a
// control for the keyboard and for screen readers.
void moxText::showButton(bool visible)
{
    if (!visible) {
        if (m_button) {
            m_button->hide();
            m_button->setFocusPolicy(Qt::NoFocus);
        }
        return;
    }
    if (!m_button) {
        m_button = new QToolButton(this);
        m_button->setObjectName("button");
        applyButtonLook();
        connect(m_button, &QToolButton::clicked, this, [this] {
            if (m_style == FileNameBox)
                browseForFile();
            emit ButtonClick();
        });
        // At the box's right, after the editor that build() puts between caption and button.
        static_cast<QHBoxLayout *>(layout())->addWidget(m_button);
        setTabOrder(editor(), m_button);  // Tab reaches the button right after the box
    }
    m_button->setFocusPolicy(Qt::TabFocus);
    m_button->setToolTip(m_buttonTip);
    m_button->setAccessibleName(!m_buttonName.isEmpty() ? m_buttonName
                                : !m_buttonTip.isEmpty() ? m_buttonTip
                                : m_style == FileNameBox ? QStringLiteral("Datei auswählen")
                                                         : QStringLiteral("Auswahl"));
    m_button->show();
}

// ~QWidget moves the focus away from a box that still has it; by then this is no
// moxText any more, so the application's focus signal must not reach it.
moxText::~moxText() { disconnect(m_focusWatch); }

void moxText::setStyle(Style style)
{
    if (style == m_style)
        return;
    // Has to be read before build() deletes the old editor. The text is put back under m_updating,
    // so a change of style raises no Change; a DropDownList without a matching entry ends up with
    // nothing chosen.
    const QString text = Text();
    m_style = style;
    build();
    m_updating = true;
    putText(text);
    m_updating = false;
}

// Puts the editor for the current style in place.
void moxText::build()
{
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    // The name a caption gave the box stays with the new editor, and so do the
    // captions beside the box that point at the old editor.
    const QString name = editor() ? editor()->accessibleName() : QString();
    QList<QLabel *> captions;
    if (parentWidget() && editor())
        for (QLabel *caption : parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            if (caption->buddy() == editor())
                captions << caption;
    for (QWidget *old : {static_cast<QWidget *>(m_line), static_cast<QWidget *>(m_multi),
                         static_cast<QWidget *>(m_combo)})
        if (old) {
            layout->removeWidget(old);
            delete old;
        }
    m_line = nullptr;
    m_multi = nullptr;
    m_combo = nullptr;
    m_selStart = 0;
    m_selLength = 0;

    QWidget *ed = nullptr;
    if (isMultiLine(m_style)) {
        m_multi = new QPlainTextEdit(this);
        m_multi->setReadOnly(m_style == LogBox || m_locked);
        m_multi->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Tab moves on to the next control, as in every text box of the program.
        m_multi->setTabChangesFocus(true);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            if (m_updating)
                return;
            m_text = m_multi->toPlainText();
            m_viewStale = false;
            emit Change();
        });
        connect(m_multi, &QPlainTextEdit::cursorPositionChanged, this, [this] {
            if (m_updating || m_viewStale)
                return;
            const QTextCursor c = m_multi->textCursor();
            m_selStart = c.selectionStart();
            m_selLength = c.selectionEnd() - c.selectionStart();
        });
        ed = m_multi;
    } else if (isCombo(m_style) || !m_historyKey.isEmpty()) {
        m_combo = new QComboBox(this);
        m_combo->setEditable(m_style != DropDownList);
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        m_combo->addItems(m_style == DropDownList ? m_items : m_history + m_items);
        if (m_combo->lineEdit()) {
            m_combo->lineEdit()->setMaxLength(kMaxLineLength);
            m_combo->lineEdit()->setEchoMode(m_password ? QLineEdit::Password : QLineEdit::Normal);
            if (m_password)
                usePasswordStars(m_combo->lineEdit());
            m_combo->lineEdit()->setReadOnly(m_locked);
            m_combo->lineEdit()->installEventFilter(this);
            connect(m_combo, &QComboBox::editTextChanged, this, [this] {
                if (!m_updating)
                    emit Change();
            });
        } else {
            connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
                if (!m_updating)
                    emit Change();
            });
        }
        ed = m_combo;
    } else {
        m_line = new QLineEdit(this);
        m_line->setMaxLength(kMaxLineLength);
        m_line->setEchoMode(m_password ? QLineEdit::Password : QLineEdit::Normal);
        if (m_password)
            usePasswordStars(m_line);
        m_line->setReadOnly(m_locked);
        connect(m_line, &QLineEdit::textChanged, this, [this] {
            if (!m_updating)
                emit Change();
        });
        ed = m_line;
    }
    ed->setObjectName("editor");
    ed->installEventFilter(this);
    ed->setAccessibleName(name);
    if (m_combo && m_combo->lineEdit())
        m_combo->lineEdit()->setAccessibleName(name);
    setFocusProxy(ed);
    layout->insertWidget(1, ed, 1);
    // The hidden caption of a box without one must not stand as the editor's label.
    m_label->setBuddy(m_label->text().isEmpty() ? nullptr : ed);
    for (QLabel *caption : captions)
        caption->setBuddy(ed);
    if (m_button)
        setTabOrder(ed, m_button);
    showButton(m_buttonVisible || m_style == FileNameBox);
    if (m_foreColor.isValid())
        setForeColor(m_foreColor);
}

QWidget *moxText::editor() const
{
    if (m_multi)
        return m_multi;
    if (m_combo)
        return m_combo;
    return m_line;
}

QString moxText::Text() const
{
    // Taken from m_text, because the view of a hidden box may still show an older text.
    if (m_multi)
        return m_text;
    if (m_combo)
        return m_combo->currentText();
    return m_line ? m_line->text() : QString();
}

void moxText::putText(const QString &text)
{
    // Callers set m_updating around this and decide themselves whether to raise Change. The caret
    // of a multi-line box goes to the end, so a following setSelText() appends.
    if (m_multi) {
        m_text = text;
        m_selStart = int(m_text.size());
        m_selLength = 0;
        refreshView();
    } else if (m_combo) {
        if (m_combo->isEditable())
            m_combo->setEditText(text);
        else
            m_combo->setCurrentIndex(m_combo->findText(text, Qt::MatchExactly));
    } else if (m_line) {
        m_line->setText(text);
    }
}

void moxText::setText(const QString &text)
{
    m_updating = true;
    putText(text);
    m_updating = false;
    // Raised once per call, even for an equal text or a hidden multi-line box, whose view sends no
    // signal.
    emit Change();
}

// Multi-line boxes keep their text themselves; the view follows when shown, so
// hidden working copies cost nothing per change.
void moxText::refreshView()
{
    if (!m_multi)
        return;
    if (!isVisible()) {
        m_viewStale = true;
        return;
    }
    // The former value is restored, not false: setText() and setSelText() call this with
    // m_updating already set and still need it afterwards.
    const bool was = m_updating;
    m_updating = true;
    m_multi->setPlainText(m_text);
    QTextCursor c = m_multi->textCursor();
    // characterCount() includes a closing paragraph mark, hence the -1. The limit matters because
    // the document stores CR LF as one character: "ab\r\ncd" has 6 characters in m_text but 5 as
    // its last position in the view.
    c.setPosition(std::min<int>(m_selStart, m_multi->document()->characterCount() - 1));
    m_multi->setTextCursor(c);
    if (m_style == LogBox)
        m_multi->verticalScrollBar()->setValue(m_multi->verticalScrollBar()->maximum());
    m_viewStale = false;
    m_updating = was;
}

// A caption beside the box that names it as its buddy (QLabel::setBuddy), or a name
// given to the box itself, names the editor inside for screen readers.
void moxText::nameEditorFromCaption()
{
    QWidget *ed = editor();
    if (!ed)
        return;
    QString captionText;
    if (QWidget *p = parentWidget())
        for (QLabel *caption : p->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            if (caption->buddy() == this || caption->buddy() == ed) {
                // The caption points at the editor that takes the focus, not at the frame.
                caption->setBuddy(ed);
                if (captionText.isEmpty())
                    captionText = Captions::plain(caption->text());
            }
    if (captionText.isEmpty())
        captionText = Captions::plain(m_label->text());
    // A list is announced by its current entry and by the caption it is labelled
    // by, which on this desktop must stand beside it: the hidden caption of the
    // box carries the text of the caption outside.
    if (m_combo && m_label->text().isEmpty() && !captionText.isEmpty()) {
        m_label->setText(captionText);
        m_label->setBuddy(m_combo);
    }
    if (!ed->accessibleName().isEmpty())
        return;
    const QString name = accessibleName().isEmpty() ? captionText : accessibleName();
    if (name.isEmpty())
        return;
    ed->setAccessibleName(name);
    if (m_combo && m_combo->lineEdit())
        m_combo->lineEdit()->setAccessibleName(name);
}

void moxText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Done on showing, when a caption created after the box has had the chance to name it as
    // buddy.
    nameEditorFromCaption();
    // The box counts as visible by now, so refreshView() fills the view instead of marking it
    // stale again.
    if (m_viewStale)
        refreshView();
}

QString moxText::SelText() const
{
    if (m_multi)
        return m_text.mid(m_selStart, m_selLength);
    if (m_line)
        return m_line->selectedText();
    if (m_combo && m_combo->lineEdit())
        return m_combo->lineEdit()->selectedText();
    // A fixed list has no line edit and so no selected text.
    return {};
}

void moxText::setSelText(const QString &text)
{
    m_updating = true;
    if (m_multi) {
        // Replaces the selection, or inserts at the caret when nothing is selected, and leaves the
        // caret behind the new text: "abcdef" with start 2 and length 3 becomes "abXf" for "X",
        // caret at 3. The clamping keeps both numbers inside m_text.
        const int start = std::clamp(m_selStart, 0, int(m_text.size()));
        const int length = std::clamp(m_selLength, 0, int(m_text.size()) - start);
        const bool atEnd = start + length == m_text.size();
        m_text.replace(start, length, text);
        m_selStart = start + int(text.size());
        m_selLength = 0;
        // The short way needs a visible, current view and a caret at the very end with nothing
        // selected; otherwise the view is filled anew from m_text.
        if (isVisible() && !m_viewStale && atEnd && length == 0) {
            // Appending (the log boxes): no full re-layout.
            QTextCursor c(m_multi->document());
            c.movePosition(QTextCursor::End);
            c.insertText(text);
            m_multi->setTextCursor(c);
            if (m_style == LogBox)
                m_multi->verticalScrollBar()->setValue(m_multi->verticalScrollBar()->maximum());
        } else {
            refreshView();
        }
    } else if (QLineEdit *le = m_line ? m_line : (m_combo ? m_combo->lineEdit() : nullptr)) {
        le->insert(text);
    }
    // Cleared before Change is raised, so the editor's signals work again while handlers run.
    m_updating = false;
    emit Change();
}

int moxText::SelStart() const
{
    if (m_multi)
        return m_selStart;
    QLineEdit *le = m_line ? m_line : (m_combo ? m_combo->lineEdit() : nullptr);
    if (!le)
        return 0;
    // With a selection the cursor may stand at either end of it, so the start is asked for
    // separately.
    return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
}

void moxText::setSelStart(int start)
{
    if (m_multi) {
        // Setting the start drops the selection, so a caller that wants to select a range sets the
        // start first and the length after it.
        m_selStart = std::clamp(start, 0, int(m_text.size()));
        m_selLength = 0;
        if (!m_viewStale && isVisible()) {
            QTextCursor c = m_multi->textCursor();
            // Limited by the view's own length, which can be less than that of m_text.
            c.setPosition(std::min<int>(m_selStart, m_multi->document()->characterCount() - 1));
            m_multi->setTextCursor(c);
        }
        return;
    }
    if (QLineEdit *le = m_line ? m_line : (m_combo ? m_combo->lineEdit() : nullptr))
        le->setCursorPosition(std::clamp(start, 0, int(le->text().size())));
}

int moxText::SelLength() const
{
    if (m_multi)
        return m_selLength;
    QLineEdit *le = m_line ? m_line : (m_combo ? m_combo->lineEdit() : nullptr);
    return le ? int(le->selectedText().size()) : 0;
}

void moxText::setSelLength(int length)
{
    if (m_multi) {
        // Kept for SelText() and setSelText(); the view's cursor isn't moved. In a text of 10
        // characters with start 7, a length of 5 is cut to 3.
        m_selLength = std::clamp(length, 0, int(m_text.size()) - m_selStart);
        return;
    }
    if (QLineEdit *le = m_line ? m_line : (m_combo ? m_combo->lineEdit() : nullptr)) {
        // Read before the selection changes, because setting the cursor or a new selection would
        // alter what SelStart() returns.
        const int start = SelStart();
        if (length <= 0)
            le->setCursorPosition(start);
        else
            le->setSelection(start, std::min<int>(length, le->text().size() - start));
    }
}

int moxText::ListIndex() const
{
    if (!m_combo)
        return -1;
    // Only entries added by the program count, not remembered ones.
    const int offset = m_style == DropDownList ? 0 : int(m_history.size());
    const int i = m_combo->currentIndex() - offset;
    // With 3 remembered entries, combo index 4 is the program's entry 1, while index 2 is a
    // remembered one and gives -1. The text is compared too, since the user can type over a chosen
    // entry without changing the combo's index.
    return i >= 0 && i < m_items.size() && m_combo->currentText() == m_items[i] ? i : -1;
}

void moxText::setListIndex(int index)
{
    // -1 is allowed and means no choice; other values outside the program's entries leave the box
    // as it is.
    if (!m_combo || index < -1 || index >= m_items.size())
        return;
    m_updating = true;
    const int offset = m_style == DropDownList ? 0 : int(m_history.size());
    if (index == -1) {
        m_combo->setCurrentIndex(-1);
        // Dropping the index may leave typed text standing in an editable combo, so it is emptied
        // explicitly.
        if (m_combo->isEditable())
            m_combo->setEditText(QString());
    } else {
        m_combo->setCurrentIndex(index + offset);
    }
    m_updating = false;
    emit Change();
}

void moxText::AddItem(const QString &entry)
{
    // Kept in m_items for every style, so build() can list entries that were added before the box
    // became a combo.
    m_items.append(entry);
    if (m_combo) {
        m_updating = true;
        // Adding the first entry to an empty combo selects it and would replace the typed text, so
        // that is saved and put back.
        const QString keep = m_combo->isEditable() ? m_combo->currentText() : QString();
        m_combo->addItem(entry);
        if (m_combo->isEditable())
            m_combo->setEditText(keep);
        else if (m_combo->count() == 1)
            m_combo->setCurrentIndex(-1);  // nothing is chosen until the program or the user chooses
        m_updating = false;
    }
}

int moxText::ListCount() const { return int(m_items.size()); }
QString moxText::List(int index) const { return m_items.value(index); }

void moxText::Clear()
{
    m_items.clear();
    if (m_combo) {
        m_updating = true;
        m_combo->clear();
        // Only the program's entries are dropped; the remembered ones are listed again. No Change
        // is raised.
        if (m_style != DropDownList)
            m_combo->addItems(m_history);
        m_updating = false;
    }
}

void moxText::setForeColor(const QColor &colour)
{
    // Remembered for build(), which gives the colour to each later editor.
    m_foreColor = colour;
    if (QWidget *ed = editor()) {
        QPalette p = ed->palette();
        p.setColor(QPalette::Text, colour);
        p.setColor(QPalette::ButtonText, colour);
        ed->setPalette(p);
        if (m_combo && m_combo->lineEdit())
            m_combo->lineEdit()->setPalette(p);
    }
}

void moxText::setLocked(bool locked)
{
    m_locked = locked;
    if (m_line)
        m_line->setReadOnly(locked);
    if (m_multi)
        m_multi->setReadOnly(locked || m_style == LogBox);
    if (m_combo && m_combo->lineEdit())
        m_combo->lineEdit()->setReadOnly(locked);
}

void moxText::setPasswordMode(bool on)
{
    // build() reads this flag for new editors, and rememberText() stores nothing while it is set.
    m_password = on;
    for (QLineEdit *line : {m_line, m_combo ? m_combo->lineEdit() : nullptr}) {
        if (!line)
            continue;
        line->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
        if (on)
            usePasswordStars(line);
    }
}

QString moxText::Caption() const { return m_label->isHidden() ? QString() : m_label->text(); }

void moxText::setCaption(const QString &caption)
{
    m_label->setText(caption);
    m_label->setVisible(!caption.isEmpty());
    m_label->setBuddy(caption.isEmpty() ? nullptr : editor());
}

void moxText::setButtonVisible(bool visible)
{
    // Remembers the caller's wish apart from the style: a file name box shows its button
    // regardless, and after a change of style this value counts again.
    m_buttonVisible = visible;
    showButton(visible || m_style == FileNameBox);
}

void moxText::setButtonToolTip(const QString &tip)
{
    m_buttonTip = tip;
    // showButton() sets both tool tip and accessible name. For a hidden button the tip waits in
    // m_buttonTip, so setting it doesn't bring the button up.
    if (m_button && !m_button->isHidden())
        showButton(true);
}

void moxText::setButtonAccessibleName(const QString &name)
{
    m_buttonName = name;
    if (m_button && !m_button->isHidden())
        showButton(true);
}

void moxText::setButtonCaption(const QString &caption)
{
    m_buttonCaption = caption;
    applyButtonLook();
}

void moxText::setButtonPicture(const QIcon &picture)
{
    m_buttonPicture = picture;
    applyButtonLook();
}

void moxText::applyButtonLook()
{
    // Without a button the look stays in the members until showButton() creates one and calls
    // this.
    if (!m_button)
        return;
    m_button->setText(m_buttonCaption);
    if (m_buttonPicture.isNull())
        return;
    m_button->setIcon(m_buttonPicture);
    // With a picture the caption is no longer drawn.
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// History: a UTF-8 file of sections "[key]" followed by one entry per line,
// newest first. An entry that begins with "[" or a backslash gets a backslash in
// front, so it is never read as a section. Other keys in the same file are kept as they are.
void moxText::setHistoryKey(const QString &key)
{
    m_historyKey = key;
    // Key and file may be set in either order; loading starts once both are there.
    loadHistory();
}

void moxText::setHistoryFile(const QString &path)
{
    m_historyFile = path;
    loadHistory();
}

namespace {
using Sections = QList<QPair<QString, QStringList>>;

// readable: false when the file exists but cannot be read (a pipe, a device, a
// file far too large, no access), so that it is not overwritten.
Sections readSections(const QString &path, bool *readable = nullptr)
{
    Sections sections;
    const RegularFile::Read file = RegularFile::readAll(path);
    if (readable)
        *readable = file.status != RegularFile::Status::Failed;
    if (file.status != RegularFile::Status::Ok)
        return sections;
    const QString all = decodeFile(file.bytes);
    for (QString line : all.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2)
            sections.append({line.mid(1, line.size() - 2), {}});
        else if (!line.isEmpty() && !sections.isEmpty())
            sections.last().second.append(line.startsWith(u'\\') ? line.mid(1) : line);
    }
    return sections;
}
}

void moxText::loadHistory()
{
    if (m_historyKey.isEmpty() || m_historyFile.isEmpty())
        return;
    m_history.clear();
    for (const auto &s : readSections(m_historyFile))
        if (s.first == m_historyKey)
            m_history = s.second.mid(0, kHistoryEntries);
    // First history for a line editor: the key is set now, so build() makes a combo, and the text
    // is carried over without a Change.
    if (!m_combo && !isMultiLine(m_style)) {
        const QString text = Text();
        build();
        m_updating = true;
        putText(text);
        m_updating = false;
    } else if (m_combo && m_style != DropDownList) {
        m_updating = true;
        // Refilling the list would alter the edit text, so it is saved first and restored last.
        const QString text = m_combo->currentText();
        m_combo->clear();
        m_combo->addItems(m_history + m_items);
        m_combo->setEditText(text);
        m_updating = false;
    }
}

void moxText::saveHistory() const
{
    if (m_historyKey.isEmpty() || m_historyFile.isEmpty())
        return;
    bool readable = true;
    Sections sections = readSections(m_historyFile, &readable);
    // The other boxes' entries in a file that cannot be read must not be lost.
    if (!readable)
        return;
    bool found = false;
    for (auto &s : sections)
        if (s.first == m_historyKey) {
            s.second = m_history;
            found = true;
        }
    if (!found)
        sections.append({m_historyKey, m_history});
    QString out;
    for (const auto &s : sections) {
        out += QStringLiteral("[") + s.first + QStringLiteral("]\r\n");
        for (const QString &e : s.second)
            out += (e.startsWith(u'[') || e.startsWith(u'\\') ? QStringLiteral("\\") : QString()) + e
                   + QStringLiteral("\r\n");
    }
    // A history that cannot be stored is only a convenience lost; the old file stays.
    AtomicFile::writeWhole(m_historyFile, out.toUtf8());
}

void moxText::rememberText()
{
    // A password never goes into the history file, which is plain text.
    if (m_historyKey.isEmpty() || m_historyFile.isEmpty() || m_password)
        return;
    QString entry = Text();
    // Line breaks are removed because the file holds one entry per line; "a\r\nb" is remembered as
    // "ab".
    entry.remove(u'\r');
    entry.remove(u'\n');
    if (entry.trimmed().isEmpty())
        return;
    // An entry already on top changes nothing, which spares a file write each time the focus
    // leaves the box.
    if (!m_history.isEmpty() && m_history.first() == entry)
        return;
    // Moves a known entry to the front instead of listing it twice: a, b, c becomes c, a, b when c
    // is used again.
    m_history.removeAll(entry);
    m_history.prepend(entry);
    while (m_history.size() > kHistoryEntries)
        m_history.removeLast();
    saveHistory();
    if (m_combo && m_style != DropDownList) {
        m_updating = true;
        m_combo->clear();
        m_combo->addItems(m_history + m_items);
        m_combo->setEditText(entry);
        m_updating = false;
    }
}

bool moxText::SaveToFile(const QString &path) const
{
    // Written as UTF-8 without a byte order mark; a multi-line box is saved from m_text, so it
    // needn't be visible.
    return AtomicFile::writeWhole(path, Text().toUtf8());
}

bool moxText::LoadFromFile(const QString &path)
{
    const RegularFile::Read file = RegularFile::readAll(path);
    if (file.status != RegularFile::Status::Ok)
        return false;
    setText(decodeFile(file.bytes));
    return true;
}

QString moxText::BrowseForFolder(const QString &promptText)
{
    return Prompt::current().folder(promptText, QString());
}

void moxText::setFileFilter(const QString &filter) { m_fileFilter = filter; }
void moxText::setFileDialogTitle(const QString &title) { m_fileDialogTitle = title; }

void moxText::browseForFile()
{
    Prompt::FileRequest r;
    r.title = m_fileDialogTitle;
    r.filter = m_fileFilter;
    const QString current = Text();
    // The dialog starts in the folder of the path now in the box; a relative path is resolved
    // against the working directory.
    if (!current.isEmpty())
        r.folder = QFileInfo(current).absolutePath();
    const QString chosen = Prompt::current().openFile(r);
    // An empty answer keeps the old path and raises no Change.
    if (!chosen.isEmpty())
        setText(chosen);
}

bool moxText::FileChosen() const
{
    // Surrounding blanks are ignored for this test, but stay in Text().
    const QString path = Text().trimmed();
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.isFile() && fi.isReadable();
}

// winId() creates the native window if there is none yet.
qint64 moxText::WindowNumber() const { return qint64(window()->winId()); }

void moxText::focusLeft()
{
    m_hasFocus = false;
    emit LostFocus();
}

// Focus given to another control while the window was inactive comes back there,
// and the box never hears of it: the move shows here.
void moxText::focusMoved(QWidget *now)
{
    QWidget *ed = editor();
    if (m_hasFocus && now && ed && now != ed && !ed->isAncestorOf(now) && now->window() == window())
        focusLeft();
}

bool moxText::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = keyCodeOf(key);
        if (code != 0) {
            emit KeyPress(&code);
            // A swallowed Escape still reaches the window, which closes by it.
            if (code == 0)
                return key->key() != Qt::Key_Escape;
        }
        if (code == 13)
            rememberText();
        break;
    }
    case QEvent::FocusIn:
        if (!m_hasFocus) {
            m_hasFocus = true;
            emit GotFocus();
        }
        break;
    case QEvent::FocusOut: {
        // Leaving means focus went to another control of the window. A popup (a
        // combo's list, a menu) or the window losing its activation (another
        // window, a message box) takes it only for a while: when the window is
        // active again the box has it back, without a new GotFocus.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || !m_hasFocus)
            break;
        rememberText();
        if (reason != Qt::ActiveWindowFocusReason)
            focusLeft();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
