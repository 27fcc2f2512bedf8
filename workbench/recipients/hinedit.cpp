#include "workbench/recipients/hinedit.h"

#include <algorithm>

#include "common/Forms.h"
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValidator>

#include <functional>

namespace {

// True when `text` holds more of any one refused character than `accepted`
// did. Counted per character, so that a line feed an old row held cannot be
// swapped for a separator.
bool bringsInRefused(const QString &text, const QString &accepted)
{
    for (QChar c : {u';', u'\t', u'\r', u'\n'})
        if (text.count(c) > accepted.count(c))
            return true;
    return false;
}

// Refuses an edit that brings in a separator or a line break. Text that already
// held one when the program filled the box (a row read from an old file) stays
// editable: only a growing number of one of them counts. A character the list's
// code page lacks is refused with a hint naming it, shown under `box`.
class SeparatorValidator : public QValidator {
public:
    SeparatorValidator(std::function<QString()> accepted, std::function<void()> refused, QObject *parent,
                       QWidget *box = nullptr)
        : QValidator(parent), m_accepted(std::move(accepted)), m_refused(std::move(refused)), m_box(box)
    {
    }
    State validate(QString &input, int &) const override
    {
        if (const QString hint = hinedit::unstorableHint(input); !hint.isEmpty()) {
            if (m_box)
                QToolTip::showText(m_box->mapToGlobal(QPoint(0, m_box->height())), hint, m_box);
            return Invalid;
        }
        if (!bringsInRefused(input, m_accepted()))
            return Acceptable;
        m_refused();
        return Invalid;
    }

private:
    std::function<QString()> m_accepted;
    std::function<void()> m_refused;
    QPointer<QWidget> m_box;
};

}

hinedit::hinedit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hinedit"));
    createControls();
    // Load step: the salutation box keeps its typed entries in anrede.dat.
    txtAnrede->setHistoryKey(QStringLiteral("Anrede"));
    txtAnrede->setHistoryFile(ProgramFolder::file(QStringLiteral("anrede.dat")));
    Label4->hide();
}

// The boxes' checks read m_accepted: they go while it is still there.
hinedit::~hinedit() { releaseControls(this); }

void hinedit::createControls()
{
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont headline = Label3->font();
    headline.setBold(true);
    Label3->setFont(headline);

    auto makeBox = [this](const QString &name, const QString &caption, moxText::Style style) {
        auto *box = new moxText(style, this);
        box->setObjectName(name);
        box->setCaption(caption);
        refuseSeparatorsIn(box);
        return box;
    };
    txtEmail = makeBox(QStringLiteral("txtEmail"), QStringLiteral("E-Mail Adresse"), moxText::LineBox);
    txtEmail->setForeColor(Qt::blue);
    txtVorname = makeBox(QStringLiteral("txtVorname"), QStringLiteral("Vorname"), moxText::LineBox);
    txtNachname = makeBox(QStringLiteral("txtNachname"), QStringLiteral("Nachname"), moxText::LineBox);
    // The salutation box offers its remembered entries through its drop-down button.
    txtAnrede = makeBox(QStringLiteral("txtAnrede"), QStringLiteral("Anrede"), moxText::DropDownBox);

    // The four boxes line up behind one caption column, each wide enough for a long address.
    int captionWidth = 0;
    for (moxText *box : {txtEmail, txtVorname, txtNachname, txtAnrede})
        if (auto *caption = box->findChild<QLabel *>(QStringLiteral("caption")))
            captionWidth = std::max(captionWidth, caption->sizeHint().width());
    for (moxText *box : {txtEmail, txtVorname, txtNachname, txtAnrede}) {
        if (auto *caption = box->findChild<QLabel *>(QStringLiteral("caption")))
            caption->setFixedWidth(captionWidth);
        box->setMinimumWidth(captionWidth + box->fontMetrics().averageCharWidth() * 40);
    }

    Eintrag1 = new xpCheck(QStringLiteral("Eintrag direkt markieren?"), this);
    Eintrag1->setObjectName(QStringLiteral("Eintrag1"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));

    Command1 = new moxCommand3(QStringLiteral("&Hinzufügen"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new moxCommand3(QStringLiteral("&Editieren"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2 = new moxCommand3(QStringLiteral("&Abbrechen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->hide();
    Command3->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addWidget(txtEmail);
    layout->addWidget(txtVorname);
    layout->addWidget(txtNachname);
    layout->addWidget(txtAnrede);
    layout->addWidget(Eintrag1);
    layout->addWidget(Label4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Command1 and Command3 share one place; the opener shows one of them.
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &moxCommand3::Click, this, &hinedit::addRecipient);
    connect(Command3, &moxCommand3::Click, this, &hinedit::editRecipient);
    connect(Command2, &moxCommand3::Click, this, &QDialog::reject);
}

// The opener shows one of the two confirming buttons; that one takes Enter.
void hinedit::showEvent(QShowEvent *event)
{
    if (Command1->isVisibleTo(this))
        Command1->setDefault(true);
    else if (Command3->isVisibleTo(this))
        Command3->setDefault(true);
    QDialog::showEvent(event);
}

QString hinedit::refusedHint()
{
    return QStringLiteral("Semikolon, Tabulator und Zeilenumbruch sind hier nicht erlaubt.");
}

QString hinedit::unstorableHint(QStringView text)
{
    return LineFile::unstorableHint(text, QStringLiteral("Empfängerliste"));
}

void hinedit::showRefusedHint(moxText *box, const QString &hint)
{
    m_lastHint = hint;
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), m_lastHint, box);
}

void hinedit::refuseSeparatorsIn(moxText *box)
{
    m_accepted.insert(box, box->Text());
    // Typing and pasting go through the box's line editor, when it has one.
    if (auto *line = box->findChild<QLineEdit *>()) {
        line->setValidator(new SeparatorValidator([this, box] { return m_accepted.value(box); },
                                                  [this, box] { showRefusedHint(box); }, line, box));
    }
    // Every other way in (a drop-down entry, a change by code) is caught here.
    connect(box, &moxText::Change, this, [this, box] {
        const QString text = box->Text();
        const QString unstorable = m_filling ? QString() : unstorableHint(text);
        if (m_filling || (unstorable.isEmpty() && !bringsInRefused(text, m_accepted.value(box)))) {
            m_accepted.insert(box, text);
            return;
        }
        setBoxText(box, m_accepted.value(box));
        showRefusedHint(box, unstorable.isEmpty() ? refusedHint() : unstorable);
    });
}

void hinedit::setBoxText(moxText *box, const QString &text)
{
    const bool wasFilling = m_filling;
    m_filling = true;
    box->setText(text);
    m_accepted.insert(box, text);
    m_filling = wasFilling;
}

void hinedit::clearFields()
{
    Eintrag1->setValue(0);
    setBoxText(txtAnrede, QString());
    setBoxText(txtVorname, QString());
    setBoxText(txtNachname, QString());
    setBoxText(txtEmail, QString());
}

void hinedit::fillFromRow(int row)
{
    if (!m_grid || row < 1 || row > m_grid->Rows())
        return;
    const QString mark = m_grid->Cell(row, 1);
    Label4->setText(mark);
    if (mark == QLatin1String("Wahr"))
        Eintrag1->setValue(1);
    else if (mark == QLatin1String("Falsch"))
        Eintrag1->setValue(0);
    setBoxText(txtEmail, m_grid->Cell(row, 2));
    setBoxText(txtVorname, m_grid->Cell(row, 3));
    setBoxText(txtNachname, m_grid->Cell(row, 4));
    setBoxText(txtAnrede, m_grid->Cell(row, 5));
}

QString hinedit::sendMark() const
{
    return Eintrag1->Value() == 1 ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
}

QString hinedit::rowText() const
{
    return QStringList{sendMark(), txtEmail->Text(), txtVorname->Text(), txtNachname->Text(), txtAnrede->Text()}
        .join(u'\t');
}

void hinedit::addRecipient()
{
    if (m_grid) {
        m_grid->AddRow(rowText(), 1);
        m_grid->setRow(1);
    }
    accept();
}

void hinedit::editRecipient()
{
    if (m_grid) {
        const int row = m_grid->Row();
        if (row >= 1) {
            // Read every field first: a grid event raised by a write may refill the boxes.
            const QStringList values{sendMark(), txtEmail->Text(), txtVorname->Text(), txtNachname->Text(),
                                     txtAnrede->Text()};
            for (int column = 1; column <= values.size(); ++column)
                m_grid->setCell(row, column, values[column - 1]);
        }
    }
    accept();
}
