/*
 * Shows the properties of the first selected control in a form and writes them back on request.
 * setSelectedControls fills the inputs under a loading flag, so only later edits mark the page as
 * changed; changedChanged passes that state on to whoever hosts the page. ApplyChanges writes
 * through writeProperty, which uses a host's writer if there is one, and resets the changed state
 * at its end. The selection is held in QPointers, so a control destroyed meanwhile reads as null.
 * The number and folder helpers at the top are free functions.
 */
#include "General.h"
#include "GifReader.h"
#include "Kinetel.h"
#include "KinetelColors.h"
#include "KinetelSettings.h"
#include "basStdDlg.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace moxKinetel {

// Reads the ASCII digits at the start of a text, so the list entry "99 - Hand" gives 99. Stopping
// after nine digits keeps the value within an int; a text without leading digits, or with a sign,
// gives 0.
int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && i < 9 && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    return t.left(i).toInt();
}

void rememberInitDir(const QString &path)
{
    // The later of the two separators counts, so both path styles work. For "/a/b.gif" the cut is
    // at 2 and "/a" is stored; a bare file name has no separator and changes nothing.
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (cut < 0)
        return;
    // A file right in the root keeps the root itself.
    KinetelSettings::setInitDir(cut == 0 ? path.left(1) : path.left(cut));
}

namespace {

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// ApplyChanges reads the chosen value back from the number each entry starts with, so an entry
// must keep the form "number - name".
QComboBox *list(const char *name, const QStringList &items)
{
    auto *c = named(new QComboBox, name);
    c->addItems(items);
    return c;
}

} // namespace

General::General(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("General"));
    setWindowTitle(QStringLiteral("Allgemein"));
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(8.25);
    setFont(verdana);

    cmbBorderStyle = list("cmbBorderStyle", {"0 - None", "1 - Single"});
    txtFile = named(new QLineEdit, "txtFile");
    cmdOpen = named(new QPushButton, "cmdOpen");
    cmdOpen->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdOpen->setToolTip(QStringLiteral("Datei auswählen"));
    // The button shows only an icon, so it needs a name for screen readers.
    cmdOpen->setAccessibleName(cmdOpen->toolTip());
    chkAutoSize = named(new QCheckBox(QStringLiteral("AutoSize")), "chkAutoSize");
    chkAutoStart = named(new QCheckBox(QStringLiteral("AutoStart")), "chkAutoStart");
    cmbDataStorage = list("cmbDataStorage", {"0 - Embedded", "1 - AlwaysLoadFromFile"});
    txtLoopCount = named(new QLineEdit, "txtLoopCount");
    // Five characters limit the count to 99999.
    txtLoopCount->setMaxLength(5);
    txtHyperlink = named(new QLineEdit, "txtHyperlink");
    cmbMousePointer = list("cmbMousePointer", {"0 - Default", "99 - Hand"});
    cmdBackColor = named(new QPushButton, "cmdBackColor");
    cmdMaskColor = named(new QPushButton, "cmdMaskColor");
    chkUseMaskColor = named(new QCheckBox(QStringLiteral("UseMaskColor")), "chkUseMaskColor");
    txtToolTipText = named(new QPlainTextEdit, "txtToolTipText");
    // Tab moves on to the next input here instead of typing a tab character.
    txtToolTipText->setTabChangesFocus(true);
    txtToolTipText->setFixedHeight(txtToolTipText->fontMetrics().lineSpacing() * 3 + 10);
    txtToolTipTitle = named(new QLineEdit, "txtToolTipTitle");
    cmbToolTipIcon = list("cmbToolTipIcon", {"0 - NoIcon", "1 - InfoIcon", "2 - WarningIcon", "3 - ErrorIcon"});
    chkBalloonTip = named(new QCheckBox(QStringLiteral("BalloonTip")), "chkBalloonTip");
    for (QPushButton *b : {cmdBackColor, cmdMaskColor})
        b->setFixedSize(40, 20);
    showColour(cmdBackColor, m_backColor);
    showColour(cmdMaskColor, m_maskColor);

    auto *grid = new QGridLayout(this);
    int row = 0;
    // Each caption is linked to the control of its row (`linked` where the row holds
    // more than one), which screen readers then announce by it.
    auto add = [&](const char *text, QWidget *input, QWidget *extra = nullptr, QWidget *linked = nullptr) {
        if (text) {
            auto *caption = new QLabel(QString::fromUtf8(text));
            QWidget *target = linked ? linked : input;
            caption->setBuddy(target);
            // The accessible name drops the colon, so "LoopCount:" is announced as "LoopCount".
            target->setAccessibleName(caption->text().remove(u':'));
            grid->addWidget(caption, row, 0);
        }
        if (extra) {
            auto *box = new QHBoxLayout;
            box->addWidget(input);
            box->addWidget(extra);
            grid->addLayout(box, row, 1);
        } else {
            grid->addWidget(input, row, 1);
        }
        ++row;
    };
    add("BorderStyle:", cmbBorderStyle);
    add("Filename:", txtFile, cmdOpen);
    add(nullptr, chkAutoSize, chkAutoStart);
    add("DataStorage:", cmbDataStorage);
    add("LoopCount:", txtLoopCount);
    add("Hyperlink:", txtHyperlink);
    add("MousePointer:", cmbMousePointer);
    // The wrapper keeps the small button at the left of its cell. It takes no input itself, so the
    // caption is linked to the button instead.
    auto *backRow = new QWidget;
    auto *backBox = new QHBoxLayout(backRow);
    backBox->setContentsMargins(0, 0, 0, 0);
    backBox->addWidget(cmdBackColor);
    backBox->addStretch();
    add("BackColor:", backRow, nullptr, cmdBackColor);
    auto *maskRow = new QWidget;
    auto *maskBox = new QHBoxLayout(maskRow);
    maskBox->setContentsMargins(0, 0, 0, 0);
    maskBox->addWidget(cmdMaskColor);
    maskBox->addWidget(chkUseMaskColor);
    maskBox->addStretch();
    add("MaskColor:", maskRow, nullptr, cmdMaskColor);
    add("ToolTipText:", txtToolTipText);
    add("ToolTipTitle", txtToolTipTitle);
    add("ToolTipIcon", cmbToolTipIcon, chkBalloonTip);
    // row is now one past the last input; this empty row takes up the spare height and keeps the
    // others together at the top.
    grid->setRowStretch(row, 1);

    for (QLineEdit *e : {txtFile, txtLoopCount, txtHyperlink, txtToolTipTitle})
        connect(e, &QLineEdit::textChanged, this, &General::markChanged);
    connect(txtToolTipText, &QPlainTextEdit::textChanged, this, &General::markChanged);
    // clicked comes only from the user, not from setChecked. The text and list signals also fire
    // when the code sets a value, which is why markChanged tests the loading flag.
    for (QCheckBox *c : {chkAutoSize, chkAutoStart, chkUseMaskColor, chkBalloonTip})
        connect(c, &QCheckBox::clicked, this, &General::markChanged);
    for (QComboBox *c : {cmbBorderStyle, cmbDataStorage, cmbMousePointer, cmbToolTipIcon})
        connect(c, &QComboBox::currentIndexChanged, this, &General::markChanged);
    connect(txtHyperlink, &QLineEdit::editingFinished, this, &General::txtHyperlink_Validate);
    connect(cmdOpen, &QPushButton::clicked, this, &General::cmdOpen_Click);
    // The member is passed by reference, so the shared function updates the colour belonging to
    // the clicked button.
    connect(cmdBackColor, &QPushButton::clicked, this, [this] { chooseColour(cmdBackColor, m_backColor); });
    connect(cmdMaskColor, &QPushButton::clicked, this, [this] { chooseColour(cmdMaskColor, m_maskColor); });
    // The filter sees key presses before the field does and can hold them back.
    txtLoopCount->installEventFilter(this);
}

void General::setSelectedControls(const QList<Kinetel *> &controls)
{
    m_controls.clear();
    for (Kinetel *k : controls)
        m_controls << QPointer<Kinetel>(k);
    // Fills the inputs from the new selection at once.
    SelectionChanged();
}

QList<Kinetel *> General::SelectedControls() const
{
    QList<Kinetel *> out;
    for (const QPointer<Kinetel> &k : m_controls)
        if (k)
            out << k.data();
    return out;
}

// Null for an empty selection, but also when the first control is gone, even if later ones still
// exist.
Kinetel *General::first() const { return m_controls.isEmpty() ? nullptr : m_controls.front().data(); }

void General::setChanged(bool changed)
{
    // Signals only a real change of state, so typing several characters emits once. The member is
    // set before the signal, so a receiver asking the page already gets the new state.
    if (changed == m_changed)
        return;
    m_changed = changed;
    emit changedChanged(changed);
}

void General::markChanged()
{
    if (!m_loading)
        setChanged(true);
}

void General::showColour(QPushButton *button, uint colour)
{
    // The stored value is resolved by TranslateColor first, since the style sheet needs a plain
    // colour name.
    const QColor c = KinetelColors::toQColor(KinetelColors::TranslateColor(colour));
    button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
}

// Copies the first control's properties into the inputs. Without a control they keep what they
// show. The changed state is left as it was, because markChanged does nothing while m_loading is
// set.
void General::SelectionChanged()
{
    m_loading = true;
    if (Kinetel *k = first()) {
        // The enum value serves directly as the index, which works because these lists count up
        // from 0 without gaps.
        cmbBorderStyle->setCurrentIndex(int(k->BorderStyle()));
        txtFile->setText(k->Filename());
        chkAutoSize->setChecked(k->AutoSize());
        chkAutoStart->setChecked(k->AutoStart());
        chkUseMaskColor->setChecked(k->UseMaskColor());
        chkBalloonTip->setChecked(k->BalloonTip());
        cmbDataStorage->setCurrentIndex(int(k->DataStorage()));
        txtLoopCount->setText(QString::number(k->LoopCount()));
        txtHyperlink->setText(k->Hyperlink());
        // This list holds 0 and 99, so the value cannot be the index: anything but Default selects
        // the second entry.
        cmbMousePointer->setCurrentIndex(k->MousePointer() == Kinetel::Default ? 0 : 1);
        m_backColor = k->BackColor();
        m_maskColor = k->MaskColor();
        showColour(cmdBackColor, m_backColor);
        showColour(cmdMaskColor, m_maskColor);
        txtToolTipText->setPlainText(k->ToolTip());
        txtToolTipTitle->setText(k->ToolTipTitle());
        cmbToolTipIcon->setCurrentIndex(int(k->ToolTipIcon()));
    }
    m_loading = false;
}

// Lets only digits be typed into the loop count. Returning true swallows the key, while false
// passes it on to the field.
bool General::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtLoopCount && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace)
            return false;
        // Keys that type a character: only the digits get through.
        if (!text.isEmpty() && text[0].isPrint()) {
            const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
            return !digit;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Suggests the hand pointer when a link is entered for the first time. The control's own property
// still holds the old value until the changes are applied, so an empty one there means it had no
// link before. A pointer other than the default stays as chosen.
void General::txtHyperlink_Validate()
{
    Kinetel *k = first();
    if (!txtHyperlink->text().isEmpty() && k && k->Hyperlink().isEmpty() && cmbMousePointer->currentIndex() == 0)
        cmbMousePointer->setCurrentIndex(1);
}

void General::cmdOpen_Click()
{
    txtFile->setFocus();
    int filterIndex = 0;
    const QString path = basStdDlg::ShowOpenDialog(QApplication::activeWindow(),
                                                   QStringLiteral("GIF-Datei (*.gif)|*.gif"),
                                                   QStringLiteral("Datei auswählen"), KinetelSettings::initDir(),
                                                   filterIndex);
    if (path.isEmpty())
        return;
    rememberInitDir(path);
    // Setting the text marks the page as changed through textChanged; the control gets the file
    // only in ApplyChanges.
    txtFile->setText(path);
}

void General::chooseColour(QPushButton *button, uint &colour)
{
    // The result is 64 bits wide, so -1 for a cancelled dialog cannot be mistaken for an unsigned
    // 32-bit colour.
    const qint64 chosen = basStdDlg::ShowColorDialog(QApplication::activeWindow(), false);
    if (chosen == -1)
        return;
    colour = uint(chosen);
    showColour(button, colour);
    // Buttons have no signal for a new colour, so the change is marked by hand.
    markChanged();
}

// Without a writer the value is set through Qt's property system, which finds the property by its
// name at run time; the compiler does not check the names passed in.
void writeProperty(const PropertyWriter &writer, Kinetel *control, const char *name, const QVariant &value)
{
    if (writer)
        writer(control, name, value);
    else
        control->setProperty(name, value);
}

// Writes all inputs to the first control only, even if several are selected. A missing file is
// reported before anything is written and leaves the changed state set, which is how
// KinetelPropertyFrame knows to stay open. With no control the call does nothing.
void General::ApplyChanges()
{
    Kinetel *k = first();
    if (!k)
        return;
    const QString file = txtFile->text();
    // SourceExists accepts a web address by its beginning alone, so a failing download shows up
    // only when Filename is written. An empty name is allowed and skips the check.
    if (!file.isEmpty() && !GifReader::SourceExists(file)) {
        Kinetel::showMessage(QStringLiteral("Die angegebene Datei konnte nicht gefunden werden!"));
        return;
    }
    const auto set = [&](const char *name, const QVariant &value) { writeProperty(m_writer, k, name, value); };
    set("BorderStyle", leadingNumber(cmbBorderStyle->currentText().left(2)));
    set("BackColor", m_backColor);
    set("MaskColor", m_maskColor);
    set("UseMaskColor", chkUseMaskColor->isChecked());
    set("AutoSize", chkAutoSize->isChecked());
    set("AutoStart", chkAutoStart->isChecked());
    // Cleared right before Filename is written, so an error from the properties set above is not
    // reported as a failed load.
    k->clearLastError();
    set("Filename", file);
    // A file that exists but does not load is reported, yet the remaining properties are still
    // written and the page then counts as unchanged.
    if (k->lastErrorNumber() != 0) {
        k->clearLastError();
        Kinetel::showMessage(QStringLiteral("Die angegebene Bilddatei konnte nicht geladen werden!"));
    }
    set("DataStorage", leadingNumber(cmbDataStorage->currentText()));
    set("LoopCount", leadingNumber(txtLoopCount->text()));
    set("Hyperlink", txtHyperlink->text());
    set("MousePointer", leadingNumber(cmbMousePointer->currentText()));
    set("ToolTip", txtToolTipText->toPlainText());
    set("ToolTipTitle", txtToolTipTitle->text());
    set("ToolTipIcon", leadingNumber(cmbToolTipIcon->currentText()));
    set("BalloonTip", chkBalloonTip->isChecked());
    // Reached only after all writes; the signal it sends also disables the frame's Apply button.
    setChanged(false);
}

}
